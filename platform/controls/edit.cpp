// EDIT: a single-line text box with a caret, a selection, the clipboard and a text limit.
// The text is the window's own text, so WM_GETTEXT and WM_GETTEXTLENGTH need nothing special.
// Every change of the text, by the user or by WM_SETTEXT, sends EN_UPDATE and EN_CHANGE: the
// racer page copies the box into its record on every notification.
// Characters arrive as WM_CHAR (Backspace too, as character 8); Ctrl shortcuts and the
// movement keys arrive as WM_KEYDOWN.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/controls/clipboard.h"
#include "platform/controls/controls.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"

namespace device {
namespace {

constexpr int kDefaultLimit = 30000;
constexpr int kMaxLimit = 0x7FFFFFFE;
constexpr int kMargin = 1;  // pixels between the border and the text
const char16_t kUpDownProperty[] = u"device.updown";

struct EditState {
  int caret = 0;   // the moving end of the selection
  int anchor = 0;  // the fixed end; equal to caret when nothing is selected
  int scroll = 0;  // pixels of text scrolled out at the left
  int limit = kDefaultLimit;
  bool focused = false;
  bool dragging = false;  // the left button went down on us and we hold the capture
};

int length(const Window* w) {
  return static_cast<int>(w->text.size());
}
int selStart(const EditState* s) {
  return std::min(s->caret, s->anchor);
}
int selEnd(const EditState* s) {
  return std::max(s->caret, s->anchor);
}
bool readOnly(const Window* w) {
  return (w->style & ES_READONLY) != 0;
}

bool shiftHeld() {
  return GetKeyState(VK_SHIFT) < 0;
}
bool ctrlHeld() {
  return GetKeyState(VK_CONTROL) < 0;
}

// The notifications re-find the window: the parent may destroy it while handling one.
void notify(HWND hwnd, WORD code) {
  if (Window* w = windowFromHandle(hwnd)) notifyParent(w, code);
}
void notifyChange(HWND hwnd) {
  notify(hwnd, EN_UPDATE);
  notify(hwnd, EN_CHANGE);
}

// --- Geometry -------------------------------------------------------------------------------

RECT innerRect(const Window* w) {
  RECT r = clientRect(w);
  return (w->style & WS_BORDER) ? style::inset(r, 2) : r;
}

RECT textArea(const Window* w) {
  RECT r = innerRect(w);
  r.left += kMargin;
  r.right = std::max(r.left + 1, r.right - kMargin);
  return r;
}

int prefixWidth(const Window* w, int n) {
  return textWidth(fontOf(w->handle), std::u16string_view(w->text).substr(0, static_cast<size_t>(n)));
}

// Centred and right-aligned text keep their place while the text fits; longer text scrolls.
int alignOffset(const Window* w) {
  int room = width(textArea(w));
  int total = prefixWidth(w, length(w));
  if (total >= room - 1) return 0;
  if (w->style & ES_CENTER) return (room - total) / 2;
  if (w->style & ES_RIGHT) return room - total - 1;
  return 0;
}

int textOriginX(const Window* w, const EditState* s) {
  return textArea(w).left + alignOffset(w) - s->scroll;
}

// Scrolls just enough to show the caret, and never leaves empty room at the right while text
// is scrolled out at the left.
void keepCaretVisible(const Window* w, EditState* s) {
  int room = width(textArea(w)) - 1;
  int total = prefixWidth(w, length(w));
  if (alignOffset(w) > 0 || total <= room) {
    s->scroll = 0;
    return;
  }
  s->scroll = std::min(s->scroll, total - room);
  int caretX = prefixWidth(w, s->caret);
  if (caretX - s->scroll > room) s->scroll = caretX - room;
  if (caretX < s->scroll) s->scroll = caretX;
  s->scroll = std::max(0, s->scroll);
}

// The character boundary nearest to a client x coordinate.
int indexAtX(const Window* w, const EditState* s, int x) {
  int relative = x - textOriginX(w, s);
  int lo = 0, hi = length(w);
  while (lo < hi) {  // the first boundary at or right of the point
    int mid = (lo + hi) / 2;
    if (prefixWidth(w, mid) < relative)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo > 0 && relative - prefixWidth(w, lo - 1) < prefixWidth(w, lo) - relative) --lo;
  return lo;
}

// --- Changes --------------------------------------------------------------------------------

void moveCaret(Window* w, EditState* s, int to, bool extend) {
  to = std::clamp(to, 0, length(w));
  if (to == s->caret && (extend || s->anchor == to)) return;
  s->caret = to;
  if (!extend) s->anchor = to;
  keepCaretVisible(w, s);
  invalidate(w);
}

// What may enter a single-line box: the text up to its first line break, digits only for
// ES_NUMBER.
std::u16string acceptable(const Window* w, std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == 0 || c == '\r' || c == '\n') break;
    if ((w->style & ES_NUMBER) && (c < '0' || c > '9')) continue;
    out.push_back(c);
  }
  return out;
}

