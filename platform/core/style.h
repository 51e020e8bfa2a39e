// The style painter: the windows' frames, captions and close boxes, and the controls' bevels,
// faces, focus marks, check marks, arrows and tabs, so everything the device draws looks alike and
// the look can change in one place.
#pragma once

#include <string_view>

#include "platform/api.h"
#include "platform/core/paint.h"

namespace device::style {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kLight = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kDarkShadow = RGB(0, 0, 0);
constexpr COLORREF kCaption = RGB(0, 0, 128);
constexpr COLORREF kCaptionText = RGB(255, 255, 255);
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(0, 0, 128);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kTooltip = RGB(255, 255, 225);

enum class Arrow { Up, Down, Left, Right };

// A top-level window's frame around r: one dark line for a frame one pixel wide (WS_BORDER), else
// a raised edge two pixels wide.
void windowFrame(HDC dc, const RECT& r, int frameWidth);
// The caption bar with its title in the caption font, kept clear of the close box's place.
void captionBar(HDC dc, const RECT& bar, std::u16string_view title);
// The caption's close box: a raised square with a cross.
void closeBox(HDC dc, const RECT& box);

// A raised 3-D edge (buttons, command bar buttons) or a sunken one (edits, list boxes).
void raisedEdge(HDC dc, const RECT& r);
void sunkenEdge(HDC dc, const RECT& r);
// A one-pixel sunken line pair around a static with SS_SUNKEN, or an etched group box frame.
void thinSunkenEdge(HDC dc, const RECT& r);
void etchedFrame(HDC dc, const RECT& r);
// A push button's face: pressed buttons are sunken; the default button has a black outer line.
void buttonFace(HDC dc, const RECT& r, bool pressed, bool isDefault);
// A dotted focus rectangle.
void focusRect(HDC dc, const RECT& r);
void checkMark(HDC dc, const RECT& r, COLORREF color);
// A solid triangle arrow centred in r.
void arrow(HDC dc, const RECT& r, Arrow direction, COLORREF color);
// A property-sheet tab; the selected one is taller and joins the page below it.
void tab(HDC dc, const RECT& r, bool selected);
// The inside rectangle of r shrunk by n pixels on every side.
RECT inset(const RECT& r, int n);

}  // namespace device::style
