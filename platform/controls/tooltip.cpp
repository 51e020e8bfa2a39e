// The tooltip: a small pop-up with a one-pixel border on the tooltip colour, showing one line of
// text below the control that asked for it. It never takes the mouse or the focus.
#include <algorithm>
#include <string>

#include "platform/controls/commandbar.h"
#include "platform/controls/controls.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"
#include "platform/display/display.h"

namespace device {
namespace {

const char16_t kToolTipClass[] = u"ToolTip";
constexpr int kPadX = 4, kPadY = 2;

LRESULT toolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wParam, lParam);
  Window* w = windowFromHandle(hwnd);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT c = clientRect(w);
  fillRect(dc, c, style::kTooltip);
  drawTextAt(dc, defaultGuiFont(), w->text, kPadX, kPadY, style::kText);
  EndPaint(hwnd, &ps);
  return 0;
}

}  // namespace

HWND showToolTip(HWND owner, const std::u16string& text, POINT at) {
  Window* o = windowFromHandle(owner);
  if (!o || text.empty()) return nullptr;
  registerStandardControls();
  HFONT font = defaultGuiFont();
  int cx = textWidth(font, text) + 2 * kPadX + 2;
  int cy = fontMetrics(font).height + 2 * kPadY + 2;
  SIZE screen = display().size();
  int x = std::max(0, std::min<int>(at.x, screen.cx - cx));
  int y = std::max(0, std::min<int>(at.y, screen.cy - cy));
  // Disabled, so the pointer passes through it to nothing instead of taking it over.
  return CreateWindowExW(WS_EX_TOPMOST, kToolTipClass, text.c_str(),
                         WS_POPUP | WS_BORDER | WS_DISABLED | WS_VISIBLE, x, y, cx, cy, topLevelOf(o)->handle,
                         nullptr, nullptr, nullptr);
}

void hideToolTip(HWND& toolTip) {
  HWND tip = toolTip;
  toolTip = nullptr;
  if (tip) DestroyWindow(tip);
}

void registerToolTipClass() {
  registerControlClass(kToolTipClass, toolTipProc);
}

}  // namespace device