// Replaces the selection with text, cut at the text limit.
void replaceSelection(Window* w, EditState* s, std::u16string_view text) {
  std::u16string insert = acceptable(w, text);
  int start = selStart(s), end = selEnd(s);
  int kept = length(w) - (end - start);
  int room = std::max(0, s->limit - kept);
  bool cut = static_cast<int>(insert.size()) > room;
  if (cut) insert.resize(static_cast<size_t>(room));
  HWND hwnd = w->handle;
  if (insert.empty() && start == end) {
    if (cut) notify(hwnd, EN_MAXTEXT);
    return;
  }
  w->text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
  s->caret = s->anchor = start + static_cast<int>(insert.size());
  keepCaretVisible(w, s);
  invalidate(w);
  notifyChange(hwnd);
  if (cut) notify(hwnd, EN_MAXTEXT);
}

// Backspace and Delete remove the selection, or one unit before or after the caret.
void erase(Window* w, EditState* s, bool forward) {
  if (readOnly(w)) return;
  if (s->caret == s->anchor) {
    int other = s->caret + (forward ? 1 : -1);
    if (other < 0 || other > length(w)) return;
    s->anchor = other;
  }
  replaceSelection(w, s, u"");
}

void copySelection(const Window* w, const EditState* s) {
  if (selStart(s) == selEnd(s)) return;
  setClipboardText(std::u16string_view(w->text).substr(static_cast<size_t>(selStart(s)),
                                                       static_cast<size_t>(selEnd(s) - selStart(s))));
}

void cut(Window* w, EditState* s) {
  if (readOnly(w) || selStart(s) == selEnd(s)) return;
  copySelection(w, s);
  replaceSelection(w, s, u"");
}

void paste(Window* w, EditState* s) {
  if (!readOnly(w)) replaceSelection(w, s, clipboardText());
}

void clearSelection(Window* w, EditState* s) {
  if (!readOnly(w) && selStart(s) != selEnd(s)) replaceSelection(w, s, u"");
}

void selectRange(Window* w, EditState* s, intptr_t from, intptr_t to) {
  int n = length(w);
  if (from == -1) {
    s->anchor = s->caret;  // -1 removes the selection and leaves the caret
  } else {
    s->anchor = static_cast<int>(std::clamp<intptr_t>(from, 0, n));
    s->caret = to < 0 ? n : static_cast<int>(std::min<intptr_t>(to, n));
  }
  keepCaretVisible(w, s);
  invalidate(w);
}

LRESULT setText(Window* w, EditState* s, LPARAM lParam) {
  auto text = reinterpret_cast<LPCWSTR>(lParam);
  // The limit holds for the user's typing and pasting only, not for text set by the program.
  w->text = (text && !IS_INTRESOURCE(text)) ? std::u16string(text) : std::u16string();
  s->caret = s->anchor = 0;
  s->scroll = 0;
  invalidate(w);
  notifyChange(w->handle);
  return TRUE;
}

// --- Input ----------------------------------------------------------------------------------

LRESULT keyDown(Window* w, EditState* s, WPARAM key, LPARAM lParam) {
  bool shift = shiftHeld();
  bool collapse = !shift && s->caret != s->anchor;
  if (ctrlHeld() && !shift) {
    switch (key) {
      case 'A':
        selectRange(w, s, 0, -1);
        return 0;
      case 'C':
      case VK_INSERT:
        copySelection(w, s);
        return 0;
      case 'V':
        paste(w, s);
        return 0;
      case 'X':
        cut(w, s);
        return 0;
      default:
        break;
    }
  }
  switch (key) {
    case VK_LEFT:
      moveCaret(w, s, collapse ? selStart(s) : s->caret - 1, shift);
      break;
    case VK_RIGHT:
      moveCaret(w, s, collapse ? selEnd(s) : s->caret + 1, shift);
      break;
    case VK_HOME:
      moveCaret(w, s, 0, shift);
      break;
    case VK_END:
      moveCaret(w, s, length(w), shift);
      break;
    case VK_DELETE:
      if (shift)
        cut(w, s);
      else
        erase(w, s, true);
      break;
    case VK_INSERT:
      if (shift) paste(w, s);
      break;
    case VK_UP:
    case VK_DOWN:
      // The buddy of an up-down control lets the arrows step its number.
      if (HANDLE upDown = GetPropW(w->handle, kUpDownProperty))
        SendMessageW(static_cast<HWND>(upDown), WM_KEYDOWN, key, lParam);
      break;
    default:
      break;
  }
  return 0;
}

