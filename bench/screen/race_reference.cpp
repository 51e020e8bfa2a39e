// The floor under the race benchmark: a plain SDL2 program showing eight running times that change
// every 10 ms, each character a glyph cell rendered once with SDL2_ttf and copied onto the window
// surface only where it changed, shown through SDL_UpdateWindowSurfaceRects (no renderer). The
// window is the device screen (640x480) at a whole zoom, the glyphs the size of a racer's running
// time at that zoom. Run through scripts/bench-race.sh: --seconds=N --font=FILE --zoom=N (1 to 4,
// default 2).
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kDeviceWidth = 640, kDeviceHeight = 480;
constexpr int kRacers = 8;
constexpr int kDeviceFontPixels = 40;  // a 30-point running time at 96 pixels per inch
constexpr int kTextLength = 10;        // "0:00:00.00"
constexpr Uint32 kPeriodMs = 10;
const char kGlyphs[] = "0123456789:.";

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void timeText(Uint32 hundredths, char* text) {
  std::snprintf(text, kTextLength + 1, "%01u:%02u:%02u.%02u", hundredths / 360000 % 10,
                hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 30, zoom = 2;
  std::string font = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
  for (int i = 1; i < argc; ++i) {
    if (!std::strncmp(argv[i], "--seconds=", 10)) seconds = std::max(1, std::atoi(argv[i] + 10));
    if (!std::strncmp(argv[i], "--font=", 7)) font = argv[i] + 7;
    if (!std::strncmp(argv[i], "--zoom=", 7)) zoom = std::clamp(std::atoi(argv[i] + 7), 1, 4);
  }
  const int width = kDeviceWidth * zoom, height = kDeviceHeight * zoom, margin = 20 * zoom;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "race_reference: %s\n", SDL_GetError());
    return 1;
  }
  TTF_Font* face = TTF_OpenFont(font.c_str(), kDeviceFontPixels * zoom);
  SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!face || !surface) {
    std::fprintf(stderr, "race_reference: %s\n", SDL_GetError());
    return 1;
  }
  const Uint32 background = SDL_MapRGB(surface->format, 192, 192, 192);
  SDL_FillRect(surface, nullptr, background);
  SDL_UpdateWindowSurface(window);

  // Every glyph once, anti-aliased on the background, in the window's pixel format.
  SDL_Surface* glyphs[sizeof kGlyphs - 1] = {};
  int cellWidth = 0;
  for (size_t g = 0; g + 1 < sizeof kGlyphs; ++g) {
    SDL_Surface* rendered =
        TTF_RenderGlyph_Shaded(face, kGlyphs[g], SDL_Color{0, 0, 0, 255}, SDL_Color{192, 192, 192, 255});
    glyphs[g] = SDL_ConvertSurface(rendered, surface->format, 0);
    SDL_FreeSurface(rendered);
    cellWidth = std::max(cellWidth, glyphs[g]->w);
  }
  const int cellHeight = TTF_FontHeight(face);

  char shown[kRacers][kTextLength + 1] = {};
  double cpuStart = cpuSeconds();
  Uint32 start = SDL_GetTicks(), next = start + kPeriodMs, end = start + Uint32(seconds) * 1000;
  long frames = 0;
  for (Uint32 now = start; SDL_TICKS_PASSED(end, now); now = SDL_GetTicks()) {
    SDL_Event event;
    if (!SDL_TICKS_PASSED(now, next)) {
      if (SDL_WaitEventTimeout(&event, int(next - now))) continue;
      now = SDL_GetTicks();
    }
    if (!SDL_TICKS_PASSED(now, next)) continue;
    next += kPeriodMs;
    ++frames;
    SDL_Rect changed[kRacers * kTextLength];
    int count = 0;
    for (int r = 0; r < kRacers; ++r) {
      char text[kTextLength + 1];
      timeText((now - start) / 10 + Uint32(r) * 137, text);  // racers started at different times
      for (int c = 0; c < kTextLength; ++c) {
        if (text[c] == shown[r][c]) continue;
        shown[r][c] = text[c];
        SDL_Rect cell{(r % 2) * width / 2 + margin + c * cellWidth, (r / 2) * height / 4 + margin, cellWidth,
                      cellHeight};
        SDL_FillRect(surface, &cell, background);
        SDL_Surface* glyph = glyphs[std::strchr(kGlyphs, text[c]) - kGlyphs];
        SDL_Rect at = cell;
        SDL_BlitSurface(glyph, nullptr, surface, &at);
        changed[count++] = cell;
      }
    }
    SDL_UpdateWindowSurfaceRects(window, changed, count);
  }
  double wall = (SDL_GetTicks() - start) / 1000.0, cpu = cpuSeconds() - cpuStart;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("mode=race-reference zoom=%d seconds=%.1f cpu_percent=%.2f rss_mb=%.1f frames=%ld\n", zoom,
              wall, 100.0 * cpu / wall, u.ru_maxrss / 1024.0, frames);
  for (SDL_Surface* g : glyphs) SDL_FreeSurface(g);
  TTF_CloseFont(face);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
