// LISTBOX: rows of text with an optional single selection, scrolled by the keyboard, the wheel
// and, with WS_VSCROLL, a scroll bar. Rows are drawn clipped to the box, so a row taller than
// the room left shows only its upper part (the racer page's two-row boxes rely on it).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/item_list.h"
#include "platform/controls/row_list.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"

namespace device {
namespace {

// The texts and the view are kept apart, so each change to rows is followed by the matching call
// on list (rowInserted, rowDeleted or setRowCount). A change to one alone would leave painting and
// hit-testing with indexes that don't match the texts.
struct ListBoxState {
  ItemList rows;
  RowList list;        // list.selection is the selected row
  int itemHeight = 0;  // 0 until LB_SETITEMHEIGHT: the font's height
  bool focused = false;
};

int count(const ListBoxState* s) {
  return s->rows.count();
}
bool noSelection(const Window* w) {
  return (w->style & LBS_NOSEL) != 0;
}

// Never less than 1, even if the font reports no height.
int itemHeight(const Window* w, const ListBoxState* s) {
  return s->itemHeight > 0 ? s->itemHeight : std::max(1, fontMetrics(fontOf(w->handle)).height);
}

// Inside the border; the scroll bar, with WS_VSCROLL, takes the right side when rows are hidden.
void layout(Window* w, ListBoxState* s) {
  RECT inner = clientRect(w);
  if (w->style & WS_BORDER) inner = style::inset(inner, 1);
  // Window and scrollable are set afresh on each layout, before placeRows uses the list.
  s->list.window = w->handle;
  s->list.scrollable = (w->style & WS_VSCROLL) != 0;
  placeRows(s->list, inner, 0, itemHeight(w, s));
}

// Mouse and keyboard selection both end here, and only this path sends LBN_SELCHANGE; LB_SETCURSEL
// changes the selection silently. A row out of range leaves the selection as it is.
void selectByUser(Window* w, ListBoxState* s, int row) {
  if (noSelection(w) || row < 0 || row >= count(s)) return;
  bool changed = setSelectedRow(s->list, row);
  showRow(s->list, row);
  // Notifying comes last: the parent may destroy the box while handling it, and s is deleted with
  // the window.
  if (changed && (w->style & LBS_NOTIFY)) notifyParent(w, LBN_SELCHANGE);
}

LRESULT insertRow(ListBoxState* s, int index, LPARAM lParam) {
  auto text = reinterpret_cast<LPCWSTR>(lParam);
  if (!text || IS_INTRESOURCE(text)) return LB_ERR;
  // Index -1 appends: with 3 rows it becomes 3.
  if (index == -1) index = count(s);
  if (!s->rows.insert(index, std::u16string(text))) return LB_ERR;
  rowInserted(s->list, index);
  return index;
}

// The text is checked here as well as in insertRow, because sortedPlace reads it first. With
// LBS_SORT, adding "bob" to "Ann", "Bob" gives index 2, after its equal; LB_INSERTSTRING goes
// where it is told, sorted or not.
LRESULT addRow(Window* w, ListBoxState* s, LPARAM lParam) {
  auto text = reinterpret_cast<LPCWSTR>(lParam);
  if (!text || IS_INTRESOURCE(text)) return LB_ERR;
  int index = (w->style & LBS_SORT) ? s->rows.sortedPlace(text) : count(s);
  return insertRow(s, index, lParam);
}

// Answers with the number of rows left: deleting row 1 of 3 returns 2.
LRESULT deleteRow(ListBoxState* s, WPARAM wParam) {
  auto index = static_cast<intptr_t>(wParam);
  if (index < 0 || index >= count(s) || !s->rows.erase(static_cast<int>(index))) return LB_ERR;
  rowDeleted(s->list, static_cast<int>(index));
  return count(s);
}

// An index out of range, -1 included, clears the selection and still returns LB_ERR, so that
// answer doesn't mean nothing changed.
LRESULT setSelection(Window* w, ListBoxState* s, WPARAM wParam) {
  if (noSelection(w)) return LB_ERR;
  auto index = static_cast<intptr_t>(wParam);
  bool valid = index >= 0 && index < count(s);
  setSelectedRow(s->list, valid ? static_cast<int>(index) : -1);
  if (valid) showRow(s->list, static_cast<int>(index));
  return valid ? index : LB_ERR;
}

LRESULT keyDown(Window* w, ListBoxState* s, WPARAM key) {
  // Nothing to select: the keys scroll.
  if (noSelection(w)) {
    scrollForKey(s->list, static_cast<UINT>(key));
    return 0;
  }
  // The target row is worked out from the current selection and the rows per page; selectByUser
  // drops a result outside the list.
  selectByUser(w, s, rowForKey(static_cast<UINT>(key), s->list.selection, count(s), pageRows(s->list)));
  return 0;
}

LRESULT mouseDown(Window* w, ListBoxState* s, LPARAM lParam) {
  // The scroll bar gets the press first, so it works in a box without selection too and a press on
  // it selects no row.
  if (rowsBarMouse(s->list, WM_LBUTTONDOWN, lParam)) return 0;
  // A box without selection has nothing to do with the keyboard, so it leaves the focus alone.
  if (noSelection(w)) return 0;
  HWND hwnd = w->handle;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // Changing the focus runs other windows' handlers, which may destroy this box; w and s would
  // then be dangling.
  if (!windowFromHandle(hwnd)) return 0;
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  selectByUser(w, s, rowAt(s->list, p));
  return 0;
}

void paint(Window* w, const ListBoxState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w->handle, &ps);
  if (w->style & WS_BORDER) frameRect(dc, clientRect(w), style::kDarkShadow);
  TextRowLook look;
  look.font = fontOf(w->handle);
  look.focused = s->focused;
  look.enabled = !(w->style & WS_DISABLED);
  // One look serves all rows; only its selected flag changes from row to row.
  paintRowList(dc, s->list, ps.rcPaint, look.enabled, [&](HDC rowDc, int row, const RECT& rect) {
    look.selected = row == s->list.selection;
    paintTextRow(rowDc, rect, s->rows.texts[static_cast<size_t>(row)], look);
    return true;
  });
  EndPaint(w->handle, &ps);
}

// The length leaves out the closing zero, so for "Bob" it is 3 and the caller's buffer must hold 4
// units.
LRESULT rowText(const ListBoxState* s, WPARAM wParam, LPARAM lParam, bool lengthOnly) {
  auto index = static_cast<intptr_t>(wParam);
  if (index < 0 || index >= count(s)) return LB_ERR;
  const std::u16string& row = s->rows.texts[static_cast<size_t>(index)];
  if (lengthOnly) return static_cast<LRESULT>(row.size());
  auto* buffer = reinterpret_cast<LPWSTR>(lParam);
  if (!buffer) return LB_ERR;
  std::copy(row.begin(), row.end(), buffer);
  buffer[row.size()] = 0;
  return static_cast<LRESULT>(row.size());
}

LRESULT createListBox(Window* w, ListBoxState* s, const CREATESTRUCTW*) {
  layout(w, s);
  return 0;
}

LRESULT handleListBox(Window* w, ListBoxState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->handle;
  switch (msg) {
    case WM_PAINT:
      paint(w, s);
      return 0;
    case WM_SIZE:
      layout(w, s);
      return 0;
    case WM_SETFONT:
      // The default handling goes first, so that layout measures the rows with the new font.
      DefWindowProcW(hwnd, msg, wParam, lParam);
      layout(w, s);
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
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (rowsBarMouse(s->list, msg, lParam)) return 0;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL:
      return wheelRows(s->list, wParam, lParam);
    case LB_ADDSTRING:
      return addRow(w, s, lParam);
    case LB_INSERTSTRING:
      // The cast through a signed type keeps -1 intact, which insertRow takes as "append".
      return insertRow(s, static_cast<int>(static_cast<intptr_t>(wParam)), lParam);
    case LB_DELETESTRING:
      return deleteRow(s, wParam);
    case LB_RESETCONTENT:
      s->rows.clear();
      setRowCount(s->list, 0);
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
      return s->list.selection < 0 ? LB_ERR : s->list.selection;
    case LB_GETTOPINDEX:
      return topRow(s->list);
    case LB_SETTOPINDEX: {
      auto index = static_cast<intptr_t>(wParam);
      // An empty list still accepts index 0; with 5 rows, 0 to 4 are accepted.
      if (index < 0 || index >= std::max(1, count(s))) return LB_ERR;
      scrollRowsTo(s->list, static_cast<int>(index));
      return 0;
    }
    case LB_SETITEMHEIGHT: {
      // One height for all rows: the index is ignored.
      int h = static_cast<short>(LOWORD(lParam));
      // The height is read as a signed word, so 0xFFFF counts as -1 and is refused.
      if (h <= 0 || h > 255) return LB_ERR;
      s->itemHeight = h;
      layout(w, s);
      return 0;
    }
    case LB_GETITEMHEIGHT:
      return itemHeight(w, s);
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// No destroy hook is needed: the state's own members go when runControl deletes it.
constexpr ControlProc<ListBoxState> kListBox{createListBox, nullptr, handleListBox};

LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return runControl(kListBox, hwnd, msg, wParam, lParam);
}

}  // namespace

void registerListBoxClass() {
  registerControlClass(u"LISTBOX", listBoxProc);
}

}  // namespace device
