// Pens and brushes: the stock ones and those the application makes. A made one lives until
// DeleteObject; its handle is never given out again, so a deleted one is found no more.
#pragma once

#include "platform/api.h"

namespace device {

struct Pen {
  int style = PS_SOLID;
  int width = 1;  // at least 1
  COLORREF color = 0;
};

struct Brush {
  COLORREF color = 0;
  bool hollow = false;  // NULL_BRUSH: fills nothing
};

// nullptr for anything that is no live pen or brush.
const Pen* penOf(HPEN pen);
const Brush* brushOf(HBRUSH brush);
// The stock pen or brush of a GetStockObject index; nullptr for other indices.
HGDIOBJ stockPenOrBrush(int index);
// Deletes a made pen or brush (stock ones stay); false when the object is neither.
bool deletePenOrBrush(HGDIOBJ object);

}  // namespace device