LRESULT character(Window* w, EditState* s, WPARAM wParam) {
  auto c = static_cast<char16_t>(wParam);
  if (c == 8) {
    erase(w, s, false);
    return 0;
  }
  // Other control characters (Tab, Enter, Escape, Ctrl+letter) type nothing.
  if (c < 0x20 || c == 0x7F || readOnly(w)) return 0;
  replaceSelection(w, s, std::u16string_view(&c, 1));
  return 0;
}

LRESULT mouseDown(Window* w, EditState* s, LPARAM lParam) {
  HWND hwnd = w->handle;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!windowFromHandle(hwnd)) return 0;
  moveCaret(w, s, indexAtX(w, s, static_cast<short>(LOWORD(lParam))), shiftHeld());
  s->dragging = true;
  SetCapture(hwnd);
  return 0;
}

// --- Painting -------------------------------------------------------------------------------

void paint(Window* w, const EditState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w->handle, &ps);
  RECT client = clientRect(w);
  bool enabled = !(w->style & WS_DISABLED);
  fillRect(dc, client, enabled && !readOnly(w) ? style::kWindow : style::kFace);
  if (w->style & WS_BORDER) style::sunkenEdge(dc, client);
  {
    ClipGuard inside(dc, innerRect(w));
    HFONT font = fontOf(w->handle);
    FontMetrics m = fontMetrics(font);
    RECT area = textArea(w);
    int y = area.top + (height(area) - m.height) / 2;
    int x = textOriginX(w, s);
    drawTextAt(dc, font, w->text, x, y, enabled ? style::kText : style::kGrayText);
    if (s->focused && s->caret != s->anchor) {
      RECT sel{x + prefixWidth(w, selStart(s)), y, x + prefixWidth(w, selEnd(s)), y + m.height};
      fillRect(dc, sel, style::kHighlight);
      ClipGuard selected(dc, sel);
      drawTextAt(dc, font, w->text, x, y, style::kHighlightText);
    } else if (s->focused) {
      int caretX = x + prefixWidth(w, s->caret);
      fillRect(dc, RECT{caretX, y, caretX + 1, y + m.height}, style::kText);
    }
  }
  EndPaint(w->handle, &ps);
}

// --- The window procedure -------------------------------------------------------------------

LRESULT handleEdit(Window* w, EditState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->handle;
  switch (msg) {
    case WM_PAINT:
      paint(w, s);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
      return setText(w, s, lParam);
    case WM_SETFONT:
    case WM_SIZE: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      keepCaretVisible(w, s);
      invalidate(w);
      return r;
    }
    case WM_KEYDOWN:
      return keyDown(w, s, wParam, lParam);
    case WM_CHAR:
      return character(w, s, wParam);
    case WM_LBUTTONDOWN:
      return mouseDown(w, s, lParam);
    case WM_MOUSEMOVE:
      if (s->dragging) moveCaret(w, s, indexAtX(w, s, static_cast<short>(LOWORD(lParam))), true);
      return 0;
    case WM_LBUTTONUP:
      if (s->dragging) {
        s->dragging = false;
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      s->dragging = false;
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      invalidate(w);
      notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      if (s->dragging) {
        s->dragging = false;
        ReleaseCapture();
      }
      invalidate(w);
      notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_COPY:
      copySelection(w, s);
      return 0;
    case WM_CUT:
      cut(w, s);
      return 0;
    case WM_PASTE:
      paste(w, s);
      return 0;
    case WM_CLEAR:
      clearSelection(w, s);
      return 0;
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(selStart(s));
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(selEnd(s));
      return MAKELRESULT(selStart(s), selEnd(s));
    }
    case EM_SETSEL:
      selectRange(w, s, static_cast<intptr_t>(wParam), lParam);
      return 0;
    case EM_REPLACESEL: {
      auto text = reinterpret_cast<LPCWSTR>(lParam);
      if (text && !IS_INTRESOURCE(text)) replaceSelection(w, s, text);
      return 0;
    }
    case EM_LIMITTEXT:
      s->limit =
          (wParam == 0 || wParam > static_cast<WPARAM>(kMaxLimit)) ? kMaxLimit : static_cast<int>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return s->limit;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

constexpr ControlProc<EditState> kEdit{nullptr, nullptr, handleEdit};

LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return runControl(kEdit, hwnd, msg, wParam, lParam);
}

}  // namespace

void registerEditClass() {
  registerControlClass(u"EDIT", editProc);
}

}  // namespace device
