// SysListView32 in report view: a row of clickable column headers over rows of texts, one
// selected row, a vertical scroll bar and the wheel. Texts given as the callback marker are asked
// for with LVN_GETDISPINFO every time they are drawn, and only for the rows that are drawn. The
// parent hears of every key first (LVN_KEYDOWN) and of presses on the rows (NM_CLICK, NM_RCLICK);
// the right button's release asks it for the context menu through the default handling.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/row_list.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"

namespace device {
namespace {

// Taken off both sides of a cell, so in paintItem a column of 8 pixels or less has no room for
// text.
constexpr int kCellPadding = 4;
constexpr int kDefaultColumnWidth = 50;
// Counts the terminator too: an owner filling the buffer in cellText has room for 259 characters.
constexpr int kTextBufferSize = 260;

// A column shows the cell numbered subItem, which need not equal the column's own position. Code
// that works with clicks and presses uses positions in the columns vector; only drawing maps a
// position to a subItem.
struct ListViewColumn {
  int fmt = LVCFMT_LEFT;
  int width = kDefaultColumnWidth;
  std::u16string text;
  int subItem = 0;
};

// While callback is set, text is empty and cellText asks the owner instead.
struct ListViewCell {
  std::u16string text;
  bool callback = false;  // the owner supplies the text whenever it is needed
};

// cells may be shorter than the list of columns; a missing cell reads as empty text. Only select
// changes state, which keeps the selected and focused bits in step with rows.selection, and
// sortItems depends on that to find the selection again.
struct ListViewItem {
  std::vector<ListViewCell> cells;  // by sub-item number
  LPARAM data = 0;
  UINT state = 0;
};

struct ListViewState {
  std::vector<ListViewColumn> columns;
  std::vector<ListViewItem> items;
  DWORD exStyle = 0;
  RowList rows;  // rows.selection is the selected item
  // The position of the header held down with the left button, or -1. pressedOver tells whether
  // the pointer is still on it, so the header is drawn raised when the pointer slides off and
  // sunken when it returns.
  int pressedColumn = -1;
  bool pressedOver = false;
  bool focused = false;
};

ListViewState* stateOf(Window* w) {
  return controlState<ListViewState>(w);
}
int itemCount(const ListViewState* s) {
  return static_cast<int>(s->items.size());
}
bool validItem(const ListViewState* s, int i) {
  return i >= 0 && i < itemCount(s);
}

// ---- geometry ----

int fontHeight(Window* w) {
  return fontMetrics(fontOf(w->handle)).height;
}
int rowHeight(Window* w) {
  return fontHeight(w) + 4;
}
// Row and header heights both follow the font: a font height of 13 gives rows of 17 and a header
// of 19. A new font therefore needs a new layout.
int headerHeight(Window* w) {
  return fontHeight(w) + 6;
}
int border(const Window* w) {
  return ((w->style & WS_BORDER) || (w->exStyle & WS_EX_CLIENTEDGE)) ? 2 : 0;
}

// The rows and the scroll bar share the inside of the border, below the column headers.
void layout(Window* w, ListViewState* s) {
  // Must run again whenever the client size or the font changes, since the other methods read the
  // stored placement through rowsRect. A client area of 200 by 100 with a border of 2 gives the
  // inside {2, 2, 198, 98}.
  RECT c = clientRect(w);
  int b = border(w);
  s->rows.window = w->handle;
  placeRows(s->rows, RECT{b, b, c.right - b, c.bottom - b}, headerHeight(w), rowHeight(w));
}

// Gives the column's position, not its subItem, or -1 right of the last column or of the rows.
// With a border of 2 and widths 50 and 80, the columns cover 2..51 and 52..131, so x = 60 gives 1.
// A column of width 0 is never hit.
int columnAt(Window* w, const ListViewState* s, int x) {
  int left = border(w);
  RECT rows = rowsRect(s->rows);
  if (x >= rows.right) return -1;
  for (size_t i = 0; i < s->columns.size(); ++i) {
    int right = left + std::max(0, s->columns[i].width);
    if (x >= left && x < right) return static_cast<int>(i);
    left = right;
  }
  return -1;
}

// ---- notifications and texts ----

LRESULT notify(Window* w, NMHDR* header, UINT code) {
  header->hwndFrom = w->handle;
  header->idFrom = static_cast<UINT_PTR>(w->id);
  header->code = code;
  Window* parent = w->parent ? w->parent : w->owner;
  return parent ? SendMessageW(parent->handle, WM_NOTIFY, static_cast<WPARAM>(w->id),
                               reinterpret_cast<LPARAM>(header))
                : 0;
}

// Equal old and new states mean the message is not about a state change, as for a column click,
// and leave uChanged at 0. An item of -1 gets an lParam of 0.
void notifyItem(Window* w, UINT code, int item, int subItem, UINT newState, UINT oldState) {
  ListViewState* s = stateOf(w);
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.iSubItem = subItem;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = newState != oldState ? LVIF_STATE : 0;
  nm.lParam = validItem(s, item) ? s->items[item].data : 0;
  notify(w, &nm.hdr, code);
}

// A cell's text; callback texts are asked of the owner into buffer, or it hands its own string.
std::u16string cellText(Window* w, int item, int subItem) {
  ListViewState* s = stateOf(w);
  // An item or sub-item out of range gives empty text and sends the owner nothing.
  if (!validItem(s, item) || subItem < 0) return {};
  const auto& cells = s->items[item].cells;
  if (subItem >= static_cast<int>(cells.size())) return {};
  if (!cells[subItem].callback) return cells[subItem].text;
  WCHAR buffer[kTextBufferSize];
  // An owner that ignores the request leaves the buffer as it is, and the cell then reads as
  // empty.
  buffer[0] = 0;
  NMLVDISPINFOW info{};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = item;
  info.item.iSubItem = subItem;
  info.item.pszText = buffer;
  info.item.cchTextMax = kTextBufferSize;
  info.item.lParam = s->items[item].data;
  notify(w, &info.hdr, LVN_GETDISPINFOW);
  // The owner may have pointed pszText at a string of its own. That string is copied before
  // returning, so it has to outlive only the notification. A null pointer or the callback marker
  // as an answer counts as empty.
  LPWSTR text = info.item.pszText;
  if (!text || text == LPSTR_TEXTCALLBACKW) return {};
  if (text == buffer) {
    buffer[kTextBufferSize - 1] = 0;  // a careless owner cannot run us past the buffer
  }
  return std::u16string(text);
}

// ---- selection and scrolling ----

void select(Window* w, int item) {
  ListViewState* s = stateOf(w);
  if (!validItem(s, item)) item = -1;
  // Selecting the current row again sends no notification.
  if (item == s->rows.selection) return;
  HWND self = w->handle;
  int old = s->rows.selection;
  // The item bits and the selected row are all updated before the parent hears anything, so a
  // handler that queries the list sees the new selection.
  if (validItem(s, old)) s->items[old].state &= ~(LVIS_SELECTED | LVIS_FOCUSED);
  setSelectedRow(s->rows, item);
  if (item >= 0) s->items[item].state |= LVIS_SELECTED | LVIS_FOCUSED;
  // Moving from row 2 to row 5 sends two messages: row 2 losing both states, then row 5 gaining
  // them. From no selection only the second is sent, and deselecting sends only the first.
  if (old >= 0) notifyItem(w, LVN_ITEMCHANGED, old, 0, 0, LVIS_SELECTED | LVIS_FOCUSED);
  // The first message may have destroyed the window or selected something else; announcing item
  // then would report a state it no longer has.
  if (Window* still = windowFromHandle(self); still && item >= 0 && stateOf(still)->rows.selection == item)
    notifyItem(still, LVN_ITEMCHANGED, item, 0, LVIS_SELECTED | LVIS_FOCUSED, 0);
}

// LVM_SETITEMSTATE: selecting or focusing a row selects it (the only one); clearing either
// deselects it. For all rows (-1) only clearing means anything.
LRESULT setItemState(Window* w, ListViewState* s, int index, const LVITEMW* in) {
  if (!in || (index != -1 && !validItem(s, index))) return FALSE;
  UINT mask = in->stateMask & (LVIS_SELECTED | LVIS_FOCUSED);
  // A request about other state bits succeeds without changing anything.
  if (!mask) return TRUE;
  // One set bit among the masked ones is enough: with both bits in stateMask and only LVIS_FOCUSED
  // in state, the row is selected.
  bool on = (in->state & mask) != 0;
  if (on && index == -1) return FALSE;
  if (on)
    select(w, index);
  else if (index == -1 || index == s->rows.selection)
    select(w, -1);
  return TRUE;
}

// LVM_GETNEXTITEM: the first row after start (-1: from the first) in every state flags asks for.
LRESULT nextItem(const ListViewState* s, int start, UINT flags) {
  // Other flags are dropped. With neither state asked for, wanted is 0 and every row matches, so
  // the call simply steps to the row after start, giving -1 after the last.
  UINT wanted = flags & (LVNI_SELECTED | LVNI_FOCUSED);
  if (start >= itemCount(s)) return -1;
  for (int i = start < 0 ? 0 : start + 1; i < itemCount(s); ++i)
    if ((s->items[i].state & wanted) == wanted) return i;
  return -1;
}

void moveSelection(Window* w, int item) {
  if (!validItem(stateOf(w), item)) return;
  // select notifies the parent, which may destroy the window, so the row is scrolled into view
  // only if the handle still leads to one.
  HWND self = w->handle;
  select(w, item);
  if (Window* still = windowFromHandle(self)) showRow(stateOf(still)->rows, item);
}

// ---- items and columns ----

std::u16string textOf(LPCWSTR text) {
  // The callback marker and small integers passed as pointers are not addresses of text; reading
  // them as strings would go through a bad address, so they give empty text.
  return (text && text != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(text)) ? std::u16string(text)
                                                                        : std::u16string();
}

// subItem must not be negative; the callers check that. Cells grow on demand: setting sub-item 3
// of an item with one cell makes four, with 1 and 2 empty.
void setCell(ListViewItem& item, int subItem, LPCWSTR text) {
  if (static_cast<int>(item.cells.size()) <= subItem) item.cells.resize(subItem + 1);
  item.cells[subItem].callback = text == LPSTR_TEXTCALLBACKW;
  item.cells[subItem].text = textOf(text);
}

LRESULT insertColumn(Window* w, ListViewState* s, int index, const LVCOLUMNW* c) {
  if (!c || index < 0 || index > static_cast<int>(s->columns.size())) return -1;
  ListViewColumn column;
  if (c->mask & LVCF_FMT) column.fmt = c->fmt;
  if (c->mask & LVCF_WIDTH) column.width = std::max(0, c->cx);
  if (c->mask & LVCF_TEXT) column.text = textOf(c->pszText);
  // Without LVCF_SUBITEM the column takes the cell of its insertion position, and columns already
  // there keep theirs. Two columns inserted at 0 this way both show cell 0.
  column.subItem = (c->mask & LVCF_SUBITEM) ? std::max(0, c->iSubItem) : index;
  s->columns.insert(s->columns.begin() + index, std::move(column));
  invalidate(w);
  return index;
}

LRESULT insertItem(Window* w, ListViewState* s, const LVITEMW* in) {
  if (!in || in->iItem < 0 || in->iSubItem != 0) return -1;
  int index = std::min(in->iItem, itemCount(s));  // past the end appends
  ListViewItem item;
  setCell(item, 0, (in->mask & LVIF_TEXT) ? in->pszText : nullptr);
  if (in->mask & LVIF_PARAM) item.data = in->lParam;
  // The bit has to be set in both state and stateMask. LVIS_FOCUSED alone does not select a new
  // item, unlike in setItemState.
  bool selectIt = (in->mask & LVIF_STATE) && (in->state & in->stateMask & LVIS_SELECTED);
  s->items.insert(s->items.begin() + index, std::move(item));
  // The row list has to count the new row before select can use its index. The item itself starts
  // with no state bits; select sets them. Its notifications may run owner code, so only the local
  // index is used afterwards.
  rowInserted(s->rows, index);
  if (selectIt) select(w, index);
  return index;
}

LRESULT deleteItem(ListViewState* s, int index) {
  if (!validItem(s, index)) return FALSE;
  s->items.erase(s->items.begin() + index);
  rowDeleted(s->rows, index);
  return TRUE;
}

// A stable merge sort that stays within its bounds whatever the comparison answers.
void mergeSort(std::vector<int>& order, const std::vector<LPARAM>& data, PFNLVCOMPARE compare, LPARAM param) {
  // Runs of 1, 2, 4 and so on are merged in pairs. With five rows, the pass for run 2 merges 0..1
  // with 2..3 and copies 4 alone, because mid and hi are cut to n.
  size_t n = order.size();
  std::vector<int> merged(n);
  for (size_t run = 1; run < n; run *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * run) {
      size_t mid = std::min(lo + run, n), hi = std::min(lo + 2 * run, n);
      size_t a = lo, b = mid, out = lo;
      // The right-hand row goes first only when it compares strictly less, so rows that compare
      // equal keep their order.
      while (a < mid && b < hi)
        merged[out++] = compare(data[order[b]], data[order[a]], param) < 0 ? order[b++] : order[a++];
      while (a < mid) merged[out++] = order[a++];
      while (b < hi) merged[out++] = order[b++];
    }
    order.swap(merged);
  }
}

LRESULT sortItems(Window* w, LPARAM param, PFNLVCOMPARE compare) {
  ListViewState* s = stateOf(w);
  if (!compare) return FALSE;
  HWND self = w->handle;
  size_t n = s->items.size();
  // The comparison gets copies of the items' data, and only row numbers are sorted. Whatever the
  // owner does to the items meanwhile, the sort itself reads none of them.
  std::vector<LPARAM> data(n);
  std::vector<int> order(n);
  for (size_t i = 0; i < n; ++i) {
    data[i] = s->items[i].data;
    order[i] = static_cast<int>(i);
  }
  mergeSort(order, data, compare, param);
  // The comparison is the owner's code: the list may have changed or gone meanwhile.
  w = windowFromHandle(self);
  s = stateOf(w);
  // An unchanged count guarantees that every number in order is still a valid index for the moves
  // below.
  if (!s || s->items.size() != n) return FALSE;
  std::vector<ListViewItem> sorted;
  sorted.reserve(n);
  for (int i : order) sorted.push_back(std::move(s->items[i]));
  s->items.swap(sorted);
  // The state bits moved along with their items, so the selected item's new row is found from
  // them. The same item stays selected, and select is not used, so no LVN_ITEMCHANGED is sent.
  s->rows.selection = -1;
  for (size_t i = 0; i < n; ++i)
    if (s->items[i].state & LVIS_SELECTED) s->rows.selection = static_cast<int>(i);
  invalidate(w);
  return TRUE;
}

LRESULT copyOut(const std::u16string& text, LPWSTR out, int max) {
  if (!out || max <= 0) return 0;
  // One place is kept for the terminator: "Hello" with max = 4 becomes "Hel" and returns 3. With
  // max = 1 only the terminator is written.
  int n = std::min(static_cast<int>(text.size()), max - 1);
  std::copy(text.begin(), text.begin() + n, out);
  out[n] = 0;
  return n;
}

LRESULT getItem(Window* w, LVITEMW* out) {
  ListViewState* s = stateOf(w);
  if (!out || !validItem(s, out->iItem)) return FALSE;
  const ListViewItem& item = s->items[out->iItem];
  // Data and state are read before the text, because cellText may run owner code that removes the
  // item and leaves the reference dangling.
  if (out->mask & LVIF_PARAM) out->lParam = item.data;
  if (out->mask & LVIF_STATE) out->state = item.state & out->stateMask;
  if (out->mask & LVIF_TEXT) copyOut(cellText(w, out->iItem, out->iSubItem), out->pszText, out->cchTextMax);
  return TRUE;
}

// ---- painting ----

UINT alignmentOf(int fmt) {
  // The low two bits of the format hold the alignment; masking keeps other format flags from
  // upsetting the choice.
  switch (fmt & 3) {
    case LVCFMT_RIGHT:
      return kAlignRight;
    case LVCFMT_CENTER:
      return kAlignCenter;
    default:
      return kAlignLeft;
  }
}

void paintHeader(HDC dc, Window* w, const ListViewState* s, HFONT font) {
  RECT rows = rowsRect(s->rows);
  // The header is the strip of headerHeight directly above the rows, as wide as they are, so it
  // moves with the placement made by layout.
  RECT header{rows.left, rows.top - headerHeight(w), rows.right, rows.top};
  ClipGuard clip(dc, header);
  int x = header.left;
  for (size_t i = 0; i < s->columns.size(); ++i) {
    const ListViewColumn& c = s->columns[i];
    RECT r{x, header.top, x + c.width, header.bottom};
    bool pressed = s->pressedColumn == static_cast<int>(i) && s->pressedOver;
    style::buttonFace(dc, r, pressed, false);
    RECT text{r.left + kCellPadding + (pressed ? 1 : 0), r.top + (pressed ? 1 : 0), r.right - kCellPadding,
              r.bottom};
    drawTextIn(dc, font, c.text, text, alignmentOf(c.fmt) | kVCenter | kEllipsis, style::kText);
    x = r.right;
  }
  // The space after the last column is filled with one blank button. It reaches 2 pixels past the
  // header, beyond the clip, so its right edge does not show.
  if (x < header.right)
    style::buttonFace(dc, RECT{x, header.top, header.right + 2, header.bottom}, false, false);
}

// One row's cells; callback texts are asked for as they are drawn. false when the owner's answer
// took the row away.
bool paintItem(HDC dc, HWND self, int item, const RECT& row) {
  Window* w = windowFromHandle(self);
  ListViewState* s = stateOf(w);
  HFONT font = fontOf(self);
  int total = 0;
  for (const ListViewColumn& col : s->columns) total += col.width;
  bool fullRow = (s->exStyle & LVS_EX_FULLROWSELECT) != 0;
  bool selected = item == s->rows.selection;
  // Without full-row selection the highlight covers only the first column, and only that cell
  // takes the highlight text colour. With it, the highlight spans the width of all columns.
  int first = s->columns.empty() ? 0 : s->columns[0].width;
  RECT highlight{row.left, row.top, row.left + (fullRow ? total : first), row.bottom};
  if (selected) fillRect(dc, highlight, s->focused ? style::kHighlight : style::kShadow);
  int x = row.left;
  for (size_t k = 0; k < s->columns.size(); ++k) {
    // A copy, because cellText may run owner code that inserts a column and moves the vector's
    // storage, while col.fmt is still needed afterwards.
    ListViewColumn col = s->columns[k];
    RECT cell{x + kCellPadding, row.top, x + col.width - kCellPadding, row.bottom};
    x += col.width;
    // Cells too narrow for text or wholly right of the row are skipped before cellText, so the
    // owner is not asked for texts that would not be drawn.
    if (cell.right <= cell.left || cell.left >= row.right) continue;
    bool marked = selected && (fullRow || k == 0);
    std::u16string text = cellText(w, item, col.subItem);
    // The owner answered a text request: the list may have changed or gone meanwhile.
    w = windowFromHandle(self);
    s = stateOf(w);
    if (!s || item >= itemCount(s)) return false;
    drawTextIn(dc, font, text, cell, alignmentOf(col.fmt) | kVCenter | kEllipsis,
               marked ? style::kHighlightText : style::kText);
  }
  if (selected && s->focused) style::focusRect(dc, highlight);
  return true;
}

void paint(Window* w) {
  HWND self = w->handle;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(self, &ps);
  ListViewState* s = stateOf(w);
  if (border(w)) style::sunkenEdge(dc, clientRect(w));
  paintHeader(dc, w, s, fontOf(self));
  paintRowList(dc, s->rows, ps.rcPaint, isEnabledTree(w),
               [self](HDC rowDc, int item, const RECT& row) { return paintItem(rowDc, self, item, row); });
  // Uses the saved handle, since drawing callback texts may have run owner code that destroyed the
  // window behind w.
  EndPaint(self, &ps);
}

// ---- input ----

POINT pointOf(LPARAM lParam) {
  // The halves are signed: while the mouse is captured the pointer can be left of or above the
  // window, and 0xFFFF must read as -1, not 65535.
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// NM_CLICK and NM_RCLICK: the row (or -1) and the column pressed, and where.
void notifyPress(Window* w, UINT code, int row, POINT p) {
  ListViewState* s = stateOf(w);
  NMITEMACTIVATE nm{};
  nm.iItem = row;
  // A press outside the columns reports sub-item 0.
  nm.iSubItem = std::max(0, columnAt(w, s, p.x));
  nm.ptAction = p;
  nm.lParam = validItem(s, row) ? s->items[row].data : 0;
  notify(w, &nm.hdr, code);
}

// Either button selects the row pressed, then tells the parent; only the left one takes the
// header and the scroll bar.
void buttonDown(Window* w, ListViewState* s, POINT p, bool right) {
  HWND self = w->handle;
  SetFocus(self);
  // A focus change runs other windows' code, which may have destroyed this one together with s.
  if (!windowFromHandle(self)) return;
  RECT rows = rowsRect(s->rows);
  if (right && !contains(rows, p)) return;
  if (!right && rowsBarMouse(s->rows, WM_LBUTTONDOWN, MAKELPARAM(p.x, p.y))) return;
  // Only the left button gets here, as a right press outside the rows has returned. The capture
  // lets a release outside the window still reach buttonUp; a press beyond the last column holds
  // nothing and takes no capture.
  if (p.y < rows.top) {
    s->pressedColumn = columnAt(w, s, p.x);
    s->pressedOver = true;
    if (s->pressedColumn >= 0) SetCapture(self);
    invalidate(w);
    return;
  }
  int row = rowAt(s->rows, p);
  // Without full-row selection only the first column takes the click.
  if (row >= 0 && !(s->exStyle & LVS_EX_FULLROWSELECT) && columnAt(w, s, p.x) != 0) row = -1;
  // A press that hits no row clears the selection, and the parent still gets its click with row
  // -1.
  select(w, row);
  if (Window* still = windowFromHandle(self)) notifyPress(still, right ? NM_RCLICK : NM_CLICK, row, p);
}

// Every key goes to the parent first (LVN_KEYDOWN), then moves the selection; the keys the list
// does not use go on to the default handling (the menu key asks for the context menu).
LRESULT keyDown(Window* w, WPARAM vk, LPARAM lParam) {
  HWND self = w->handle;
  NMLVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(vk);
  notify(w, &nm.hdr, LVN_KEYDOWN);
  // The parent may have deleted rows, or the list.
  w = windowFromHandle(self);
  ListViewState* s = stateOf(w);
  if (!s) return 0;
  // Worked out only after the parent has seen the key, from the selection and count as its handler
  // left them.
  int to = rowForKey(static_cast<UINT>(vk), s->rows.selection, itemCount(s), pageRows(s->rows));
  if (to < 0) return DefWindowProcW(self, WM_KEYDOWN, vk, lParam);
  moveSelection(w, to);
  return 0;
}

void buttonUp(Window* w, ListViewState* s, POINT p) {
  if (rowsBarMouse(s->rows, WM_LBUTTONUP, MAKELPARAM(p.x, p.y))) return;
  int column = s->pressedColumn;
  if (column < 0) return;
  // A click counts only when the release is on the header that was pressed. This is settled before
  // pressedColumn is reset below, and the notification comes last, because its handler may sort
  // the list or destroy the window.
  bool over = columnAt(w, s, p.x) == column && p.y >= border(w) && p.y < rowsRect(s->rows).top;
  s->pressedColumn = -1;
  if (GetCapture() == w->handle) ReleaseCapture();
  invalidate(w);
  if (over) notifyItem(w, LVN_COLUMNCLICK, -1, column, 0, 0);
}

LRESULT createListView(Window* w, ListViewState* s, const CREATESTRUCTW*) {
  // Places the rows and gives the row list its window before later messages use them.
  layout(w, s);
  return 0;
}

LRESULT handleListView(Window* w, ListViewState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->handle;
  // Goes through a signed type so that -1, meaning all rows or a search from the start, arrives as
  // -1.
  int index = static_cast<int>(static_cast<intptr_t>(wParam));
  switch (msg) {
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = s->exStyle;
      // A wParam of 0 means that every bit is replaced. Otherwise only the masked bits change: old
      // 5 with mask 4 and value 0 leaves 1.
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      s->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      invalidate(w);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->exStyle;
    case LVM_INSERTCOLUMNW:
      return insertColumn(w, s, index, reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_GETITEMCOUNT:
      return itemCount(s);
    case LVM_INSERTITEMW:
      return insertItem(w, s, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEMTEXTW: {
      auto* in = reinterpret_cast<const LVITEMW*>(lParam);
      // The limit of 255 also bounds how far setCell can grow an item, to 256 cells.
      if (!in || !validItem(s, index) || in->iSubItem < 0 || in->iSubItem > 255) return FALSE;
      setCell(s->items[index], in->iSubItem, in->pszText);
      invalidate(w);
      return TRUE;
    }
    case LVM_GETITEMTEXTW: {
      auto* out = reinterpret_cast<LVITEMW*>(lParam);
      if (!out) return 0;
      return copyOut(cellText(w, index, out->iSubItem), out->pszText, out->cchTextMax);
    }
    case LVM_GETITEMW:
      return getItem(w, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_DELETEITEM:
      return deleteItem(s, index);
    case LVM_DELETEALLITEMS:
      s->items.clear();
      setRowCount(s->rows, 0);
      return TRUE;
    case LVM_SORTITEMS:
      return sortItems(w, static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
    case LVM_GETTOPINDEX:
      return topRow(s->rows);
    case LVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      return rect && validItem(s, index) && shownRowRect(s->rows, index, *rect);
    }
    case LVM_ENSUREVISIBLE:
      if (!validItem(s, index)) return FALSE;
      showRow(s->rows, index);
      return TRUE;
    case LVM_GETNEXTITEM:
      return nextItem(s, index, static_cast<UINT>(lParam));
    case LVM_SETITEMSTATE:
      return setItemState(w, s, index, reinterpret_cast<const LVITEMW*>(lParam));
    case WM_SIZE:
    case WM_SETFONT:
      // The default handling goes first, because layout takes its heights from the window's font.
      if (msg == WM_SETFONT) DefWindowProcW(hwnd, msg, wParam, lParam);
      layout(w, s);
      return 0;
    case WM_GETDLGCODE:
      // Asks a dialog to leave the arrow keys and characters to the list instead of using them to
      // move between controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Focus decides the highlight's colour and the dotted rectangle, so both messages repaint.
      s->focused = msg == WM_SETFOCUS;
      invalidate(w);
      return 0;
    case WM_KEYDOWN:
      return keyDown(w, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      buttonDown(w, s, pointOf(lParam), msg == WM_RBUTTONDOWN);
      return 0;
    case WM_MOUSEMOVE: {
      POINT p = pointOf(lParam);
      rowsBarMouse(s->rows, msg, lParam);
      if (s->pressedColumn >= 0) {
        bool over = columnAt(w, s, p.x) == s->pressedColumn && p.y < rowsRect(s->rows).top && p.y >= 0;
        // Repaints only when the pointer crosses the pressed header's edge, not on each move.
        if (over != s->pressedOver) {
          s->pressedOver = over;
          invalidate(w);
        }
      }
      return 0;
    }
    case WM_LBUTTONUP:
      buttonUp(w, s, pointOf(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      rowsBarMouse(s->rows, msg, lParam);
      // Losing the capture cancels a header press, so a later release sends no LVN_COLUMNCLICK.
      s->pressedColumn = -1;
      invalidate(w);
      return 0;
    case WM_MOUSEWHEEL:
      return wheelRows(s->rows, wParam, lParam);
    case WM_ENABLE:
      invalidate(w);
      return 0;
    case WM_PAINT:
      paint(w);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

constexpr ControlProc<ListViewState> kListView{createListView, nullptr, handleListView};

LRESULT listViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return runControl(kListView, hwnd, msg, wParam, lParam);
}

}  // namespace

// Has to run before a window of class WC_LISTVIEWW can be created with this control behind it.
void registerListViewClass() {
  registerControlClass(WC_LISTVIEWW, listViewProc);
}

}  // namespace device
