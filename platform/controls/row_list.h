// Rows of one height, as the list box, the combo box's drop-down list and the list view show them:
// how many there are, which are shown, the highlighted one, the scroll bar beside them, the keys
// and the wheel that move through them, hit-testing and the painting of the shown rows. A control
// keeps what its rows hold and paints each row through a callback; the row list says where.
#pragma once

#include <functional>
#include <string_view>

#include "platform/api.h"
#include "platform/controls/scroll_bar.h"

namespace device {

struct RowList {
  HWND window = nullptr;   // the window that shows the rows; repainted when they move
  RECT frame{};            // client rectangle of the rows and, down its right side, the bar
  int headerHeight = 0;    // room in the frame above the rows (the list view's column headers)
  int rowHeight = 1;       // every row is this high
  bool scrollable = true;  // false: never a scroll bar, only the keys and the wheel scroll
  int selection = -1;      // the highlighted row; -1 for none
  ScrollBar bar;           // bar.total rows in all; bar.pos the first row shown; bar.page whole rows
};

inline int rowCount(const RowList& list) {
  return list.bar.total;
}
inline int topRow(const RowList& list) {
  return list.bar.pos;
}
// Rows that fit whole; at least one, so a list lower than a row still moves row by row.
int pageRows(const RowList& list);
// Where the rows are drawn: the frame below the header, left of the bar when it is shown.
RECT rowsRect(const RowList& list);

// After the window's size, its font or the row height changed.
void placeRows(RowList& list, const RECT& frame, int headerHeight, int rowHeight);
// A new number of rows; a selection past the end is dropped and the view stays within the rows.
void setRowCount(RowList& list, int count);
// One row inserted before row at, or row at deleted: the selection stays on its row.
void rowInserted(RowList& list, int at);
void rowDeleted(RowList& list, int at);
// What becomes of a row number (or -1) when a row is inserted at, or deleted at.
int rowAfterInsert(int row, int at);
int rowAfterDelete(int row, int at);

// The first row shown, kept within the rows; true when the view moved.
bool scrollRowsTo(RowList& list, int top);
// Scrolls the least that shows row whole.
void showRow(RowList& list, int row);
// The highlight moves to row (-1, or out of range, for none); true when it changed.
bool setSelectedRow(RowList& list, int row);

// The row that a navigation key (Up, Down, Page Up, Page Down, Home, End) moves from to, among
// count rows, page rows at a time; -1 for any other key, or with no rows.
int rowForKey(UINT vk, int from, int count, int page);
// For a list without a selection: the navigation keys scroll. false for any other key.
bool scrollForKey(RowList& list, UINT vk);
// WM_MOUSEWHEEL: three rows a notch (at most a page). A wheel that cannot move the rows goes on
// through DefWindowProcW to the parent, so a page around a list scrolls once the list is at its end.
LRESULT wheelRows(RowList& list, WPARAM wParam, LPARAM lParam);

// The row under a client point, or -1.
int rowAt(const RowList& list, POINT p);
// Where a row is drawn, in the window's client coordinates; false when it is not shown.
bool shownRowRect(const RowList& list, int row, RECT& rect);

// The pointer on the scroll bar. A press on it answers true; a press on the thumb is held and
// dragged until the release, while the control keeps the mouse captured.
bool pressRowsBar(RowList& list, POINT p);
void dragRowsBar(RowList& list, POINT p);
// true when the bar was held.
bool releaseRowsBar(RowList& list);
// The same for a child control, which holds the mouse while its bar is pressed: WM_LBUTTONDOWN,
// WM_MOUSEMOVE, WM_LBUTTONUP and WM_CAPTURECHANGED. true when the message was the bar's.
bool rowsBarMouse(RowList& list, UINT msg, LPARAM lParam);

// Paints one shown row into rect (which may reach below the rows' area, clipped); false stops the
// painting, for a callback after which the list may be gone.
using PaintRow = std::function<bool(HDC dc, int row, const RECT& rect)>;
// The rows' area in the window colour, the scroll bar, then each shown row that meets dirty (client
// coordinates), clipped to the rows' area.
void paintRowList(HDC dc, const RowList& list, const RECT& dirty, bool enabled, const PaintRow& paintRow);

struct TextRowLook {
  HFONT font = nullptr;
  bool selected = false;
  bool focused = false;  // a dotted rectangle around a selected row
  bool enabled = true;
};
// A row of one text: the highlight when selected, the text left-aligned and centred in height.
void paintTextRow(HDC dc, const RECT& row, std::u16string_view text, const TextRowLook& look);

}  // namespace device
