// The painting pass of the message loop.
#pragma once

#include "platform/api.h"

namespace device {

// Repaints every window that intersects an invalid area, then presents those areas.
void paintInvalidWindows();
// Paints every window over the whole screen, whether invalid or not, and presents nothing: the
// picture the device would draw afresh (the tests' screen probe compares the desktop with it).
void paintWholeScreen();

// While a pass runs, the window in WM_PAINT and where on the screen it may draw: BeginPaint's
// contexts draw there, and GetDC's for that window. Outside a pass contexts draw nowhere.
struct PaintInProgress {
  bool running = false;
  HWND window = nullptr;
  RECT clip{};  // screen coordinates
};
const PaintInProgress& paintInProgress();

}  // namespace device
