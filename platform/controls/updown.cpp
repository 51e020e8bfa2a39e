// msctls_updown32: two arrow buttons that step a position within a range, optionally shown as a
// number in a buddy window (usually the edit before it), with auto-repeat while a button is held.
#include <algorithm>
#include <string>

#include "platform/controls/controls.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"

namespace device {
namespace {

const char16_t kUpDownProperty[] = u"device.updown";  // on the buddy: where its arrow keys go
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;

// pos stays between the two bounds, whichever is larger. pressed lasts until the button is
// released or the capture is lost; over changes as the pointer leaves and returns, and both
// together decide whether the button looks pushed and whether the timer steps.
struct UpDownState {
  int lower = 0;
  int upper = 100;  // "up" moves toward this bound, which may be the smaller one
  int pos = 0;
  HWND buddy = nullptr;
  int pressed = 0;    // +1 the up button, -1 the down button, 0 none
  bool over = false;  // the pointer is still over the pressed button
};

UpDownState* stateOf(Window* w) {
  return controlState<UpDownState>(w);
}

// Takes the bounds in either order, as a range may run downwards: lower 100 and upper 0 turn 120
// into 100.
int clampPos(const UpDownState* s, int v) {
  return std::max(std::min(s->lower, s->upper), std::min(v, std::max(s->lower, s->upper)));
}

// A decimal number with an optional sign and surrounding spaces; false for anything else.
bool parseNumber(const std::u16string& text, int* value) {
  size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  // Minus is the only sign taken; a leading plus fails the digit test below.
  bool negative = i < n && text[i] == '-';
  if (negative) ++i;
  if (i >= n || text[i] < '0' || text[i] > '9') return false;
  long long v = 0;
  // Capped at every digit, so a text of many digits cannot overflow v; the result is narrowed to
  // the range of int afterwards.
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min(v * 10 + (text[i] - '0'), 1LL << 40);
  while (i < n && text[i] == ' ') ++i;
  // Anything but spaces after the digits, as in "12a", fails before value is written.
  if (i != n) return false;
  v = negative ? -v : v;
  *value = static_cast<int>(std::max(-(1LL << 31), std::min(v, (1LL << 31) - 1)));
  return true;
}

std::u16string buddyText(HWND buddy) {
  WCHAR buffer[64];
  GetWindowTextW(buddy, buffer, 64);
  return buffer;
}

bool showsNumber(const Window* w, const UpDownState* s) {
  // The buddy may have been destroyed since it was attached, and its handle stays in the state, so
  // it is tested at each use.
  return (w->style & UDS_SETBUDDYINT) && IsWindow(s->buddy);
}

// What the user typed in the buddy becomes the position, so stepping starts from it.
bool readBuddy(Window* w, UpDownState* s) {
  // Without a number to show, the stored position counts as good. A text that is no number answers
  // false and leaves pos as it was.
  if (!showsNumber(w, s)) return true;
  int v = 0;
  if (!parseNumber(buddyText(s->buddy), &v)) return false;
  s->pos = clampPos(s, v);
  return true;
}

void showInBuddy(Window* w, UpDownState* s) {
  if (!showsNumber(w, s)) return;
  std::u16string text;
  int v = s->pos;
  // Widened before the sign changes, as the lowest int has no positive counterpart.
  long long magnitude = v < 0 ? -static_cast<long long>(v) : v;
  // The body runs before the test so that 0 still yields one digit.
  do {
    text.insert(text.begin(), static_cast<char16_t>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude);
  if (v < 0) text.insert(text.begin(), '-');
  // Only a real change reaches the buddy, so it reports EN_CHANGE only then.
  if (buddyText(s->buddy) != text) SetWindowTextW(s->buddy, text.c_str());
}

void step(Window* w, int direction) {
  UpDownState* s = stateOf(w);
  // The answer is ignored: after an unreadable text, stepping goes on from the last position and
  // overwrites that text.
  readBuddy(w, s);
  int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
  // Up means toward upper. From 7 it gives 8 in a range of 0 to 100, but 6 when lower is 100 and
  // upper is 0.
  int next = s->pos + direction * (s->upper >= s->lower ? 1 : -1);
  bool wrap = (w->style & UDS_WRAP) != 0;
  // Up from 100 in a range of 0 to 100 gives 101, which becomes 0 with UDS_WRAP and 100 without.
  if (next > hi) next = wrap ? lo : hi;
  if (next < lo) next = wrap ? hi : lo;
  s->pos = next;
  // Comes last because the buddy's change notice can run other code, which may destroy this
  // control; neither w nor s is used after it.
  showInBuddy(w, s);
}

// UDS_ALIGNRIGHT / UDS_ALIGNLEFT: the control sits against the buddy's side, as tall as it.
void alignToBuddy(Window* w, UpDownState* s) {
  if (!(w->style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !IsWindow(s->buddy)) return;
  RECT b{};
  GetWindowRect(s->buddy, &b);
  // GetWindowRect answers in screen coordinates, while a child is placed in its parent's client
  // coordinates.
  POINT topLeft{b.left, b.top}, bottomRight{b.right, b.bottom};
  if (w->parent) {
    ScreenToClient(w->parent->handle, &topLeft);
    ScreenToClient(w->parent->handle, &bottomRight);
  }
  int cx = width(w->rect);
  // The control goes outside the buddy, which keeps its size. For a buddy from 40 to 90 and a
  // control 16 wide, x is 90 on the right or 24 on the left.
  int x = (w->style & UDS_ALIGNRIGHT) ? bottomRight.x : topLeft.x - cx;
  SetWindowPos(w->handle, nullptr, x, topLeft.y, cx, bottomRight.y - topLeft.y, SWP_NOZORDER);
}

HWND attachBuddy(Window* w, HWND buddy) {
  UpDownState* s = stateOf(w);
  HWND old = s->buddy;
  // Removed only while it still names this control, as another up-down may have taken over the
  // buddy since.
  if (IsWindow(old) && GetPropW(old, kUpDownProperty) == w->handle) RemovePropW(old, kUpDownProperty);
  s->buddy = IsWindow(buddy) ? buddy : nullptr;
  if (s->buddy && (w->style & UDS_ARROWKEYS)) SetPropW(s->buddy, kUpDownProperty, w->handle);
  alignToBuddy(w, s);
  return old;
}

int buttonAt(Window* w, POINT p) {
  RECT c = clientRect(w);
  if (!contains(c, p)) return 0;
  // The halves split where paint splits them, so a press always hits the button drawn there: right
  // or top steps up, left or bottom steps down.
  if (w->style & UDS_HORZ) return p.x >= c.right / 2 ? 1 : -1;
  return p.y < c.bottom / 2 ? 1 : -1;
}

void endPress(Window* w) {
  UpDownState* s = stateOf(w);
  KillTimer(w->handle, kRepeatTimer);
  if (s->pressed == 0) return;
  // Cleared before the capture is released, because the resulting WM_CAPTURECHANGED calls this
  // again and must find nothing pressed.
  s->pressed = 0;
  invalidate(w);
  if (GetCapture() == w->handle) ReleaseCapture();
}

void paint(Window* w) {
  UpDownState* s = stateOf(w);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w->handle, &ps);
  RECT c = clientRect(w);
  bool horizontal = (w->style & UDS_HORZ) != 0;
  RECT first = horizontal ? RECT{0, 0, c.right / 2, c.bottom} : RECT{0, 0, c.right, c.bottom / 2};
  RECT second =
      horizontal ? RECT{c.right / 2, 0, c.right, c.bottom} : RECT{0, c.bottom / 2, c.right, c.bottom};
  RECT up = horizontal ? second : first, down = horizontal ? first : second;
  COLORREF color = isEnabledTree(w) ? style::kText : style::kGrayText;
  style::buttonFace(dc, up, s->pressed == 1 && s->over, false);
  style::arrow(dc, style::inset(up, 2), horizontal ? style::Arrow::Right : style::Arrow::Up, color);
  style::buttonFace(dc, down, s->pressed == -1 && s->over, false);
  style::arrow(dc, style::inset(down, 2), horizontal ? style::Arrow::Left : style::Arrow::Down, color);
  EndPaint(w->handle, &ps);
}

LRESULT createUpDown(Window* w, UpDownState*, const CREATESTRUCTW*) {
  // Takes the sibling just before this one in the z-order, so the buddy has to exist before the
  // control is created.
  if (w->style & UDS_AUTOBUDDY) attachBuddy(w, GetWindow(w->handle, GW_HWNDPREV));
  return 0;
}

LRESULT handleUpDown(Window* w, UpDownState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->handle;
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (msg) {
    case UDM_SETRANGE:
      // Both halves are signed 16-bit numbers, which allows a range such as -50 to 50.
      s->upper = static_cast<short>(LOWORD(lParam));
      s->lower = static_cast<short>(HIWORD(lParam));
      s->pos = clampPos(s, s->pos);  // the buddy keeps its text until the next step
      return 0;
    case UDM_GETRANGE:
      // Going through DWORD keeps a negative lower bound, which sits in the high word, from
      // spreading its sign into a 64-bit result.
      return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(s->upper, s->lower)));
    case UDM_SETPOS: {
      int old = s->pos;
      s->pos = clampPos(s, static_cast<short>(LOWORD(lParam)));
      showInBuddy(w, s);
      return old;
    }
    case UDM_GETPOS: {
      bool ok = readBuddy(w, s);
      // The low word is the position; a high word of 1 says that the buddy's text was no number
      // and the position is the last known one.
      return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(s->pos, ok ? 0 : 1)));
    }
    case UDM_SETBUDDY:
      return reinterpret_cast<LRESULT>(attachBuddy(w, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(s->buddy);
    case WM_KEYDOWN:
      // Also the buddy's arrow keys, which it passes on here.
      if (wParam == VK_UP || wParam == VK_DOWN) {
        step(w, wParam == VK_UP ? 1 : -1);
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN: {
      int button = buttonAt(w, p);
      if (button == 0) return 0;
      SetCapture(hwnd);
      s->pressed = button;
      s->over = true;
      invalidate(w);
      step(w, button);
      // The step may have led to the window's destruction, so it is looked up again. The long
      // first wait lets a short click step only once.
      if (windowFromHandle(hwnd)) SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
      return 0;
    }
    case WM_MOUSEMOVE:
      // True only when the pointer crosses the edge of the pressed button, so other moves repaint
      // nothing.
      if (s->pressed != 0 && s->over != (buttonAt(w, p) == s->pressed)) {
        s->over = !s->over;
        invalidate(w);
      }
      return 0;
    case WM_TIMER:
      if (wParam != kRepeatTimer) return 0;
      // A press that ended during a step had its timer killed before SetTimer started it again;
      // this tick stops it.
      if (s->pressed == 0) {
        KillTimer(hwnd, kRepeatTimer);
        return 0;
      }
      // Off the button the timer keeps running without stepping, so the repeat resumes when the
      // pointer comes back.
      if (s->over) step(w, s->pressed);
      if (windowFromHandle(hwnd)) SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      endPress(w);
      return 0;
    case WM_ENABLE:
      // A control disabled while a button is held would otherwise go on repeating.
      if (!wParam) endPress(w);
      invalidate(w);
      return 0;
    case WM_PAINT:
      paint(w);
      return 0;
    case WM_DESTROY:
      // Otherwise the buddy would keep naming a destroyed window as the target of its arrow keys.
      if (IsWindow(s->buddy) && GetPropW(s->buddy, kUpDownProperty) == hwnd)
        RemovePropW(s->buddy, kUpDownProperty);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

constexpr ControlProc<UpDownState> kUpDown{createUpDown, nullptr, handleUpDown};

LRESULT upDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return runControl(kUpDown, hwnd, msg, wParam, lParam);
}

}  // namespace

void registerUpDownClass() {
  registerControlClass(UPDOWN_CLASSW, upDownProc);
}

}  // namespace device
