// The device's clipboard: one process-wide UTF-16 text that the edit controls cut, copy and
// paste through. A desktop display may later mirror it to the desktop's clipboard.
#pragma once

#include <string>
#include <string_view>

namespace device {

std::u16string clipboardText();
void setClipboardText(std::u16string_view text);

}  // namespace device
