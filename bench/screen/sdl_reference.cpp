// The floor under the screen benchmark: a plain SDL2 program with a window of the size
// kalvora_screen_load opens (640 x 480 at zoom 2) that changes one rectangle of the size of a
// running-time static every 10 ms and shows it through SDL_UpdateWindowSurfaceRects. What the
// device adds on top of this is the cost of the platform. Prints the same fields as
// kalvora_screen_load; run it through scripts/bench-screen.sh.
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kZoom = 2;
constexpr int kWidth = 640 * kZoom, kHeight = 480 * kZoom;
constexpr SDL_Rect kChanging{214 * kZoom, 60 * kZoom, 235 * kZoom, 57 * kZoom};  // the static's box
constexpr Uint32 kPeriodMs = 10;

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 30;
  for (int i = 1; i < argc; ++i)
    if (!std::strncmp(argv[i], "--seconds=", 10)) seconds = std::max(1, std::atoi(argv[i] + 10));
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                        kHeight, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    std::fprintf(stderr, "sdl_reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 192, 192, 192));
  SDL_UpdateWindowSurface(window);

  double cpuStart = cpuSeconds();
  Uint32 start = SDL_GetTicks(), next = start + kPeriodMs, end = start + Uint32(seconds) * 1000;
  long frames = 0;
  for (Uint32 now = start; SDL_TICKS_PASSED(end, now); now = SDL_GetTicks()) {
    SDL_Event event;
    if (!SDL_TICKS_PASSED(now, next)) {
      if (SDL_WaitEventTimeout(&event, int(next - now))) continue;  // an event: wait on
      now = SDL_GetTicks();
    }
    if (!SDL_TICKS_PASSED(now, next)) continue;
    next += kPeriodMs;
    Uint8 shade = Uint8(frames++ * 7);
    SDL_FillRect(surface, &kChanging, SDL_MapRGB(surface->format, shade, 255 - shade, 128));
    SDL_UpdateWindowSurfaceRects(window, &kChanging, 1);
  }
  double wall = (SDL_GetTicks() - start) / 1000.0, cpu = cpuSeconds() - cpuStart;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("mode=reference seconds=%.1f cpu_percent=%.2f rss_mb=%.1f frames=%ld\n", wall,
              100.0 * cpu / wall, u.ru_maxrss / 1024.0, frames);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
