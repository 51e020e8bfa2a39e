// MessageBoxW: a modal dialog built in memory, sized to its text (wrapped at spaces to at most
// three quarters of the screen's width), with an icon drawn here and one to two push buttons.
// It runs through DialogBoxIndirectParamW, so other windows' timers keep ticking meanwhile.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/dialog.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"
#include "platform/display/display.h"
#include "platform/resource_script.h"

namespace device {
namespace {

// Measures the message, builds a dialog template around it, and runs the dialog until a button
// ends it. MessageBoxW wraps the text and computes the client size, with every button still at
// 0,0. On WM_INITDIALOG messageBoxProc stores the layout's address in the dialog and arrange
// computes the final rectangles, which WM_PAINT then draws from. The layout lives in MessageBoxW's
// stack frame, which is valid throughout because the call is modal. Sizing and arranging must use
// the same font, margins and gaps, or the content will not fit the window.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonGap = 6;
constexpr short kButtonCx = 50, kButtonCy = 14;  // dialog units

struct MessageBoxLayout {
  std::vector<std::u16string> lines;
  UINT icon = 0;  // the MB_ICON... part of the type
  bool hasCancel = false;
  // Neither this nor hasCancel is set for a Yes/No box, which is how messageBoxProc knows to
  // ignore Escape there.
  bool okOnly = false;
  int buttons = 0;
  // Both rectangles stay empty until arrange fills them, in client coordinates.
  RECT iconRect{};
  RECT textRect{};
};

HFONT glyphFont() {
  return deviceFont(u"Tahoma", -17, FW_BOLD);
}

// Draws one horizontal strip per row, its half width taken from the circle equation: with radius
// 16, the row 8 from the centre has half = sqrt(256 - 64), cut to 13, so the strip is 27 pixels
// wide.
void disc(HDC dc, const RECT& r, COLORREF color) {
  int radius = width(r) / 2, cx = r.left + radius, cy = r.top + radius;
  for (int dy = -radius; dy <= radius; ++dy) {
    int half = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy)));
    fillRect(dc, RECT{cx - half, cy + dy, cx + half + 1, cy + dy + 1}, color);
  }
}

// Widens from the apex downwards, painting each row in the outline colour and then all but its end
// pixels in the fill. In a 32 by 32 rectangle row 16 has half = 8: 17 pixels of outline with 15 of
// fill over them. The narrow top rows and the last row stay solid outline, closing the tip and the
// base.
void triangle(HDC dc, const RECT& r, COLORREF fill, COLORREF outline) {
  int h = height(r), cx = (r.left + r.right) / 2;
  for (int y = 0; y < h; ++y) {
    int half = y * width(r) / (2 * h);
    fillRect(dc, RECT{cx - half, r.top + y, cx + half + 1, r.top + y + 1}, outline);
    if (half > 1 && y < h - 1) fillRect(dc, RECT{cx - half + 1, r.top + y, cx + half, r.top + y + 1}, fill);
  }
}

void paintIcon(HDC dc, UINT icon, const RECT& r) {
  const char16_t* glyph = nullptr;
  COLORREF ink = style::kLight;
  RECT glyphRect = r;
  switch (icon) {
    case MB_ICONINFORMATION:
      disc(dc, r, RGB(0, 0, 255));
      glyph = u"i";
      break;
    case MB_ICONQUESTION:
      disc(dc, r, RGB(0, 0, 255));
      glyph = u"?";
      break;
    case MB_ICONERROR:
      disc(dc, r, RGB(255, 0, 0));
      glyph = u"X";
      break;
    case MB_ICONEXCLAMATION:
      triangle(dc, r, RGB(255, 255, 0), style::kDarkShadow);
      glyph = u"!";
      ink = style::kDarkShadow;
      // The triangle is wider lower down, so the glyph is centred in a rectangle whose top is
      // lowered: 32 / 5 = 6 pixels, which moves the mark down by 3.
      glyphRect.top += height(r) / 5;
      break;
    default:
      return;
  }
  drawTextIn(dc, glyphFont(), glyph, glyphRect, kAlignCenter | kVCenter, ink);
}

