// Shared by the SDL display tests: displays that need no desktop.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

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

inline std::string tempPath(const std::string& name) {
  const char* dir = getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/kalvora_sdl_" + std::to_string(getpid()) + "_" + name;
}

}  // namespace device::sdltest
