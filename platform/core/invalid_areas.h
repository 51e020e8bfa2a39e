// The parts of the screen waiting to be painted again: marked by invalidate, invalidateClient and
// invalidateScreen (window.h) and by InvalidateRect, taken by the loop's painting pass.
#pragma once

#include <vector>

#include "platform/api.h"

namespace device {

bool hasInvalidAreas();
// Hands over every area marked since the last call (into areas, whose buffer it takes) and forgets
// them.
void takeInvalidAreas(std::vector<RECT>& areas);

}  // namespace device
