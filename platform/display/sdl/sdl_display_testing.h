// What the tests take of the SDL display (sdl_display.h) beyond what the device uses.
#pragma once

#include <string>

#include "platform/display/display.h"

namespace device {

// Writes what the window shows (zoom times the device screen) as a PNG. False for displays that
// draw nothing.
bool saveDisplayScreenshot(Display& display, const std::string& pngPath);

}  // namespace device
