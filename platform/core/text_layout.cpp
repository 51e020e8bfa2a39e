// Text layout for the controls: widths and metrics, alignment in a box, the cut with "...", the
// mnemonic's underline, and wrapping into lines.
#include <string>
#include <vector>

#include "platform/core/paint.h"
#include "platform/core/window.h"
#include "platform/display/display.h"

namespace device {

// Cut between whole code points.
std::u16string cutWithEllipsis(HFONT font, std::u16string_view text, int maxWidth) {
  // Goes from the longest prefix down, so the first that fits together with its dots is the
  // longest possible. If none fits, the bare dots come back even when they are wider than
  // maxWidth, so the caller must clip.
  for (size_t n = text.size(); n > 0; --n) {
    if (n < text.size() && text[n] >= 0xDC00 && text[n] <= 0xDFFF) continue;  // inside a surrogate pair
    std::u16string cut = std::u16string(text.substr(0, n)) + u"...";
    if (textWidth(font, cut) <= maxWidth) return cut;
  }
  return u"...";
}

// "&" is dropped and the character after it underlined; "&&" shows one "&", and an "&" at the very
// end is shown as it is. Only the first mnemonic gets a line: "Save &As" draws "Save As" with
// underline at index 5.
void drawMnemonicText(HDC dc, HFONT font, const std::u16string& text, int x, int y, COLORREF color) {
  std::u16string shown;
  int underline = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&' && underline < 0) underline = static_cast<int>(shown.size());
    }
    shown += text[i];
  }
  drawTextAt(dc, font, shown, x, y, color);
  if (underline < 0) return;
  int left = x + textWidth(font, std::u16string_view(shown).substr(0, underline));
  int right = left + textWidth(font, std::u16string_view(shown).substr(underline, 1));
  drawHorizontalLine(dc, left, right, y + fontMetrics(font).ascent + 1, color);
}

void drawTextIn(HDC dc, HFONT font, std::u16string_view text, const RECT& r, UINT flags, COLORREF color) {
  DeviceContext* c = contextOf(dc);
  if (!c || text.empty()) return;
  // Declared out here because text, a view, may point into it until the drawing at the end.
  std::u16string cut;
  if ((flags & kEllipsis) && textWidth(font, text) > width(r)) {
    // Cut at its end and shown from the box's left, whatever the alignment: never its start lost.
    cut = cutWithEllipsis(font, text, width(r));
    text = cut;
    flags &= ~(kAlignCenter | kAlignRight);
  }
  int x = textLeftIn(r, textWidth(font, text), flags);
  int y = r.top;
  // A font taller than the box makes y lie above r.top; the clip then trims it at both ends.
  if (flags & kVCenter) y = r.top + (height(r) - fontMetrics(font).height) / 2;
  ClipGuard guard(dc, r);
  drawTextAt(dc, font, text, x, y, color);
}

// Centring wins when both flags are set. A text 40 wide in a box 100 wide starting at 10 begins at
// 40; one wider than the box begins left of it, which is why drawTextIn clips.
int textLeftIn(const RECT& r, int textWidth, UINT flags) {
  if (flags & kAlignCenter) return r.left + (width(r) - textWidth) / 2;
  if (flags & kAlignRight) return r.right - textWidth;
  return r.left;
}

int textWidth(HFONT font, std::u16string_view text) {
  return display().textWidth(resolveFont(font), text);
}
FontMetrics fontMetrics(HFONT font) {
  return display().fontMetrics(resolveFont(font));
}

// Greedy wrapping at spaces; a word wider than the whole line is cut where it must be.
std::vector<std::u16string> wrapText(std::u16string_view text, HFONT font, int maxWidth) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  // The "<=" lets empty text give one empty line, and a trailing newline give an empty last one.
  // The loop still ends, because start becomes text.size() + 1 after the last paragraph.
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string paragraph(text.substr(start, end - start));
    if (!paragraph.empty() && paragraph.back() == u'\r') paragraph.pop_back();
    std::u16string line;
    size_t i = 0;
    while (i < paragraph.size()) {
      size_t space = paragraph.find(u' ', i);
      if (space == std::u16string::npos) space = paragraph.size();
      std::u16string word = paragraph.substr(i, space - i);
      // Steps over a single space, so a second one in a row yields an empty word. Within a line
      // this preserves double spaces; at the start of a line the empty word adds nothing and the
      // space is lost.
      i = space + 1;
      std::u16string candidate = line.empty() ? word : line + u' ' + word;
      if (textWidth(font, candidate) <= maxWidth) {
        line = candidate;
        continue;
      }
      if (!line.empty()) lines.push_back(line);
      line.clear();
      // Each piece takes at least one unit, so the loop ends even when maxWidth is 0. With room
      // for four equal characters, "ab cdefghij" becomes "ab", "cdef" and "ghij".
      while (!word.empty() && textWidth(font, word) > maxWidth) {
        size_t fit = 1;
        while (fit < word.size() && textWidth(font, word.substr(0, fit + 1)) <= maxWidth) ++fit;
        lines.push_back(word.substr(0, fit));
        word.erase(0, fit);
      }
      // The rest of a cut word opens the next line, and following words may still join it.
      line = word;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace device
