// What the property sheet tells about itself beyond its messages.
#pragma once

#include "platform/api.h"

namespace device {

// The tab of page index, in the sheet's client coordinates; false when there is no such page.
bool propertySheetTabRect(HWND sheet, int index, RECT* rect);

}  // namespace device
