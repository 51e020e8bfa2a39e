/*
 * Turns sizes, row counts, keys, wheel turns and pointer positions into a first shown row and a
 * selection, both held in one RowList. The embedded scroll bar is also the model: its total and
 * pos are the row count and the top row, so list and bar cannot disagree. Changes of layout or
 * count end in placeBar, which recomputes the page, shows or hides the bar and clamps the
 * position. Later moves go through scrollRowsTo, which clamps again and repaints only when the
 * view moves. Hit-testing and painting read that state, so placeRows has to come first.
 */
#include "platform/controls/row_list.h"

#include <algorithm>

#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"

namespace device {
namespace {

constexpr int kWheelRows = 3;

void repaint(const RowList& list) {
  invalidate(windowFromHandle(list.window));
}

int rowsTop(const RowList& list) {
  // A header taller than the frame stops at its bottom edge, which leaves the rows an area of
  // height zero, not a negative one.
  return std::min<int>(list.frame.bottom, list.frame.top + std::max(0, list.headerHeight));
}

// The bar's place follows the number of rows: it shows only while they do not all fit.
void placeBar(RowList& list) {
  // The page comes first, as both the visibility test and the clamp use it. A frame 100 high
  // without a header holds 5 rows of 20; with 12 rows the last position is 7, so a pos of 9 left
  // from a longer list becomes 7.
  list.bar.page = pageRows(list);
  bool shown = list.scrollable && list.bar.total > list.bar.page;
  int left = std::max<int>(list.frame.left, list.frame.right - kScrollBarWidth);
  list.bar.rect = shown ? RECT{left, list.frame.top, list.frame.right, list.frame.bottom} : RECT{};
  list.bar.pos = clampScrollPos(list.bar, list.bar.pos);
  // A bar that vanishes while held would otherwise keep its pressed part, and rowsBarMouse would
  // go on claiming mouse moves.
  if (!shown) scrollBarRelease(list.bar);
}

}  // namespace

int pageRows(const RowList& list) {
  return std::max(1, (list.frame.bottom - rowsTop(list)) / std::max(1, list.rowHeight));
}

RECT rowsRect(const RowList& list) {
  int right = isEmpty(list.bar.rect) ? list.frame.right : list.bar.rect.left;
  return RECT{list.frame.left, rowsTop(list), std::max<int>(list.frame.left, right), list.frame.bottom};
}

void placeRows(RowList& list, const RECT& frame, int headerHeight, int rowHeight) {
  list.frame = frame;
  list.frame.right = std::max(frame.left, frame.right);
  list.frame.bottom = std::max(frame.top, frame.bottom);
  list.headerHeight = headerHeight;
  list.rowHeight = std::max(1, rowHeight);
  placeBar(list);
  repaint(list);
}

void setRowCount(RowList& list, int count) {
  list.bar.total = std::max(0, count);
  if (list.selection >= list.bar.total) list.selection = -1;
  placeBar(list);
  repaint(list);
}

int rowAfterInsert(int row, int at) {
  return row >= at ? row + 1 : row;
}

int rowAfterDelete(int row, int at) {
  if (row == at) return -1;
  return row > at ? row - 1 : row;
}

void rowInserted(RowList& list, int at) {
  list.selection = rowAfterInsert(list.selection, at);
  setRowCount(list, rowCount(list) + 1);
}

void rowDeleted(RowList& list, int at) {
  // The selection shifts before the count drops. With row 4 of 5 selected, deleting row 2 makes it
  // 3, which fits in 4 rows; the other way round setRowCount would discard it.
  list.selection = rowAfterDelete(list.selection, at);
  setRowCount(list, rowCount(list) - 1);
}

bool scrollRowsTo(RowList& list, int top) {
  top = clampScrollPos(list.bar, top);
  // Compared after clamping, so a request beyond an end answers false once the view is there;
  // wheelRows relies on this to pass the wheel on.
  if (top == list.bar.pos) return false;
  list.bar.pos = top;
  repaint(list);
  return true;
}

void showRow(RowList& list, int row) {
  if (row < 0) return;
  int page = pageRows(list);
  // With rows 4 to 8 shown, row 10 gives a top of 10 - 5 + 1 = 6 and becomes the last whole row,
  // while row 2 becomes the top one.
  if (row < topRow(list))
    scrollRowsTo(list, row);
  else if (row >= topRow(list) + page)
    scrollRowsTo(list, row - page + 1);
}

bool setSelectedRow(RowList& list, int row) {
  if (row < 0 || row >= rowCount(list)) row = -1;
  if (row == list.selection) return false;
  list.selection = row;
  repaint(list);
  return true;
}

int rowForKey(UINT vk, int from, int count, int page) {
  if (count <= 0) return -1;
  // Each key may overshoot, as the clamp at the end brings it back: Page Down from row 8 of 10 by
  // a page of 5 gives 13, then 9. From -1, Up and Down both land on row 0.
  int to = from;
  switch (vk) {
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
      to = count - 1;
      break;
    default:
      return -1;
  }
  return std::clamp(to, 0, count - 1);
}

bool scrollForKey(RowList& list, UINT vk) {
  // The first rows that can be shown are the rows to move between.
  int top = rowForKey(vk, topRow(list), maxScrollPos(list.bar) + 1, pageRows(list));
  // The count passed is at least 1, so a negative result can only mean a key that does not
  // navigate. A navigation key at the end of its range still answers true.
  if (top < 0) return false;
  scrollRowsTo(list, top);
  return true;
}

LRESULT wheelRows(RowList& list, WPARAM wParam, LPARAM lParam) {
  int delta = static_cast<short>(HIWORD(wParam));
  int notches = delta / WHEEL_DELTA;
  // A turn smaller than a notch still counts as one: a delta of 40 divides to 0 and becomes 1.
  if (notches == 0 && delta != 0) notches = delta > 0 ? 1 : -1;
  int step = std::min(kWheelRows, pageRows(list));
  if (notches != 0 && scrollRowsTo(list, topRow(list) - notches * step)) return 0;
  return DefWindowProcW(list.window, WM_MOUSEWHEEL, wParam, lParam);
}

int rowAt(const RowList& list, POINT p) {
  RECT rows = rowsRect(list);
  if (!contains(rows, p)) return -1;
  int row = topRow(list) + (p.y - rows.top) / std::max(1, list.rowHeight);
  return row < rowCount(list) ? row : -1;
}

bool shownRowRect(const RowList& list, int row, RECT& rect) {
  RECT rows = rowsRect(list);
  const int top = rows.top + (row - topRow(list)) * list.rowHeight;
  if (row < 0 || row >= rowCount(list) || row < topRow(list) || top >= rows.bottom) return false;
  rect = RECT{rows.left, top, rows.right, std::min(top + list.rowHeight, rows.bottom)};
  return true;
}

bool pressRowsBar(RowList& list, POINT p) {
  if (!contains(list.bar.rect, p)) return false;
  // At an end of the range scrollRowsTo changes and repaints nothing, so the repaint after it does
  // not depend on its answer.
  scrollRowsTo(list, scrollBarPress(list.bar, p));
  repaint(list);  // the pressed part looks pressed
  return true;
}

void dragRowsBar(RowList& list, POINT p) {
  if (list.bar.pressed == ScrollPart::Thumb) scrollRowsTo(list, scrollBarDrag(list.bar, p));
}

bool releaseRowsBar(RowList& list) {
  if (list.bar.pressed == ScrollPart::None) return false;
  scrollBarRelease(list.bar);
  repaint(list);
  return true;
}

bool rowsBarMouse(RowList& list, UINT msg, LPARAM lParam) {
  // Read as signed: with the mouse captured, the pointer may be left of or above the window.
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (msg) {
    case WM_LBUTTONDOWN:
      if (!pressRowsBar(list, p)) return false;
      SetCapture(list.window);
      return true;
    case WM_MOUSEMOVE:
      dragRowsBar(list, p);
      return list.bar.pressed != ScrollPart::None;
    case WM_LBUTTONUP:
      if (!releaseRowsBar(list)) return false;
      // The part is already released here, so the WM_CAPTURECHANGED that ReleaseCapture brings
      // finds nothing held.
      if (GetCapture() == list.window) ReleaseCapture();
      return true;
    case WM_CAPTURECHANGED:
      return releaseRowsBar(list);
    default:
      return false;
  }
}

void paintRowList(HDC dc, const RowList& list, const RECT& dirty, bool enabled, const PaintRow& paintRow) {
  RECT rows = rowsRect(list);
  fillRect(dc, rows, style::kWindow);
  // Painted before the clip is set, as the bar lies outside the rows' area.
  paintScrollBar(dc, list.bar, enabled);
  // Copies: the callback may change the list, or end it and return false.
  int first = topRow(list), count = rowCount(list), h = std::max(1, list.rowHeight);
  ClipGuard clip(dc, rows);
  for (int i = first, y = rows.top; i < count && y < rows.bottom; ++i, y += h) {
    if (y + h <= dirty.top || y >= dirty.bottom) continue;
    if (!paintRow(dc, i, RECT{rows.left, y, rows.right, y + h})) return;
  }
}

void paintTextRow(HDC dc, const RECT& row, std::u16string_view text, const TextRowLook& look) {
  // Disabled outranks selected: such a row keeps its highlight but has grey text.
  COLORREF color = !look.enabled ? style::kGrayText : look.selected ? style::kHighlightText : style::kText;
  if (look.selected) fillRect(dc, row, style::kHighlight);
  drawTextIn(dc, look.font, text, RECT{row.left + 2, row.top, row.right - 1, row.bottom},
             kAlignLeft | kVCenter, color);
  if (look.selected && look.focused) style::focusRect(dc, row);
}

}  // namespace device
