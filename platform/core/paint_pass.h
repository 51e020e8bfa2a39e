// The painting pass of the message loop and the platform's reset between tests.
#pragma once

#include "platform/api.h"

namespace device {

// Repaints every window that intersects an invalid area, then presents those areas.
void paintInvalidWindows();
bool hasInvalidAreas();
void resetQueues();
bool quitRequested();

}  // namespace device