MessageBoxLayout* layoutOf(HWND dialog) {
  DialogInfo* info = dialogInfo(dialog);
  return info ? reinterpret_cast<MessageBoxLayout*>(info->user) : nullptr;
}

// Puts the icon, the text and the buttons into the client area the template gave.
void arrange(HWND dialog, MessageBoxLayout* m) {
  HFONT font = defaultGuiFont();
  int lineHeight = fontMetrics(font).height;
  int textW = 0;
  for (const auto& line : m->lines) textW = std::max(textW, textWidth(font, line));
  int textH = static_cast<int>(m->lines.size()) * lineHeight;
  int x = kMargin;
  // The icon and the text are each centred vertically in the taller of the two. With an icon and
  // one 13-pixel line, the icon starts at 12 and the text at 12 + (32 - 13) / 2 = 21.
  int contentH = std::max(textH, m->icon ? kIconSize : 0);
  if (m->icon) {
    m->iconRect = RECT{x, kMargin + (contentH - kIconSize) / 2, x + kIconSize,
                       kMargin + (contentH - kIconSize) / 2 + kIconSize};
    x += kIconSize + kMargin;
  }
  int textTop = kMargin + (contentH - textH) / 2;
  m->textRect = RECT{x, textTop, x + textW, textTop + textH};
  RECT client{};
  GetClientRect(dialog, &client);
  // The template gives button sizes in dialog units; MapDialogRect turns them into this dialog's
  // pixels.
  RECT b{0, 0, kButtonCx, kButtonCy};
  MapDialogRect(dialog, &b);
  int bw = width(b), bh = height(b);
  int row = m->buttons * bw + (m->buttons - 1) * kButtonGap;
  int bx = (client.right - row) / 2, by = client.bottom - kMargin - bh;
  // Only the buttons that exist are found and placed, from left to right in this order, so OK
  // comes before Cancel and Yes before No.
  for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
    if (HWND button = GetDlgItem(dialog, id)) {
      MoveWindow(button, bx, by, bw, bh, TRUE);
      bx += bw + kButtonGap;
    }
  }
}

BOOL messageBoxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      // Stored for the later messages, which do not carry the pointer; layoutOf reads it back.
      if (DialogInfo* info = dialogInfo(dialog)) info->user = lParam;
      arrange(dialog, reinterpret_cast<MessageBoxLayout*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      MessageBoxLayout* m = layoutOf(dialog);
      int id = LOWORD(wParam);
      if (id == IDCANCEL && !m->hasCancel) {
        // Escape and the close box end an OK box as OK; a Yes/No box wants an answer.
        if (m->okOnly) EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDOK || id == IDCANCEL || id == IDYES || id == IDNO) EndDialog(dialog, id);
      return TRUE;
    }
    case WM_PAINT: {
      MessageBoxLayout* m = layoutOf(dialog);
      Window* w = windowFromHandle(dialog);
      if (!m || !w) return FALSE;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(dialog, &ps);
      fillRect(dc, clientRect(w), style::kFace);
      paintIcon(dc, m->icon, m->iconRect);
      HFONT font = defaultGuiFont();
      int lineHeight = fontMetrics(font).height;
      for (size_t i = 0; i < m->lines.size(); ++i)
        drawTextAt(dc, font, m->lines[i], m->textRect.left,
                   m->textRect.top + static_cast<int>(i) * lineHeight, style::kText);
      EndPaint(dialog, &ps);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Rounds up, for a non-negative a and a positive b. At 6 pixels per 4 units, 301 pixels are 1204 /
// 6, rounded up to 201 units, which map back to 301; rounding down to 200 would give 300 and lose
// a pixel.
int ceilDiv(int a, int b) {
  return (a + b - 1) / b;
}

}  // namespace
}  // namespace device

