/*
 * Paints the device's 3-D look out of filled rectangles and one-pixel lines, directly into the
 * device context it is given and with no state between calls. Most bevels come down to one helper
 * that draws a two-coloured outline; raised, sunken and etched looks differ only in the colours
 * passed and in whether a second outline follows one pixel further in. Window frames and button
 * faces build on the raised bevel. Right and bottom coordinates lie just outside a rectangle, so
 * its last pixel column is right - 1. Where fills and lines overlap, the later call wins, so the
 * drawing order matters.
 */
#include "platform/core/style.h"

#include <algorithm>

#include "platform/core/paint.h"
#include "platform/core/window.h"

namespace device::style {

// Nothing stops the sides from crossing: a rectangle narrower than 2 * n comes out with left
// beyond right.
RECT inset(const RECT& r, int n) {
  return RECT{r.left + n, r.top + n, r.right - n, r.bottom - n};
}

namespace {
// The top and left lines stop one pixel short and the other two are drawn last at full length, so
// the top right and bottom left corners take the bottomRight colour.
void edge(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  drawHorizontalLine(dc, r.left, r.right - 1, r.top, topLeft);
  drawVerticalLine(dc, r.left, r.top, r.bottom - 1, topLeft);
  drawHorizontalLine(dc, r.left, r.right, r.bottom - 1, bottomRight);
  drawVerticalLine(dc, r.right - 1, r.top, r.bottom, bottomRight);
}
}  // namespace

void windowFrame(HDC dc, const RECT& r, int frameWidth) {
  if (frameWidth > 1)
    raisedEdge(dc, r);
  else
    frameRect(dc, r, kDarkShadow);
}

void captionBar(HDC dc, const RECT& bar, std::u16string_view title) {
  fillRect(dc, bar, kCaption);
  const HFONT font = deviceFont(u"MS Sans Serif", -11, FW_BOLD);
  const int barHeight = height(bar);
  // Keeps a long title off the close box. With a bar 18 high ending at x = 200 the clip ends at
  // 180, while closeBoxRect starts the box at 184. The guard has to live until the text is drawn.
  ClipGuard clip(dc, RECT{bar.left + 4, bar.top, bar.right - barHeight - 2, bar.bottom});
  drawTextAt(dc, font, title, bar.left + 4, bar.top + (barHeight - fontMetrics(font).height) / 2,
             kCaptionText);
}

void closeBox(HDC dc, const RECT& box) {
  fillRect(dc, box, kFace);
  edge(dc, box, kLight, kDarkShadow);
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  // Each step puts a block two pixels wide on both diagonals, giving a cross eight pixels wide and
  // seven high. At d = -3 the blocks start at cx - 4, in rows cy - 3 and cy + 3.
  for (int d = -3; d <= 3; ++d) {
    fillRect(dc, RECT{cx + d - 1, cy + d, cx + d + 1, cy + d + 1}, kDarkShadow);
    fillRect(dc, RECT{cx + d - 1, cy - d, cx + d + 1, cy - d + 1}, kDarkShadow);
  }
}

void raisedEdge(HDC dc, const RECT& r) {
  edge(dc, r, kLight, kDarkShadow);
  edge(dc, inset(r, 1), kFace, kShadow);
}

void sunkenEdge(HDC dc, const RECT& r) {
  edge(dc, r, kShadow, kLight);
  edge(dc, inset(r, 1), kDarkShadow, kFace);
}

void thinSunkenEdge(HDC dc, const RECT& r) {
  edge(dc, r, kShadow, kLight);
}

// Two thin edges with swapped colours, one inside the other, read as a groove.
void etchedFrame(HDC dc, const RECT& r) {
  edge(dc, r, kShadow, kLight);
  edge(dc, inset(r, 1), kLight, kShadow);
}

void buttonFace(HDC dc, const RECT& r, bool pressed, bool isDefault) {
  RECT face = r;
  if (isDefault) {
    frameRect(dc, face, kDarkShadow);
    face = inset(face, 1);
  }
  // The fill comes before the edge because the raised edge's inner ring lies on top of it. For a
  // default button, face has already shrunk by the black line.
  fillRect(dc, inset(face, 1), kFace);
  if (pressed) {
    frameRect(dc, face, kShadow);
  } else {
    raisedEdge(dc, face);
  }
}

// Every second pixel is set to kText, counting from the left and top. Drawing it again does not
// remove it, unlike the XOR of the Windows DrawFocusRect; the control has to repaint.
void focusRect(HDC dc, const RECT& r) {
  for (int x = r.left; x < r.right; x += 2) {
    fillRect(dc, RECT{x, r.top, x + 1, r.top + 1}, kText);
    fillRect(dc, RECT{x, r.bottom - 1, x + 1, r.bottom}, kText);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    fillRect(dc, RECT{r.left, y, r.left + 1, y + 1}, kText);
    fillRect(dc, RECT{r.right - 1, y, r.right, y + 1}, kText);
  }
}

// Seven columns, each three pixels high: three going down, then four going up. Centred on (10,
// 10), columns 7 to 9 start at rows 9, 10, 11 and columns 10 to 13 at rows 11, 10, 9, 8.
void checkMark(HDC dc, const RECT& r, COLORREF color) {
  int cx = (r.left + r.right) / 2 - 3, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 3; ++i) fillRect(dc, RECT{cx + i, cy + i - 1, cx + i + 1, cy + i + 2}, color);
  for (int i = 0; i < 4; ++i) fillRect(dc, RECT{cx + 3 + i, cy + 1 - i, cx + 4 + i, cy + 4 - i}, color);
}

