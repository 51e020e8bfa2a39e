// BUTTON: push buttons, default push buttons and group boxes.
// A push button looks pressed while the mouse is held inside it or Space is held, and clicks
// (BN_CLICKED to the parent) when the mouse is released inside it or Space is released.
// Enter belongs to the dialog manager. Group boxes only draw a frame and a caption.
#include "platform/controls/controls.h"
#include "platform/core/menu.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"

namespace device {
namespace {

struct ButtonState {
  bool pressed = false;    // drawn sunken
  bool tracking = false;   // the left button went down on us and we hold the capture
  bool spaceDown = false;  // Space went down while we had the focus
  bool focused = false;
};

DWORD kindOf(const Window* w) {
  return w->style & BS_TYPEMASK;
}
bool isGroupBox(const Window* w) {
  return kindOf(w) == BS_GROUPBOX;
}
bool isDefault(const Window* w) {
  return kindOf(w) == BS_DEFPUSHBUTTON;
}
bool isEnabled(const Window* w) {
  return !(w->style & WS_DISABLED);
}

POINT pointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

void setPressed(Window* w, ButtonState* s, bool pressed) {
  if (s->pressed == pressed) return;
  s->pressed = pressed;
  invalidate(w);
}

// The click goes out last: the parent may destroy the button while handling it.
void click(Window* w) {
  notifyParent(w, BN_CLICKED);
}

void paintGroupBox(HDC dc, Window* w, const RECT& client) {
  HFONT font = fontOf(w->handle);
  FontMetrics m = fontMetrics(font);
  std::u16string caption = withoutMnemonic(w->text);
  // The frame's top line runs through the middle of the caption.
  RECT frame{client.left, client.top + m.height / 2, client.right, client.bottom};
  style::etchedFrame(dc, frame);
  if (caption.empty()) return;
  int textW = textWidth(font, caption);
  RECT label{client.left + 8, client.top, client.left + 8 + textW + 4, client.top + m.height};
  fillRect(dc, label, style::kFace);
  COLORREF color = isEnabled(w) ? style::kText : style::kGrayText;
  drawTextIn(dc, font, caption, RECT{label.left + 2, label.top, client.right, label.bottom}, kAlignLeft,
             color);
}

void paintPushButton(HDC dc, Window* w, const ButtonState* s, const RECT& client) {
  style::buttonFace(dc, client, s->pressed, isDefault(w));
  RECT textArea = style::inset(client, 2);
  if (s->pressed) {
    textArea.left += 1;
    textArea.top += 1;
  }
  COLORREF color = isEnabled(w) ? style::kText : style::kGrayText;
  drawTextIn(dc, fontOf(w->handle), withoutMnemonic(w->text), textArea, kAlignCenter | kVCenter, color);
  if (s->focused) style::focusRect(dc, style::inset(client, isDefault(w) ? 4 : 3));
}

void paint(Window* w, const ButtonState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w->handle, &ps);
  RECT client = clientRect(w);
  if (isGroupBox(w))
    paintGroupBox(dc, w, client);
  else
    paintPushButton(dc, w, s, client);
  EndPaint(w->handle, &ps);
}

LRESULT mouseDown(Window* w, ButtonState* s) {
  HWND hwnd = w->handle;
  SetFocus(hwnd);
  if (!windowFromHandle(hwnd)) return 0;
  SetCapture(hwnd);
  s->tracking = true;
  setPressed(w, s, true);
  return 0;
}

LRESULT mouseMove(Window* w, ButtonState* s, LPARAM lParam) {
  // Leaving the button while the mouse is held un-presses it; coming back presses it again.
  if (s->tracking) setPressed(w, s, contains(clientRect(w), pointOf(lParam)));
  return 0;
}

LRESULT mouseUp(Window* w, ButtonState* s, LPARAM lParam) {
  if (!s->tracking) return 0;
  bool inside = contains(clientRect(w), pointOf(lParam));
  s->tracking = false;
  setPressed(w, s, false);
  ReleaseCapture();
  if (inside) click(w);
  return 0;
}

LRESULT handleButton(Window* w, ButtonState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->handle;
  switch (msg) {
    case WM_PAINT:
      paint(w, s);
      return 0;
    case WM_GETDLGCODE:
      if (isGroupBox(w)) return DLGC_STATIC;
      return DLGC_BUTTON | (isDefault(w) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
      return isGroupBox(w) ? 0 : mouseDown(w, s);
    case WM_MOUSEMOVE:
      return mouseMove(w, s, lParam);
    case WM_LBUTTONUP:
      return mouseUp(w, s, lParam);
    case WM_CAPTURECHANGED:
      // Someone else took the mouse: the press is cancelled without a click.
      s->tracking = false;
      if (!s->spaceDown) setPressed(w, s, false);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !isGroupBox(w) && !s->tracking && !s->spaceDown) {
        s->spaceDown = true;
        setPressed(w, s, true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && s->spaceDown) {
        s->spaceDown = false;
        setPressed(w, s, false);
        click(w);
      }
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      invalidate(w);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      if (s->spaceDown) {
        s->spaceDown = false;
        s->pressed = false;
      }
      invalidate(w);
      return 0;
    case WM_NCHITTEST:
      // Group boxes are drawn under their contents and never take the mouse.
      return isGroupBox(w) ? HTTRANSPARENT : HTCLIENT;
    case BM_CLICK:
      if (!isGroupBox(w) && isEnabledTree(w)) click(w);
      return 0;
    case BM_GETSTATE:
      return (s->pressed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      setPressed(w, s, wParam != 0);
      return 0;
    case BM_SETSTYLE:
      w->style = (w->style & 0xFFFF0000u) | LOWORD(wParam);
      if (LOWORD(lParam)) invalidate(w);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

constexpr ControlProc<ButtonState> kButton{nullptr, nullptr, handleButton};

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return runControl(kButton, hwnd, msg, wParam, lParam);
}

}  // namespace

void registerButtonClass() {
  registerControlClass(u"BUTTON", buttonProc);
}

}  // namespace device