using namespace device;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  // A stale owner handle is dropped, so the message still appears, without an owner.
  if (owner && !IsWindow(owner)) owner = nullptr;
  MessageBoxLayout m;
  UINT buttons = type & MB_TYPEMASK;
  m.icon = type & MB_ICONMASK;
  // An icon value that paintIcon cannot draw becomes 0, so no space is reserved for it.
  if (m.icon != MB_ICONINFORMATION && m.icon != MB_ICONQUESTION && m.icon != MB_ICONERROR &&
      m.icon != MB_ICONEXCLAMATION)
    m.icon = 0;
  std::vector<DialogItem> items;
  // The first button is the default one, which Enter presses.
  DWORD first = WS_TABSTOP | BS_DEFPUSHBUTTON, other = WS_TABSTOP | BS_PUSHBUTTON;
  if (buttons == MB_YESNO) {
    items.push_back({u"BUTTON", u"Yes", IDYES, 0, 0, kButtonCx, kButtonCy, first});
    items.push_back({u"BUTTON", u"No", IDNO, 0, 0, kButtonCx, kButtonCy, other});
  } else if (buttons == MB_OKCANCEL) {
    items.push_back({u"BUTTON", u"OK", IDOK, 0, 0, kButtonCx, kButtonCy, first});
    items.push_back({u"BUTTON", u"Cancel", IDCANCEL, 0, 0, kButtonCx, kButtonCy, other});
    m.hasCancel = true;
  } else {
    items.push_back({u"BUTTON", u"OK", IDOK, 0, 0, kButtonCx, kButtonCy, first});
    m.okOnly = true;
  }
  m.buttons = static_cast<int>(items.size());

  HFONT font = defaultGuiFont();
  POINT base = dialogBaseUnits(8);
  int screenWidth = display().size().cx;
  // On a 640-pixel screen this leaves 480 - 24 = 456 pixels for the text, or 412 beside an icon;
  // the floor of 40 keeps a tiny screen from giving a useless or negative width.
  int maxText = std::max(40, screenWidth * 3 / 4 - 2 * kMargin - (m.icon ? kIconSize + kMargin : 0));
  // A null pointer or a resource number in place of a string is never read as text: the message
  // becomes empty, and the caption below becomes "Error".
  m.lines = wrapText(text && !IS_INTRESOURCE(text) ? std::u16string_view(text) : std::u16string_view(), font,
                     maxText);
  std::u16string title = caption && !IS_INTRESOURCE(caption) ? caption : u"Error";

  int textW = 0;
  for (const auto& line : m.lines) textW = std::max(textW, textWidth(font, line));
  int textH = static_cast<int>(m.lines.size()) * fontMetrics(font).height;
  int buttonW = kButtonCx * base.x / 4, buttonH = kButtonCy * base.y / 8;
  int contentW = (m.icon ? kIconSize + kMargin : 0) + textW;
  int contentH = std::max(textH, m.icon ? kIconSize : 0);
  int captionW = textWidth(font, title) + kCaptionHeight + 16;
  // The widest of the content, the button row and the caption decides, and the result is then held
  // to the screen's width less 8.
  int clientW = std::max(
      {contentW + 2 * kMargin, m.buttons * buttonW + (m.buttons - 1) * kButtonGap + 2 * kMargin, captionW});
  clientW = std::min(clientW, screenWidth - 8);
  // Three margins: above the content, between it and the buttons, and below the buttons, where
  // arrange measures up from the client's bottom edge.
  int clientH = kMargin + contentH + kMargin + buttonH + kMargin;

  // The template only points at the title and the items, so both must outlive the dialog call
  // below.
  DialogTemplate tmpl{};
  tmpl.header.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  tmpl.header.cdit = static_cast<WORD>(items.size());
  tmpl.header.cx = static_cast<short>(ceilDiv(clientW * 4, base.x));
  tmpl.header.cy = static_cast<short>(ceilDiv(clientH * 8, base.y));
  tmpl.caption = title.c_str();
  tmpl.pointSize = 8;
  tmpl.faceName = u"MS Sans Serif";
  tmpl.items = items.data();
  INT_PTR result =
      DialogBoxIndirectParamW(nullptr, &tmpl.header, owner, messageBoxProc, reinterpret_cast<LPARAM>(&m));
  // A negative result means the dialog could not run; callers get 0, MessageBoxW's failure value.
  return result < 0 ? 0 : static_cast<int>(result);
}
