// Rows of text in a box: the list box's painting, shared with the combo box's drop-down list.
#pragma once

#include <span>
#include <string>

#include "platform/api.h"

namespace device {

// What a list of rows shows; painting reads it and changes nothing.
struct ListRows {
  std::span<const std::u16string> rows;
  int top = 0;         // the first row shown
  int selection = -1;  // the highlighted row; -1 for none
  int itemHeight = 13;
  HFONT font = nullptr;
  bool focused = false;  // a dotted rectangle around the selected row
  bool enabled = true;
};

constexpr int kScrollBarWidth = 13;

// Fills area (client coordinates) with the window colour and draws the rows from top on,
// clipped to area, so a row that does not fit shows only its upper part.
void paintListRows(HDC dc, const RECT& area, const ListRows& list);
// A vertical scroll bar filling bar: two arrow buttons and, when the rows do not all fit, a
// thumb for rows top .. top + visible of count.
void paintVerticalScrollBar(HDC dc, const RECT& bar, int top, int visible, int count);
// The row under a client point of area, or -1.
int listRowAt(const RECT& area, const ListRows& list, POINT p);

}  // namespace device
