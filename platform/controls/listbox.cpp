// LISTBOX: rows of text with an optional single selection, scrolled by the keyboard, the wheel
// and, with WS_VSCROLL, a scroll bar. Rows are drawn clipped to the box, so a row taller than
// the room left shows only its upper part (the racer page's two-row boxes rely on it).
#include "platform/controls/listbox.h"

#include <algorithm>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/style.h"
#include "platform/core/paint.h"
#include "platform/core/window.h"

namespace device {

// --- Shared painting ------------------------------------------------------------------------

void paintListRows(HDC dc, const RECT& area, const ListRows& list) {
  ClipGuard clip(dc, area);
  fillRect(dc, area, style::kWindow);
  int count = static_cast<int>(list.rows.size());
  int h = std::max(1, list.itemHeight);
  for (int i = std::max(0, list.top), y = area.top; i < count && y < area.bottom; ++i, y += h) {
    RECT row{area.left, y, area.right, y + h};
    bool selected = i == list.selection;
    COLORREF color = !list.enabled ? style::kGrayText : selected ? style::kHighlightText : style::kText;
    if (selected) fillRect(dc, row, style::kHighlight);
    drawTextIn(dc, list.font, list.rows[static_cast<size_t>(i)],
               RECT{row.left + 2, row.top, row.right - 1, row.bottom}, kAlignLeft | kVCenter, color);
    if (selected && list.focused) style::focusRect(dc, row);
  }
}

void paintVerticalScrollBar(HDC dc, const RECT& bar, int top, int visible, int count) {
  fillRect(dc, bar, style::kFace);
  int button = std::min(kScrollBarWidth, height(bar) / 2);
  RECT up{bar.left, bar.top, bar.right, bar.top + button};
  RECT down{bar.left, bar.bottom - button, bar.right, bar.bottom};
  bool scrolls = count > visible;
  COLORREF arrowColor = scrolls ? style::kText : style::kGrayText;
  for (const RECT& r : {up, down}) {
    fillRect(dc, r, style::kFace);
    style::raisedEdge(dc, r);
  }
  style::arrow(dc, up, style::Arrow::Up, arrowColor);
  style::arrow(dc, down, style::Arrow::Down, arrowColor);
  int track = height(bar) - 2 * button;
  if (!scrolls || track < 8) return;
  int thumb = std::max(8, track * visible / count);
  int maxTop = count - visible;
  int y = up.bottom + (track - thumb) * std::clamp(top, 0, maxTop) / maxTop;
  RECT t{bar.left, y, bar.right, y + thumb};
  style::raisedEdge(dc, t);
}

int listRowAt(const RECT& area, const ListRows& list, POINT p) {
  if (!contains(area, p)) return -1;
  int row = list.top + (p.y - area.top) / std::max(1, list.itemHeight);
  return row >= 0 && row < static_cast<int>(list.rows.size()) ? row : -1;
}

namespace {

struct ListBoxState {
  std::vector<std::u16string> rows;
  int selection = -1;
  int top = 0;
  int itemHeight = 0;  // 0 until LB_SETITEMHEIGHT: the font's height
  bool focused = false;
};

ListBoxState* stateOf(Window* w) {
  return w ? static_cast<ListBoxState*>(w->state) : nullptr;
}

int count(const ListBoxState* s) {
  return static_cast<int>(s->rows.size());
}
bool noSelection(const Window* w) {
  return (w->style & LBS_NOSEL) != 0;
}

int itemHeight(const Window* w, const ListBoxState* s) {
  return s->itemHeight > 0 ? s->itemHeight : std::max(1, fontMetrics(fontOf(w->handle)).height);
}

RECT innerRect(const Window* w) {
  RECT r = clientRect(w);
  return (w->style & WS_BORDER) ? style::inset(r, 1) : r;
}

RECT rowArea(const Window* w) {
  RECT r = innerRect(w);
  if (w->style & WS_VSCROLL) r.right = std::max(r.left, r.right - kScrollBarWidth);
  return r;
}

RECT scrollBarRect(const Window* w) {
  RECT r = innerRect(w);
  r.left = std::max(r.left, r.right - kScrollBarWidth);
  return r;
}

// Rows shown whole; at least one, so a box smaller than a row still scrolls row by row.
int wholeRows(const Window* w, const ListBoxState* s) {
  return std::max(1, height(rowArea(w)) / itemHeight(w, s));
}
int maxTop(const Window* w, const ListBoxState* s) {
  return std::max(0, count(s) - wholeRows(w, s));
}

ListRows viewOf(const Window* w, const ListBoxState* s) {
  ListRows v;
  v.rows = s->rows;
  v.top = s->top;
  v.selection = noSelection(w) ? -1 : s->selection;
  v.itemHeight = itemHeight(w, s);
  v.font = fontOf(w->handle);
  v.focused = s->focused;
  v.enabled = !(w->style & WS_DISABLED);
  return v;
}

bool setTop(Window* w, ListBoxState* s, int top) {
  top = std::clamp(top, 0, maxTop(w, s));
  if (top == s->top) return false;
  s->top = top;
  invalidate(w);
  return true;
}

void showRow(Window* w, ListBoxState* s, int row) {
  if (row < 0) return;
  if (row < s->top)
    setTop(w, s, row);
  else if (row >= s->top + wholeRows(w, s))
    setTop(w, s, row - wholeRows(w, s) + 1);
}

void selectByUser(Window* w, ListBoxState* s, int row) {
  if (noSelection(w) || row < 0 || row >= count(s) || row == s->selection) return;
  s->selection = row;
  showRow(w, s, row);
  invalidate(w);
  if (w->style & LBS_NOTIFY) notifyParent(w, LBN_SELCHANGE);
}

LRESULT insertRow(Window* w, ListBoxState* s, int index, LPARAM lParam) {
  auto text = reinterpret_cast<LPCWSTR>(lParam);
  if (!text || IS_INTRESOURCE(text)) return LB_ERR;
  if (index == -1) index = count(s);
  if (index < 0 || index > count(s)) return LB_ERR;
  s->rows.insert(s->rows.begin() + index, std::u16string(text));
  if (s->selection >= index) ++s->selection;
  invalidate(w);
  return index;
}

LRESULT addRow(Window* w, ListBoxState* s, LPARAM lParam) {
  auto text = reinterpret_cast<LPCWSTR>(lParam);
  if (!text || IS_INTRESOURCE(text)) return LB_ERR;
  int index = count(s);
  if (w->style & LBS_SORT) {
    // After the rows that sort equal, so equal texts keep the order they were added in.
    auto at =
        std::upper_bound(s->rows.begin(), s->rows.end(), text,
                         [](LPCWSTR t, const std::u16string& row) { return lstrcmpiW(t, row.c_str()) < 0; });
    index = static_cast<int>(at - s->rows.begin());
  }
  return insertRow(w, s, index, lParam);
}

LRESULT deleteRow(Window* w, ListBoxState* s, WPARAM wParam) {
  auto index = static_cast<intptr_t>(wParam);
  if (index < 0 || index >= count(s)) return LB_ERR;
  s->rows.erase(s->rows.begin() + index);
  if (s->selection == index)
    s->selection = -1;
  else if (s->selection > index)
    --s->selection;
  s->top = std::min(s->top, maxTop(w, s));
  invalidate(w);
  return count(s);
}

LRESULT setSelection(Window* w, ListBoxState* s, WPARAM wParam) {
  if (noSelection(w)) return LB_ERR;
  auto index = static_cast<intptr_t>(wParam);
  bool valid = index >= 0 && index < count(s);
  int next = valid ? static_cast<int>(index) : -1;
  if (next != s->selection) {
    s->selection = next;
    invalidate(w);
  }
  showRow(w, s, next);
  return valid ? index : LB_ERR;
}

LRESULT keyDown(Window* w, ListBoxState* s, WPARAM key) {
  int page = std::max(1, wholeRows(w, s) - 1);
  if (noSelection(w)) {
    // Nothing to select: the keys scroll.
    switch (key) {
      case VK_UP:
        setTop(w, s, s->top - 1);
        break;
      case VK_DOWN:
        setTop(w, s, s->top + 1);
        break;
      case VK_PRIOR:
        setTop(w, s, s->top - page);
        break;
      case VK_NEXT:
        setTop(w, s, s->top + page);
        break;
      case VK_HOME:
        setTop(w, s, 0);
        break;
      case VK_END:
        setTop(w, s, maxTop(w, s));
        break;
      default:
        break;
    }
    return 0;
  }
  if (count(s) == 0) return 0;
  int from = s->selection;
  int to = from;
  switch (key) {
    case VK_UP:
      to = from < 0 ? 0 : from - 1;
      break;
    case VK_DOWN:
      to = from + 1;
      break;
    case VK_PRIOR:
      to = from - page;
      break;
    case VK_NEXT:
      to = from + page;
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = count(s) - 1;
      break;
    default:
      return 0;
  }
  selectByUser(w, s, std::clamp(to, 0, count(s) - 1));
  return 0;
}

void scrollBarClick(Window* w, ListBoxState* s, POINT p) {
  RECT bar = scrollBarRect(w);
  int button = std::min(kScrollBarWidth, height(bar) / 2);
  int page = std::max(1, wholeRows(w, s) - 1);
  if (p.y < bar.top + button)
    setTop(w, s, s->top - 1);
  else if (p.y >= bar.bottom - button)
    setTop(w, s, s->top + 1);
  else
    setTop(w, s, s->top + ((p.y - bar.top) * 2 < height(bar) ? -page : page));
}

LRESULT mouseDown(Window* w, ListBoxState* s, LPARAM lParam) {
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  if ((w->style & WS_VSCROLL) && contains(scrollBarRect(w), p)) {
    scrollBarClick(w, s, p);
    return 0;
  }
  // A box without selection has nothing to do with the keyboard, so it leaves the focus alone.
  if (noSelection(w)) return 0;
  HWND hwnd = w->handle;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!windowFromHandle(hwnd)) return 0;
  selectByUser(w, s, listRowAt(rowArea(w), viewOf(w, s), p));
  return 0;
}

LRESULT wheel(Window* w, ListBoxState* s, WPARAM wParam, LPARAM lParam) {
  int delta = static_cast<short>(HIWORD(wParam));
  int notches = delta / WHEEL_DELTA;
  if (notches == 0 && delta != 0) notches = delta > 0 ? 1 : -1;
  int step = std::min(3, wholeRows(w, s));
  // A box that cannot scroll further passes the wheel on to its parent.
  if (!setTop(w, s, s->top - notches * step)) return DefWindowProcW(w->handle, WM_MOUSEWHEEL, wParam, lParam);
  return 0;
}

void paint(Window* w, const ListBoxState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w->handle, &ps);
  if (w->style & WS_BORDER) frameRect(dc, clientRect(w), style::kDarkShadow);
  paintListRows(dc, rowArea(w), viewOf(w, s));
  if (w->style & WS_VSCROLL) paintVerticalScrollBar(dc, scrollBarRect(w), s->top, wholeRows(w, s), count(s));
  EndPaint(w->handle, &ps);
}

