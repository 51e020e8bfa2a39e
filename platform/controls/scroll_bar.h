// The one vertical scroll bar of the controls, drawn by the row list inside the client area of the
// list box, the combo box's drop-down and the list view: arrows, a track and a thumb that can be
// dragged. Positions count rows: pos runs from 0 to total - page.
#pragma once

#include "platform/api.h"

namespace device {

enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollBar {
  RECT rect{};    // client coordinates of the bar
  int total = 0;  // rows in all
  int page = 1;   // rows that fit in the view
  int pos = 0;    // first row shown
  ScrollPart pressed = ScrollPart::None;
  int dragOffset = 0;  // where in the thumb the pointer took hold of it
};

constexpr int kScrollBarWidth = 16;

int maxScrollPos(const ScrollBar& bar);
// pos kept within 0 .. maxScrollPos.
int clampScrollPos(const ScrollBar& bar, int pos);
RECT scrollThumbRect(const ScrollBar& bar);
ScrollPart scrollBarHit(const ScrollBar& bar, POINT p);
// A button press on the bar: remembers the part and returns the new position.
int scrollBarPress(ScrollBar& bar, POINT p);
// Pointer movement while the thumb is held: the position under the pointer.
int scrollBarDrag(const ScrollBar& bar, POINT p);
void scrollBarRelease(ScrollBar& bar);
void paintScrollBar(HDC dc, const ScrollBar& bar, bool enabled);

}  // namespace device
