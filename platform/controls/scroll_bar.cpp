/*
 * Works out where the arrows, the track and the thumb lie in bar.rect, and turns presses and drags
 * on them into row positions. The parts are derived anew from the bar's fields each time, so
 * painting and hit-testing agree without stored geometry. scrollBarPress and scrollBarDrag only
 * return a position; storing it in pos is the caller's part. A drag needs a press before it, which
 * records the held part and the grip on the thumb, and scrollBarRelease ends it.
 */
#include "platform/controls/scroll_bar.h"

#include <algorithm>

#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"

namespace device {
namespace {

constexpr int kMinThumb = 8;

int arrowSize(const ScrollBar& bar) {
  // The arrows are square until the bar is lower than two of them: 16 wide and 20 high gives 10
  // each and no track.
  return std::min(width(bar.rect), height(bar.rect) / 2);
}

RECT trackRect(const ScrollBar& bar) {
  int a = arrowSize(bar);
  return RECT{bar.rect.left, bar.rect.top + a, bar.rect.right, bar.rect.bottom - a};
}

int thumbLength(const ScrollBar& bar) {
  int track = height(trackRect(bar));
  if (bar.total <= 0) return track;
  // Multiplied in 64 bits, as track times page may exceed an int. A track of 200 showing 10 of 100
  // rows gives 20; with 1000 rows it gives 2, raised to the minimum of 8, though never beyond the
  // track.
  int length = static_cast<int>(static_cast<long long>(track) * std::max(1, bar.page) / bar.total);
  return std::min(track, std::max(kMinThumb, length));
}

// An arrow button, its face filled to the edges.
void paintArrowButton(HDC dc, const RECT& r, bool pressed, style::Arrow direction, COLORREF color) {
  fillRect(dc, r, style::kFace);
  style::buttonFace(dc, r, pressed, false);
  style::arrow(dc, style::inset(r, 2), direction, color);
}

}  // namespace

int maxScrollPos(const ScrollBar& bar) {
  return std::max(0, bar.total - std::max(1, bar.page));
}

int clampScrollPos(const ScrollBar& bar, int pos) {
  return std::max(0, std::min(pos, maxScrollPos(bar)));
}

RECT scrollThumbRect(const ScrollBar& bar) {
  RECT track = trackRect(bar);
  int length = thumbLength(bar);
  int room = height(track) - length;
  int maxPos = maxScrollPos(bar);
  // With 180 pixels of room, pos 45 of 90 puts the thumb 90 below the track's top. When all rows
  // fit, maxPos is 0 and must not divide.
  int top = track.top + (maxPos > 0 ? static_cast<int>(static_cast<long long>(room) * bar.pos / maxPos) : 0);
  return RECT{track.left, top, track.right, top + length};
}

ScrollPart scrollBarHit(const ScrollBar& bar, POINT p) {
  if (!contains(bar.rect, p)) return ScrollPart::None;
  int a = arrowSize(bar);
  if (p.y < bar.rect.top + a) return ScrollPart::LineUp;
  if (p.y >= bar.rect.bottom - a) return ScrollPart::LineDown;
  RECT thumb = scrollThumbRect(bar);
  if (p.y < thumb.top) return ScrollPart::PageUp;
  if (p.y >= thumb.bottom) return ScrollPart::PageDown;
  return ScrollPart::Thumb;
}

int scrollBarPress(ScrollBar& bar, POINT p) {
  bar.pressed = scrollBarHit(bar, p);
  int page = std::max(1, bar.page);
  switch (bar.pressed) {
    case ScrollPart::LineUp:
      return clampScrollPos(bar, bar.pos - 1);
    case ScrollPart::LineDown:
      return clampScrollPos(bar, bar.pos + 1);
    case ScrollPart::PageUp:
      return clampScrollPos(bar, bar.pos - page);
    case ScrollPart::PageDown:
      return clampScrollPos(bar, bar.pos + page);
    case ScrollPart::Thumb:
      // Without this grip the thumb's top would jump to the pointer at the first movement.
      bar.dragOffset = p.y - scrollThumbRect(bar).top;
      return bar.pos;
    case ScrollPart::None:
      return bar.pos;
  }
  return bar.pos;
}

int scrollBarDrag(const ScrollBar& bar, POINT p) {
  if (bar.pressed != ScrollPart::Thumb) return bar.pos;
  RECT track = trackRect(bar);
  int room = height(track) - thumbLength(bar);
  // A thumb that fills the track has nowhere to go, and room is the divisor below.
  if (room <= 0) return bar.pos;
  int offset = p.y - bar.dragOffset - track.top;
  // The reverse of scrollThumbRect, rounded to the nearest row by the added half: offset 47, a
  // last position of 90 and room 180 give 24, not 23.
  long long pos = (static_cast<long long>(offset) * maxScrollPos(bar) + room / 2) / room;
  return clampScrollPos(bar, static_cast<int>(std::max(-1LL, std::min(pos, 1LL << 30))));
}

void scrollBarRelease(ScrollBar& bar) {
  bar.pressed = ScrollPart::None;
}

void paintScrollBar(HDC dc, const ScrollBar& bar, bool enabled) {
  if (isEmpty(bar.rect)) return;
  int a = arrowSize(bar);
  fillRect(dc, trackRect(bar), RGB(224, 224, 224));
  RECT up{bar.rect.left, bar.rect.top, bar.rect.right, bar.rect.top + a};
  RECT down{bar.rect.left, bar.rect.bottom - a, bar.rect.right, bar.rect.bottom};
  bool canScroll = enabled && maxScrollPos(bar) > 0;
  COLORREF arrowColor = canScroll ? style::kText : style::kGrayText;
  paintArrowButton(dc, up, bar.pressed == ScrollPart::LineUp, style::Arrow::Up, arrowColor);
  paintArrowButton(dc, down, bar.pressed == ScrollPart::LineDown, style::Arrow::Down, arrowColor);
  if (canScroll) style::buttonFace(dc, scrollThumbRect(bar), false, false);
}

}  // namespace device