LRESULT rowText(const ListBoxState* s, WPARAM wParam, LPARAM lParam, bool lengthOnly) {
  auto index = static_cast<intptr_t>(wParam);
  if (index < 0 || index >= count(s)) return LB_ERR;
  const std::u16string& row = s->rows[static_cast<size_t>(index)];
  if (lengthOnly) return static_cast<LRESULT>(row.size());
  auto* buffer = reinterpret_cast<LPWSTR>(lParam);
  if (!buffer) return LB_ERR;
  std::copy(row.begin(), row.end(), buffer);
  buffer[row.size()] = 0;
  return static_cast<LRESULT>(row.size());
}

LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = windowFromHandle(hwnd);
  if (msg == WM_CREATE && w) {
    w->state = new ListBoxState;
    return 0;
  }
  ListBoxState* s = stateOf(w);
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      delete s;
      w->state = nullptr;
      return 0;
    case WM_PAINT:
      paint(w, s);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focused = msg == WM_SETFOCUS;
      invalidate(w);
      return 0;
    case WM_KEYDOWN:
      return keyDown(w, s, wParam);
    case WM_LBUTTONDOWN:
      return mouseDown(w, s, lParam);
    case WM_MOUSEWHEEL:
      return wheel(w, s, wParam, lParam);
    case LB_ADDSTRING:
      return addRow(w, s, lParam);
    case LB_INSERTSTRING:
      return insertRow(w, s, static_cast<int>(static_cast<intptr_t>(wParam)), lParam);
    case LB_DELETESTRING:
      return deleteRow(w, s, wParam);
    case LB_RESETCONTENT:
      s->rows.clear();
      s->selection = -1;
      s->top = 0;
      invalidate(w);
      return 0;
    case LB_GETCOUNT:
      return count(s);
    case LB_GETTEXT:
      return rowText(s, wParam, lParam, false);
    case LB_GETTEXTLEN:
      return rowText(s, wParam, lParam, true);
    case LB_SETCURSEL:
      return setSelection(w, s, wParam);
    case LB_GETCURSEL:
      return noSelection(w) || s->selection < 0 ? LB_ERR : s->selection;
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETTOPINDEX: {
      auto index = static_cast<intptr_t>(wParam);
      if (index < 0 || index >= std::max(1, count(s))) return LB_ERR;
      setTop(w, s, static_cast<int>(index));
      return 0;
    }
    case LB_SETITEMHEIGHT: {
      // One height for all rows: the index is ignored.
      int h = static_cast<short>(LOWORD(lParam));
      if (h <= 0 || h > 255) return LB_ERR;
      s->itemHeight = h;
      s->top = std::min(s->top, maxTop(w, s));
      invalidate(w);
      return 0;
    }
    case LB_GETITEMHEIGHT:
      return itemHeight(w, s);
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void registerListBoxClass() {
  registerControlClass(u"LISTBOX", listBoxProc);
}

}  // namespace device
