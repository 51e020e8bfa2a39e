#include "platform/controls/clipboard.h"

namespace device {
namespace {
std::u16string& stored() {
  static std::u16string text;
  return text;
}
}  // namespace

std::u16string clipboardText() {
  return stored();
}
void setClipboardText(std::u16string_view text) {
  stored() = std::u16string(text);
}

}  // namespace device
