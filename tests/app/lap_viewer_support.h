// What the lap viewer's tests share: the rows its list shows, read through the list as it would
// draw them; where a column header is on the screen; and a heap for the row texts that counts its
// blocks and can be made to refuse one.
#pragma once

#include <string>
#include <vector>

#include "app/lap_viewer.h"

namespace viewer_testing {

// The open viewer (the active window captioned "Lap Data"), else null; and its list.
HWND viewer();
HWND viewerList();

// Every item of the list in its order, as "racer lap split speed", the texts asked for as the list
// asks for them when it draws.
std::vector<std::u16string> listedRows(HWND list);
// One column of the listed rows.
std::vector<std::u16string> listedColumn(HWND list, int column);
// Whether every slot of the table is free: no text is held.
bool noTextsHeld();
// What the list's data holds for each item, in item order.
std::vector<const LapRow*> itemRows(HWND list);

// The middle of column's header, and of the shown row (0 the first row shown) in column, on the
// screen, for the dialog font: a 2-pixel border, a 19-pixel header and 17-pixel rows.
POINT headerPoint(HWND list, int column);
POINT rowPoint(HWND list, int shownRow, int column);
constexpr int kShownRows = 7;  // whole rows beside the scroll bar

// The heap of the row texts while a test runs: counts the blocks handed out and given back and
// refuses the refuseAt-th request (from 1; 0 refuses none).
struct CountingHeap {
  static void install();
  static void remove();
  static int live() { return handedOut - givenBack; }
  static inline int requests = 0;
  static inline int handedOut = 0;
  static inline int givenBack = 0;
  static inline int refuseAt = 0;
};

}  // namespace viewer_testing
