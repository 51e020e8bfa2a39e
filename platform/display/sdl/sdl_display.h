// The real screen: one desktop window showing the device screen at a whole zoom factor, drawn at
// the window's own pixels, or, for screenshots in tests, an offscreen surface with no window at all.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/display.h"

namespace device {

struct SdlDisplayOptions {
  int width = 640;  // the device screen, in device pixels
  int height = 480;
  int zoom = 0;  // whole factor; 0 picks the largest that fits the desktop's usable area
  std::string title = "kalvora";
  bool offscreen = false;  // draw into a surface only: no window, no desktop needed
  // Paints every window of the device whole into the display: the picture the tests' screen probe
  // compares the desktop's with (sdl_screen_probe.cpp). Unset, the probe writes the window's own.
  std::function<void()> paintAfresh;
};

// Opens the display. Returns null and fills error (when given) when there is no desktop to show
// the window on or SDL cannot start.
std::unique_ptr<Display> createSdlDisplay(const SdlDisplayOptions& options, std::string* error = nullptr);

}  // namespace device
