// COMBOBOX: a drop-down list (a face showing the selected item) or a drop-down with an edit part,
// and the pop-up list that opens below it. The window is one row high; the height it was created
// with (the closed box plus its list) is kept as the room for the open list.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/scroll_bar.h"
#include "platform/controls/style.h"
#include "platform/core/paint.h"
#include "platform/core/window.h"
#include "platform/display/display.h"
#include "platform/system/text.h"

namespace device {
namespace {

const char16_t kComboClass[] = u"COMBOBOX";
const char16_t kComboListClass[] = u"device.ComboList";
constexpr int kEditId = 1001;
constexpr int kWheelRows = 3;

struct ComboBoxState {
  std::vector<std::u16string> items;
  int selected = -1;
  int createdHeight = 0;  // the closed box plus its list
  HWND edit = nullptr;    // the edit part of a CBS_DROPDOWN
  HWND list = nullptr;    // the open drop-down list
  int hot = -1;           // the highlighted row of the open list
  ScrollBar bar;          // the open list's scroll bar; bar.pos is its first row
  bool focused = false;
  bool settingEditText = false;  // our own changes of the edit part are no user edits
};

ComboBoxState* stateOf(Window* w) {
  return w ? static_cast<ComboBoxState*>(w->state) : nullptr;
}
bool hasEditPart(const Window* w) {
  return (w->style & 3) != CBS_DROPDOWNLIST;
}
int count(const ComboBoxState* s) {
  return static_cast<int>(s->items.size());
}
bool validIndex(const ComboBoxState* s, int i) {
  return i >= 0 && i < count(s);
}

int fontHeight(Window* w) {
  return fontMetrics(fontOf(w->handle)).height;
}
int closedHeight(Window* w) {
  return fontHeight(w) + 8;
}
int rowHeight(Window* w) {
  return fontHeight(w) + 2;
}

RECT buttonRect(Window* w) {
  RECT c = clientRect(w);
  int size = std::min(closedHeight(w) - 4, width(c) / 2);
  return RECT{c.right - 2 - size, 2, c.right - 2, c.bottom - 2};
}

// ---- the edit part ----

void setEditText(ComboBoxState* s, const std::u16string& text) {
  if (!s->edit) return;
  s->settingEditText = true;
  SetWindowTextW(s->edit, text.c_str());
  SendMessageW(s->edit, EM_SETSEL, 0, -1);
  s->settingEditText = false;
}

void layout(Window* w) {
  int h = closedHeight(w);
  if (height(w->rect) != h) {
    SetWindowPos(w->handle, nullptr, 0, 0, width(w->rect), h, SWP_NOMOVE | SWP_NOZORDER);
    return;  // WM_SIZE lays out again
  }
  ComboBoxState* s = stateOf(w);
  if (s && s->edit) {
    RECT b = buttonRect(w);
    MoveWindow(s->edit, 3, 3, std::max<int>(0, b.left - 4), std::max(0, h - 6), TRUE);
  }
}

// ---- selection and the open list ----

void setSelection(Window* w, int index) {
  ComboBoxState* s = stateOf(w);
  s->selected = validIndex(s, index) ? index : -1;
  setEditText(s, s->selected >= 0 ? s->items[s->selected] : std::u16string());
  invalidate(w);
}

int listRows(ComboBoxState* s) {
  return std::max(1, s->bar.page);
}

void showHot(ComboBoxState* s) {
  if (s->hot < 0) return;
  if (s->hot < s->bar.pos) s->bar.pos = s->hot;
  if (s->hot >= s->bar.pos + listRows(s)) s->bar.pos = s->hot - listRows(s) + 1;
  s->bar.pos = clampScrollPos(s->bar, s->bar.pos);
  invalidate(windowFromHandle(s->list));
}

void moveHot(ComboBoxState* s, int index) {
  if (count(s) == 0) return;
  s->hot = std::max(0, std::min(index, count(s) - 1));
  showHot(s);
}

// After the items changed while the list is open.
void refreshOpenList(ComboBoxState* s) {
  if (!s->list) return;
  s->bar.total = count(s);
  s->bar.pos = clampScrollPos(s->bar, s->bar.pos);
  if (s->hot >= count(s)) s->hot = count(s) - 1;
  invalidate(windowFromHandle(s->list));
}

void openList(Window* w) {
  ComboBoxState* s = stateOf(w);
  if (s->list || !isEnabledTree(w) || !isVisibleTree(w)) return;
  HWND self = w->handle;
  notifyParent(w, CBN_DROPDOWN);
  if (!windowFromHandle(self) || s->list) return;
  int rowH = rowHeight(w);
  int fit = std::max(1, (s->createdHeight - closedHeight(w) - 2) / rowH);
  int rows = std::max(1, std::min(count(s), fit));
  int h = rows * rowH + 2;
  RECT r = screenRect(w);
  int y = r.bottom;
  // Above the box when below it would leave the screen.
  if (y + h > display().size().cy) y = std::max<int>(0, r.top - h);
  s->hot = s->selected;
  s->bar = ScrollBar{};
  s->bar.total = count(s);
  s->bar.page = rows;
  if (count(s) > rows) s->bar.rect = RECT{width(r) - 1 - kScrollBarWidth, 1, width(r) - 1, h - 1};
  HWND owner = topLevelOf(w)->handle;
  s->list = CreateWindowExW(WS_EX_TOPMOST, kComboListClass, u"", WS_POPUP | WS_VISIBLE, r.left, y, width(r),
                            h, owner, nullptr, nullptr, self);
  if (!s->list) return;
  showHot(s);
  SetCapture(s->list);
  invalidate(w);
}

void closeList(Window* w) {
  ComboBoxState* s = stateOf(w);
  HWND list = s ? s->list : nullptr;
  if (!list) return;
  s->list = nullptr;  // first, so the list's capture-lost message is not taken for a cancel
  s->hot = -1;
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  invalidate(w);
}

// The user took an item from the open list.
void pick(Window* w, int index) {
  HWND self = w->handle;
  closeList(w);
  ComboBoxState* s = stateOf(w);
  if (validIndex(s, index)) {
    setSelection(w, index);
    notifyParent(w, CBN_SELCHANGE);
  }
  if (Window* still = windowFromHandle(self)) notifyParent(still, CBN_CLOSEUP);
}

void cancelList(Window* w) {
  if (!stateOf(w)->list) return;
  closeList(w);
  notifyParent(w, CBN_CLOSEUP);
}

void toggleList(Window* w) {
  ComboBoxState* s = stateOf(w);
  if (!s->list)
    openList(w);
  else if (s->hot >= 0)
    pick(w, s->hot);
  else
    cancelList(w);
}

// A keyboard change of the closed box's selection is a user choice: it notifies.
void chooseByKey(Window* w, int index) {
  ComboBoxState* s = stateOf(w);
  if (count(s) == 0) return;
  index = std::max(0, std::min(index, count(s) - 1));
  if (index == s->selected) return;
  setSelection(w, index);
  notifyParent(w, CBN_SELCHANGE);
}

// Keys for the box and for its edit part; false leaves the key to the window that has it.
bool handleKey(Window* w, UINT vk, bool fromEdit) {
  ComboBoxState* s = stateOf(w);
  if (vk == VK_F4) {
    toggleList(w);
    return true;
  }
  int page = std::max(1, s->list ? listRows(s) : (s->createdHeight - closedHeight(w)) / rowHeight(w));
  if (s->list) {
    switch (vk) {
      case VK_UP:
        moveHot(s, s->hot - 1);
        return true;
      case VK_DOWN:
        moveHot(s, s->hot + 1);
        return true;
      case VK_PRIOR:
        moveHot(s, s->hot - page);
        return true;
      case VK_NEXT:
        moveHot(s, s->hot + page);
        return true;
      case VK_HOME:
        moveHot(s, 0);
        return true;
      case VK_END:
        moveHot(s, count(s) - 1);
        return true;
      case VK_RETURN:
        pick(w, s->hot);
        return true;
      case VK_ESCAPE:
        cancelList(w);
        return true;
      default:
        return false;
    }
  }
  int sel = s->selected;
  switch (vk) {
    case VK_UP:
      chooseByKey(w, sel < 0 ? 0 : sel - 1);
      return true;
    case VK_DOWN:
      chooseByKey(w, sel + 1);
      return true;
    case VK_PRIOR:
      chooseByKey(w, sel - page);
      return true;
    case VK_NEXT:
      chooseByKey(w, sel + page);
      return true;
    case VK_HOME:
      if (fromEdit) return false;
      chooseByKey(w, 0);
      return true;
    case VK_END:
      if (fromEdit) return false;
      chooseByKey(w, count(s) - 1);
      return true;
    default:
      return false;
  }
}

// A letter typed on a drop-down list goes to the next item that starts with it.
void handleLetter(Window* w, char16_t c) {
  ComboBoxState* s = stateOf(w);
  int n = count(s);
  if (n == 0 || c < ' ') return;
  int from = s->list ? s->hot : s->selected;
  char16_t folded = foldCase(c);
  for (int step = 1; step <= n; ++step) {
    int i = ((from < 0 ? -1 : from) + step) % n;
    if (!s->items[i].empty() && foldCase(s->items[i][0]) == folded) {
      if (s->list)
        moveHot(s, i);
      else
        chooseByKey(w, i);
      return;
    }
  }
}

// ---- the item list ----

int findItem(const ComboBoxState* s, WPARAM start, LPARAM text, bool exact) {
  auto* wanted = reinterpret_cast<LPCWSTR>(text);
  int n = count(s);
  if (!wanted || IS_INTRESOURCE(wanted) || n == 0) return CB_ERR;
  std::u16string key = foldCase(wanted);
  int first = static_cast<int>(start);
  if (first < -1 || first >= n) first = -1;
  // The search starts after the given item and wraps around to it.
  for (int step = 1; step <= n; ++step) {
    int i = (first + step) % n;
    std::u16string item = foldCase(s->items[i]);
    if (exact ? item == key : item.compare(0, key.size(), key) == 0) return i;
  }
  return CB_ERR;
}

LRESULT insertItem(Window* w, int index, LPARAM text) {
  ComboBoxState* s = stateOf(w);
  auto* t = reinterpret_cast<LPCWSTR>(text);
  std::u16string item = (t && !IS_INTRESOURCE(t)) ? std::u16string(t) : std::u16string();
  if (index < 0) {
    index = count(s);
    if (w->style & CBS_SORT) {
      // After the items that compare equal, so equal texts keep the order they were added in.
      auto it = std::upper_bound(s->items.begin(), s->items.end(), item, [](const auto& a, const auto& b) {
        return lstrcmpiW(a.c_str(), b.c_str()) < 0;
      });
      index = static_cast<int>(it - s->items.begin());
    }
  }
  if (index > count(s)) return CB_ERR;
  s->items.insert(s->items.begin() + index, std::move(item));
  if (s->selected >= index) ++s->selected;
  refreshOpenList(s);
  invalidate(w);
  return index;
}

LRESULT deleteItem(Window* w, int index) {
  ComboBoxState* s = stateOf(w);
  if (!validIndex(s, index)) return CB_ERR;
  s->items.erase(s->items.begin() + index);
  if (s->selected == index)
    s->selected = -1;  // the edit part keeps its text
  else if (s->selected > index)
    --s->selected;
  if (s->hot >= index) s->hot = std::max(-1, s->hot - 1);
  refreshOpenList(s);
  invalidate(w);
  return count(s);
}

LRESULT copyText(const std::u16string& text, WPARAM max, LPARAM buffer) {
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  int n = static_cast<int>(max);
  if (!out || n <= 0) return 0;
  int len = std::min(static_cast<int>(text.size()), n - 1);
  std::copy(text.begin(), text.begin() + len, out);
  out[len] = 0;
  return len;
}

// While the list is open, Enter picks and Escape closes it instead of reaching the dialog; Tab
// still moves on (the list closes as the focus leaves).
LRESULT openListKeys(ComboBoxState* s, WPARAM key) {
  return s->list && (key == VK_RETURN || key == VK_ESCAPE) ? DLGC_WANTALLKEYS : 0;
}

// ---- painting ----

void paintBox(Window* w) {
  ComboBoxState* s = stateOf(w);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w->handle, &ps);
  RECT c = clientRect(w);
  bool enabled = isEnabledTree(w);
  style::sunkenEdge(dc, c);
  RECT inner = style::inset(c, 2);
  fillRect(dc, inner, enabled ? style::kWindow : style::kFace);
  RECT b = buttonRect(w);
  style::buttonFace(dc, b, s->list != nullptr, false);
  style::arrow(dc, style::inset(b, 3), style::Arrow::Down, enabled ? style::kText : style::kGrayText);
  if (!hasEditPart(w)) {
    RECT face{inner.left + 1, inner.top + 1, b.left - 1, inner.bottom - 1};
    bool marked = s->focused && !s->list;
    if (marked) fillRect(dc, face, style::kHighlight);
    if (s->selected >= 0) {
      COLORREF color = !enabled ? style::kGrayText : marked ? style::kHighlightText : style::kText;
      RECT text{face.left + 2, face.top, face.right - 1, face.bottom};
      drawTextIn(dc, fontOf(w->handle), s->items[s->selected], text, kAlignLeft | kVCenter, color);
    }
    if (marked) style::focusRect(dc, face);
  }
  EndPaint(w->handle, &ps);
}

void paintList(Window* listWindow, Window* combo) {
  ComboBoxState* s = stateOf(combo);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(listWindow->handle, &ps);
  RECT c = clientRect(listWindow);
  fillRect(dc, c, style::kWindow);
  frameRect(dc, c, style::kDarkShadow);
  int rowH = rowHeight(combo);
  int right = isEmpty(s->bar.rect) ? c.right - 1 : s->bar.rect.left;
  HFONT font = fontOf(combo->handle);
  for (int i = s->bar.pos, y = 1; i < count(s) && y < c.bottom - 1; ++i, y += rowH) {
    RECT row{1, y, right, std::min<int>(y + rowH, c.bottom - 1)};
    bool hot = i == s->hot;
    if (hot) fillRect(dc, row, style::kHighlight);
    RECT text{row.left + 2, row.top, row.right - 1, row.bottom};
    drawTextIn(dc, font, s->items[i], text, kAlignLeft | kVCenter,
               hot ? style::kHighlightText : style::kText);
  }
  paintScrollBar(dc, s->bar, true);
  EndPaint(listWindow->handle, &ps);
}

// ---- the pop-up list's window ----

int rowAt(Window* listWindow, ComboBoxState* s, Window* combo, POINT p) {
  RECT c = clientRect(listWindow);
  int right = isEmpty(s->bar.rect) ? c.right - 1 : s->bar.rect.left;
  if (p.x < 1 || p.x >= right || p.y < 1 || p.y >= c.bottom - 1) return -1;
  int row = s->bar.pos + (p.y - 1) / rowHeight(combo);
  return validIndex(s, row) ? row : -1;
}

POINT pointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

void scrollListTo(ComboBoxState* s, Window* listWindow, int pos) {
  pos = clampScrollPos(s->bar, pos);
  if (pos == s->bar.pos) return;
  s->bar.pos = pos;
  invalidate(listWindow);
}

LRESULT comboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* lw = windowFromHandle(hwnd);
  if (!lw) return 0;
  if (msg == WM_CREATE) {
    lw->userData = reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    return 0;
  }
  Window* combo = windowFromHandle(reinterpret_cast<HWND>(lw->userData));
  ComboBoxState* s = stateOf(combo);
  if (!s || s->list != hwnd) return DefWindowProcW(hwnd, msg, wParam, lParam);
  POINT p = pointOf(lParam);
  switch (msg) {
    case WM_PAINT:
      paintList(lw, combo);
      return 0;
    case WM_MOUSEMOVE: {
      if (s->bar.pressed == ScrollPart::Thumb) {
        scrollListTo(s, lw, scrollBarDrag(s->bar, p));
        return 0;
      }
      int row = rowAt(lw, s, combo, p);
      if (row >= 0 && row != s->hot) {
        s->hot = row;
        invalidate(lw);
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (!contains(clientRect(lw), p)) {
        cancelList(combo);  // a click outside closes the list and changes nothing
        return 0;
      }
      if (contains(s->bar.rect, p)) {
        scrollListTo(s, lw, scrollBarPress(s->bar, p));
        invalidate(lw);
        return 0;
      }
      int row = rowAt(lw, s, combo, p);
      if (row >= 0) {
        s->hot = row;
        invalidate(lw);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      if (s->bar.pressed != ScrollPart::None) {
        scrollBarRelease(s->bar);
        invalidate(lw);
        return 0;
      }
      // The release of the click that opened the list lands outside it and is no choice.
      int row = rowAt(lw, s, combo, p);
      if (row >= 0) pick(combo, row);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
      scrollListTo(s, lw, s->bar.pos - notches * kWheelRows);
      return 0;
    }
    case WM_CAPTURECHANGED:
      cancelList(combo);
      return 0;  // another window took the mouse
    case WM_DESTROY:
      s->list = nullptr;
      return 0;  // its owner went first
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// ---- the edit part's window: an EDIT whose keys the box sees first ----

LRESULT comboEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* e = windowFromHandle(hwnd);
  WNDPROC base = e && e->windowClass ? e->windowClass->proc : nullptr;
  if (!base) return 0;
  Window* combo = e->parent;
  ComboBoxState* s = stateOf(combo);
  if (s && s->edit == hwnd) {
    switch (msg) {
      case WM_GETDLGCODE:
        return base(hwnd, msg, wParam, lParam) | DLGC_WANTARROWS | openListKeys(s, wParam);
      case WM_KEYDOWN:
        if (handleKey(combo, static_cast<UINT>(wParam), true)) return 0;
        break;
      case WM_SYSKEYDOWN:
        if (wParam == VK_DOWN || wParam == VK_UP) {
          toggleList(combo);
          return 0;
        }
        break;
      case WM_CHAR:
        if (s->list && (wParam == '\r' || wParam == 0x1B)) return 0;
        break;
      case WM_KILLFOCUS:
        if (s->list && reinterpret_cast<HWND>(wParam) != combo->handle) cancelList(combo);
        break;
      default:
        break;
    }
  }
  return base(hwnd, msg, wParam, lParam);
}

// ---- the box's window ----

void create(Window* w, const CREATESTRUCTW* cs) {
  auto* s = new ComboBoxState;
  w->state = s;
  s->createdHeight = cs ? cs->cy : height(w->rect);
  if (hasEditPart(w)) {
    LPCWSTR text = cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : u"";
    DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (w->style & WS_DISABLED);
    s->edit = CreateWindowExW(0, u"EDIT", text, editStyle, 0, 0, 0, 0, w->handle,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)), nullptr, nullptr);
    if (Window* e = windowFromHandle(s->edit)) e->proc = comboEditProc;
  }
  layout(w);
}

LRESULT comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = windowFromHandle(hwnd);
  if (!w) return 0;
  if (msg == WM_CREATE) {
    create(w, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    return 0;
  }
  ComboBoxState* s = stateOf(w);
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  int index = static_cast<int>(static_cast<intptr_t>(wParam));
  switch (msg) {
    case CB_ADDSTRING:
      return insertItem(w, -1, lParam);
    case CB_INSERTSTRING:
      return index < -1 ? CB_ERR : insertItem(w, index == -1 ? count(s) : index, lParam);
    case CB_DELETESTRING:
      return deleteItem(w, index);
    case CB_GETCOUNT:
      return count(s);
    case CB_FINDSTRINGEXACT:
      return findItem(s, wParam, lParam, true);
    case CB_FINDSTRING:
      return findItem(s, wParam, lParam, false);
    case CB_GETCURSEL:
      return s->selected;
    case CB_SETCURSEL:
      setSelection(w, index);  // out of range leaves nothing selected
      return validIndex(s, index) ? index : CB_ERR;
    case CB_GETLBTEXT: {
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (!validIndex(s, index) || !out) return CB_ERR;
      const std::u16string& t = s->items[index];
      std::copy(t.begin(), t.end(), out);
      out[t.size()] = 0;
      return static_cast<LRESULT>(t.size());
    }
    case CB_GETLBTEXTLEN:
      return validIndex(s, index) ? static_cast<LRESULT>(s->items[index].size()) : CB_ERR;
    case CB_RESETCONTENT:
      s->items.clear();
      setSelection(w, -1);
      refreshOpenList(s);
      return TRUE;
    case CB_SHOWDROPDOWN:
      if (wParam)
        openList(w);
      else
        cancelList(w);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->list != nullptr;
    case CB_LIMITTEXT:
      if (!s->edit) return CB_ERR;
      SendMessageW(s->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      return s->edit ? SendMessageW(s->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case EM_SETSEL:
      return s->edit ? SendMessageW(s->edit, EM_SETSEL, wParam, lParam) : 0;
    case WM_SETTEXT: {
      auto* t = reinterpret_cast<LPCWSTR>(lParam);
      std::u16string text = (t && !IS_INTRESOURCE(t)) ? std::u16string(t) : std::u16string();
      if (s->edit) {
        setEditText(s, text);
        return TRUE;
      }
      int found = findItem(s, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()), true);
      if (found < 0) return CB_ERR;
      setSelection(w, found);
      return TRUE;
    }
    case WM_GETTEXT:
      if (s->edit) return SendMessageW(s->edit, WM_GETTEXT, wParam, lParam);
      return copyText(s->selected >= 0 ? s->items[s->selected] : std::u16string(), wParam, lParam);
    case WM_GETTEXTLENGTH:
      if (s->edit) return SendMessageW(s->edit, WM_GETTEXTLENGTH, 0, 0);
      return s->selected >= 0 ? static_cast<LRESULT>(s->items[s->selected].size()) : 0;
    case WM_SETFONT:
      DefWindowProcW(hwnd, msg, wParam, lParam);
      if (s->edit) SendMessageW(s->edit, WM_SETFONT, wParam, lParam);
      layout(w);
      invalidate(w);
      return 0;
    case WM_SIZE:
      layout(w);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | openListKeys(s, wParam);
    case WM_SETFOCUS:
      if (s->edit) {
        SetFocus(s->edit);
        return 0;
      }
      s->focused = true;
      invalidate(w);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      if (s->list && reinterpret_cast<HWND>(wParam) != s->edit) cancelList(w);
      invalidate(w);
      return 0;
    case WM_ENABLE:
      if (!wParam) cancelList(w);
      if (s->edit) EnableWindow(s->edit, static_cast<BOOL>(wParam));
      invalidate(w);
      return 0;
    case WM_SHOWWINDOW:
      if (!wParam) cancelList(w);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(s->edit ? s->edit : hwnd);
      if (!windowFromHandle(hwnd)) return 0;
      if (s->list)
        cancelList(w);
      else
        openList(w);
      return 0;
    case WM_KEYDOWN:
      if (handleKey(w, static_cast<UINT>(wParam), false)) return 0;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN || wParam == VK_UP) {
        toggleList(w);
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CHAR:
      if (!s->edit) handleLetter(w, static_cast<char16_t>(wParam));
      return 0;
    case WM_COMMAND:
      // The edit part's changes by the user reach the box's parent as edit changes.
      if (s->edit && reinterpret_cast<HWND>(lParam) == s->edit && HIWORD(wParam) == EN_CHANGE &&
          !s->settingEditText)
        notifyParent(w, CBN_EDITCHANGE);
      return 0;
    case WM_PAINT:
      paintBox(w);
      return 0;
    case WM_DESTROY:
      closeList(w);
      return 0;
    case WM_NCDESTROY:
      delete s;
      w->state = nullptr;
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void registerComboBoxClass() {
  registerControlClass(kComboClass, comboBoxProc);
  registerControlClass(kComboListClass, comboListProc);
}

}  // namespace device
