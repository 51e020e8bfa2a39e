// Shared by the SDL display tests: displays that need no desktop.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/display/sdl/sdl_display.h"
#include "platform/display/sdl/sdl_display_impl.h"

namespace device::sdltest {

// An SDL display on SDL's offscreen video driver. windowed: with a (virtual) window, so that
// presenting and the window's surface can be checked; otherwise the display's own offscreen mode.
inline std::unique_ptr<SdlDisplay> makeDisplay(bool windowed, int zoom = 1, int width = 320,
                                               int height = 240) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SdlDisplayOptions options;
  options.width = width;
  options.height = height;
  options.zoom = zoom;
  options.offscreen = !windowed;
  std::string error;
  std::unique_ptr<Display> display = createSdlDisplay(options, &error);
  EXPECT_NE(display, nullptr) << error;
  return std::unique_ptr<SdlDisplay>(static_cast<SdlDisplay*>(display.release()));
}

// What a surface holds at window pixel x, y.
inline COLORREF surfacePixel(SDL_Surface* surface, int x, int y) {
  Uint32 pixel;
  std::memcpy(&pixel, static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
  Uint8 r, g, b;
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  return RGB(r, g, b);
}

// Stands for a device pixel whose block of window pixels is not one colour.
constexpr COLORREF kMixedBlock = 0xFF000000;

// The colour of device pixel x, y on a surface drawn at zoom: its zoom x zoom block of window
// pixels, or kMixedBlock when they differ.
inline COLORREF blockColour(SDL_Surface* surface, int zoom, int x, int y) {
  COLORREF first = surfacePixel(surface, x * zoom, y * zoom);
  for (int dy = 0; dy < zoom; ++dy)
    for (int dx = 0; dx < zoom; ++dx)
      if (surfacePixel(surface, x * zoom + dx, y * zoom + dy) != first) return kMixedBlock;
  return first;
}

// Names the cases of a test run at several zooms: Zooms/Name/zoom2.
inline std::string zoomName(const ::testing::TestParamInfo<int>& info) {
  return "zoom" + std::to_string(info.param);
}

inline std::string tempPath(const std::string& name) {
  const char* dir = getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/kalvora_sdl_" + std::to_string(getpid()) + "_" + name;
}

}  // namespace device::sdltest
