// The painting pass of the message loop and the platform's reset between tests.
#pragma once

#include "platform/api.h"

namespace device {

// Repaints every window that intersects an invalid area, then presents those areas.
void paintInvalidWindows();
// Paints every window over the whole screen, whether invalid or not, and presents nothing: the
// picture the device would draw afresh (the tests' screen probe compares the desktop with it).
void paintWholeScreen();
bool hasInvalidAreas();
void resetQueues();
bool quitRequested();

}  // namespace device
