#include "platform/controls/clipboard.h"

#include "platform/display/display.h"

namespace device {
namespace {
std::u16string& stored() {
  static std::u16string text;
  return text;
}
}  // namespace

// The desktop's clipboard when the screen has one, so text moves to and from other programs;
// the device's own otherwise.
std::u16string clipboardText() {
  std::u16string desktop;
  if (display().clipboardText(desktop)) return desktop;
  return stored();
}

void setClipboardText(std::u16string_view text) {
  stored() = std::u16string(text);
  display().setClipboardText(text);
}

}  // namespace device
