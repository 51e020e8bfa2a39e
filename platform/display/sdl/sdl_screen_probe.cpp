// The screen probe of the tests that read the window back from the X server. A running race
// changes the screen every 10 ms, so such a test needs the device's picture at the very moment it
// reads the desktop's. With KALVORA_SCREEN_PROBE naming a file, SIGUSR1 asks for that moment: the
// next time the loop has painted and presented everything and would wait, every window is painted
// afresh into a surface of its own, that picture is written there as a PNG, and the process stops
// itself. The test reads the window while nothing can change it, then continues the process
// (SIGCONT). Painted afresh, not the window's own surface: a picture the desktop lost, or a part
// never painted again, is then a difference too.
#include <signal.h>

#include <cstdio>

#include "platform/display/sdl/sdl_display_impl.h"

namespace device {

bool SdlDisplay::answerProbe() {
  // Input already sent is taken and painted first; the probe is answered at the wait after it.
  SDL_PumpEvents();
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return false;
  signals->probeAnswered();
  if (!saveFreshPicture(probePath))
    std::fprintf(stderr, "kalvora: could not write the screen probe %s\n", probePath.c_str());
  raise(SIGSTOP);
  return true;
}

bool SdlDisplay::saveFreshPicture(const std::string& path) {
  if (!screen) return false;
  if (!paintAfresh) return saveScreenshot(path);
  SDL_Surface* window = screen;
  // The window's size, which the desktop may have changed: put on X, the screen keeps its own.
  int w = window->w, h = window->h;
  if (x11Image.image) SDL_GetWindowSize(sdlWindow, &w, &h);
  SDL_Surface* fresh = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, window->format->format);
  if (!fresh) return false;
  SDL_FillRect(fresh, nullptr, SDL_MapRGB(fresh->format, 0, 0, 0));
  screen = fresh;
  paintAfresh();
  const bool saved = saveScreenshot(path);  // of the fresh picture, the screen still
  screen = window;
  SDL_FreeSurface(fresh);
  return saved;
}

}  // namespace device
