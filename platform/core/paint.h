// Drawing for the controls: a device context paints in a window's client coordinates, clipped to
// what is being repainted (device_context.cpp); text is measured and laid out in text_layout.cpp.
// Painting only reads a control's state; it never changes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/api.h"
#include "platform/display/display.h"

namespace device {

struct DeviceContext {
  POINT origin{};  // screen position of client 0,0
  RECT clip{};     // screen coordinates
  HFONT font = nullptr;
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF backColor = RGB(255, 255, 255);
  int backMode = OPAQUE;
  POINT position{};   // where LineTo starts, client coordinates
  int dashPhase = 0;  // how far into its pattern a styled pen is, so LineTo after LineTo continues it
};

// The live context of a handle from BeginPaint or GetDC; nullptr once it is ended or released,
// and for any other value.
DeviceContext* contextOf(HDC dc);
// The screen's own context, in screen coordinates and clipped to clip: the frames and captions of
// the windows are painted through it. One context for the whole run, its clip set by each call,
// as it is taken for every window painted.
HDC screenContext(const RECT& clip);

void fillRect(HDC dc, const RECT& r, COLORREF color);
void frameRect(HDC dc, const RECT& r, COLORREF color);
void drawHorizontalLine(HDC dc, int x1, int x2, int y, COLORREF color);
void drawVerticalLine(HDC dc, int x, int y1, int y2, COLORREF color);

// Text flags for drawTextIn. kEllipsis: a text wider than its box is cut at its end with "...".
constexpr UINT kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2, kVCenter = 4, kEllipsis = 8;
void drawTextAt(HDC dc, HFONT font, std::u16string_view text, int x, int top, COLORREF color);
void drawTextIn(HDC dc, HFONT font, std::u16string_view text, const RECT& r, UINT flags, COLORREF color);
int textWidth(HFONT font, std::u16string_view text);
// The longest start of text that fits maxWidth with "..." after it.
std::u16string cutWithEllipsis(HFONT font, std::u16string_view text, int maxWidth);
// A text with its & marker shown as an underline under the mnemonic ("&&" shows one &).
void drawMnemonicText(HDC dc, HFONT font, const std::u16string& text, int x, int y, COLORREF color);
// The text in lines no wider than maxWidth: broken at line breaks, then greedily at spaces; a word
// wider than the whole line is cut where it must be.
std::vector<std::u16string> wrapText(std::u16string_view text, HFONT font, int maxWidth);
// Where drawTextIn starts a text of width textWidth in r.
int textLeftIn(const RECT& r, int textWidth, UINT flags);
FontMetrics fontMetrics(HFONT font);
// Pushes a narrower clip (client coordinates) for the lifetime of the guard.
struct ClipGuard {
  ClipGuard(HDC dc, const RECT& clientClip);
  ~ClipGuard();
  HDC dc;  // looked up again at the end: drawing in between may have released it
  RECT saved;
};

void drawBitmap(HDC dc, HBITMAP bitmap, int x, int y);
SIZE bitmapSize(HBITMAP bitmap);
// Draws image index of a horizontal strip of images imageWidth wide.
void drawBitmapPart(HDC dc, HBITMAP bitmap, int index, int imageWidth, int x, int y);

// The device's fonts: the dialog font (8-point "MS Sans Serif") and the font a window uses.
HFONT defaultGuiFont();
HFONT fontOf(HWND hwnd);  // WM_SETFONT's font, or the dialog font
DisplayFont* resolveFont(HFONT font);
DisplayImage* resolveImage(HANDLE bitmapOrIcon);

}  // namespace device

namespace device {
// A font of the platform's own windows, made once per face, height and weight and kept.
HFONT deviceFont(const char16_t* face, LONG height, LONG weight);
// The colour of a brush; false for a hollow one and for anything that is no brush.
bool brushColor(HBRUSH brush, COLORREF* color);
}  // namespace device