// The triangle is size steps deep and 2 * size - 1 pixels wide at its base. A 15 by 15 box gives
// size 5, so the rows of an up arrow are 1, 3, 5, 7 and 9 pixels wide. Down and Right run the same
// widths backwards.
void arrow(HDC dc, const RECT& r, Arrow direction, COLORREF color) {
  int size = std::min(r.right - r.left, r.bottom - r.top) / 3;
  if (size < 2) size = 2;
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < size; ++i) {
    switch (direction) {
      case Arrow::Up:
        fillRect(dc, RECT{cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1}, color);
        break;
      case Arrow::Down:
        fillRect(dc,
                 RECT{cx - (size - 1 - i), cy - size / 2 + i, cx + (size - 1 - i) + 1, cy - size / 2 + i + 1},
                 color);
        break;
      case Arrow::Left:
        fillRect(dc, RECT{cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1}, color);
        break;
      case Arrow::Right:
        fillRect(dc,
                 RECT{cx - size / 2 + i, cy - (size - 1 - i), cx - size / 2 + i + 1, cy + (size - 1 - i) + 1},
                 color);
        break;
    }
  }
}

void tab(HDC dc, const RECT& r, bool selected) {
  RECT t = r;
  if (!selected) t.top += 2;
  fillRect(dc, RECT{t.left + 1, t.top + 1, t.right - 1, t.bottom}, kFace);
  drawHorizontalLine(dc, t.left + 2, t.right - 2, t.top, kLight);
  drawVerticalLine(dc, t.left, t.top + 2, t.bottom, kLight);
  // This one pixel rounds the corner: it joins the top line, which starts two pixels in, to the
  // left line, which starts two pixels down.
  fillRect(dc, RECT{t.left + 1, t.top + 1, t.left + 2, t.top + 2}, kLight);
  drawVerticalLine(dc, t.right - 2, t.top + 1, t.bottom, kShadow);
  drawVerticalLine(dc, t.right - 1, t.top + 2, t.bottom, kDarkShadow);
  if (!selected) drawHorizontalLine(dc, t.left, t.right, t.bottom - 1, kLight);
}

}  // namespace device::style
