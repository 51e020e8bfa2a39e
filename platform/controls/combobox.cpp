// COMBOBOX: a drop-down list (a face showing the selected item) or a drop-down with an edit part;
// the pop-up list that opens below it is in combobox_list.cpp. The window is one row high; the
// height it was created with (the closed box plus its list) is kept as the room for the open list.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/combobox_list.h"
#include "platform/controls/controls.h"
#include "platform/controls/item_list.h"
#include "platform/controls/row_list.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"
#include "platform/display/display.h"
#include "platform/system/text.h"

namespace device {
namespace {

const char16_t kComboClass[] = u"COMBOBOX";
constexpr int kEditId = 1001;

struct ComboBoxState {
  ItemList items;
  int selected = -1;
  int createdHeight = 0;  // the closed box plus its list
  HWND edit = nullptr;    // the edit part of a CBS_DROPDOWN
  HWND list = nullptr;    // the open drop-down list
  bool focused = false;
  bool settingEditText = false;  // our own changes of the edit part are no user edits
};

ComboBoxState* stateOf(Window* w) {
  return controlState<ComboBoxState>(w);
}
bool hasEditPart(const Window* w) {
  return (w->style & 3) != CBS_DROPDOWNLIST;
}
int count(const ComboBoxState* s) {
  return s->items.count();
}
bool validIndex(const ComboBoxState* s, int i) {
  return s->items.valid(i);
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

// The rows the open list shows, which are also the closed box's page for Page Up and Page Down.
int listRows(Window* w) {
  const ComboBoxState* s = stateOf(w);
  int fit = std::max(1, (s->createdHeight - closedHeight(w) - 2) / rowHeight(w));
  return std::max(1, std::min(count(s), fit));
}

void openList(Window* w) {
  ComboBoxState* s = stateOf(w);
  if (s->list || !isEnabledTree(w) || !isVisibleTree(w)) return;
  HWND self = w->handle;
  notifyParent(w, CBN_DROPDOWN);
  if (!windowFromHandle(self) || s->list) return;
  int h = listRows(w) * rowHeight(w) + 2;
  RECT r = screenRect(w);
  int y = r.bottom;
  // Above the box when below it would leave the screen.
  if (y + h > display().size().cy) y = std::max<int>(0, r.top - h);
  s->list = openComboList(self, RECT{r.left, y, r.right, y + h}, rowHeight(w), s->selected);
  invalidate(w);
}

void closeList(Window* w) {
  ComboBoxState* s = stateOf(w);
  HWND list = s ? s->list : nullptr;
  if (!list) return;
  s->list = nullptr;  // first, so the list's capture-lost message is not taken for a cancel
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
  else if (int hot = comboListHot(s->list); hot >= 0)
    pick(w, hot);
  else
    cancelList(w);
}

// A keyboard change of the closed box's selection is a user choice: it notifies.
void chooseByKey(Window* w, int index) {
  ComboBoxState* s = stateOf(w);
  if (!validIndex(s, index) || index == s->selected) return;
  setSelection(w, index);
  notifyParent(w, CBN_SELCHANGE);
}

// Keys for the box and for its edit part; false leaves the key to the window that has it. While
// the list is open the keys move its highlight; the closed box moves its selection.
bool handleKey(Window* w, UINT vk, bool fromEdit) {
  ComboBoxState* s = stateOf(w);
  switch (vk) {
    case VK_F4:
      toggleList(w);
      return true;
    case VK_RETURN:
      if (!s->list) return false;
      pick(w, comboListHot(s->list));
      return true;
    case VK_ESCAPE:
      if (!s->list) return false;
      cancelList(w);
      return true;
    case VK_HOME:
    case VK_END:
      if (fromEdit && !s->list) return false;  // the edit part's own
      break;
    default:
      break;
  }
  if (s->list) return comboListKey(s->list, vk);
  int to = rowForKey(vk, s->selected, count(s), listRows(w));
  if (to < 0) return false;
  chooseByKey(w, to);
  return true;
}

// A letter typed on a drop-down list goes to the next item that starts with it.
void handleLetter(Window* w, char16_t c) {
  ComboBoxState* s = stateOf(w);
  int n = count(s);
  if (n == 0 || c < ' ') return;
  int from = s->list ? comboListHot(s->list) : s->selected;
  char16_t folded = foldCase(c);
  for (int step = 1; step <= n; ++step) {
    int i = ((from < 0 ? -1 : from) + step) % n;
    if (!s->items[i].empty() && foldCase(s->items[i][0]) == folded) {
      if (s->list)
        setComboListHot(s->list, i);
      else
        chooseByKey(w, i);
      return;
    }
  }
}

// ---- the item list ----

int findItem(const ComboBoxState* s, WPARAM start, LPARAM text, bool exact) {
  auto* wanted = reinterpret_cast<LPCWSTR>(text);
  if (!wanted || IS_INTRESOURCE(wanted)) return CB_ERR;
  // The search starts after the given item and wraps around to it.
  int found = s->items.find(static_cast<int>(start), wanted, exact);
  return found < 0 ? CB_ERR : found;
}

LRESULT insertItem(Window* w, int index, LPARAM text) {
  ComboBoxState* s = stateOf(w);
  auto* t = reinterpret_cast<LPCWSTR>(text);
  std::u16string item = (t && !IS_INTRESOURCE(t)) ? std::u16string(t) : std::u16string();
  if (index < 0) index = (w->style & CBS_SORT) ? s->items.sortedPlace(item) : count(s);
  if (!s->items.insert(index, std::move(item))) return CB_ERR;
  s->selected = rowAfterInsert(s->selected, index);
  comboListInserted(s->list, index);
  invalidate(w);
  return index;
}

LRESULT deleteItem(Window* w, int index) {
  ComboBoxState* s = stateOf(w);
  if (!s->items.erase(index)) return CB_ERR;
  s->selected = rowAfterDelete(s->selected, index);  // the edit part keeps its text
  comboListDeleted(s->list, index);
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
    // The focused box marks its face as a list marks its selected row.
    TextRowLook look;
    look.font = fontOf(w->handle);
    look.selected = look.focused = s->focused && !s->list;
    look.enabled = enabled;
    paintTextRow(dc, face, s->selected >= 0 ? std::u16string_view(s->items[s->selected]) : u"", look);
  }
  EndPaint(w->handle, &ps);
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

LRESULT create(Window* w, ComboBoxState* s, const CREATESTRUCTW* cs) {
  s->createdHeight = cs ? cs->cy : height(w->rect);
  if (hasEditPart(w)) {
    LPCWSTR text = cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : u"";
    DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (w->style & WS_DISABLED);
    s->edit = CreateWindowExW(0, u"EDIT", text, editStyle, 0, 0, 0, 0, w->handle,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)), nullptr, nullptr);
    if (Window* e = windowFromHandle(s->edit)) e->proc = comboEditProc;
  }
  layout(w);
  return 0;
}

LRESULT handleComboBox(Window* w, ComboBoxState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->handle;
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
      comboListEmptied(s->list);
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
    case kMsgComboListPick:
      if (reinterpret_cast<HWND>(lParam) == s->list) pick(w, index);
      return 0;
    case kMsgComboListCancel:
      if (reinterpret_cast<HWND>(lParam) == s->list) cancelList(w);
      return 0;
    case kMsgComboListGone:
      if (reinterpret_cast<HWND>(lParam) == s->list) s->list = nullptr;
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

constexpr ControlProc<ComboBoxState> kComboBox{create, nullptr, handleComboBox};

LRESULT comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return runControl(kComboBox, hwnd, msg, wParam, lParam);
}

}  // namespace

void registerComboBoxClass() {
  registerControlClass(kComboClass, comboBoxProc);
  registerComboListClass();
}

}  // namespace device
