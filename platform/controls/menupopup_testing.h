// Where the tests find a pop-up menu's items (menupopup.h), to point and click at them.
#pragma once

#include "platform/api.h"

namespace device {

// An item's rectangle in screen coordinates; false for no such item.
bool menuPopupItemRect(HWND popup, int index, RECT* screen);

}  // namespace device
