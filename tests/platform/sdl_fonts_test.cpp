// Text on the SDL display: the dialog font's widths, cell heights, and that what is measured is
// what is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "tests/platform/sdl_test_helpers.h"

namespace device {
namespace {

using sdltest::makeDisplay;

// The smallest rectangle around every pixel of surface that differs from the background, in the
// surface's pixels; left is -1 when there is none.
RECT inkBox(SDL_Surface* surface, COLORREF background) {
  RECT box{-1, -1, -1, -1};
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x) {
      if (sdltest::surfacePixel(surface, x, y) == background) continue;
      if (box.left < 0) box = {x, y, x + 1, y + 1};
      box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
             std::max<LONG>(box.bottom, y + 1)};
    }
  return box;
}

DisplayFont* openFont(Display& display, const char16_t* face, int pixelHeight, int weight = FW_NORMAL) {
  FontRequest request;
  request.face = face;
  request.pixelHeight = pixelHeight;
  request.weight = weight;
  DisplayFont* font = display.openFont(request);
  EXPECT_NE(font, nullptr) << "no font for pixel height " << pixelHeight;
  return font;
}

class SdlFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    display = makeDisplay(false, 1, 400, 120);
    ASSERT_NE(display, nullptr);
  }
  DisplayFont* open(const char16_t* face, int pixelHeight, int weight = FW_NORMAL) {
    return openFont(*display, face, pixelHeight, weight);
  }
  std::string fileOf(DisplayFont* font) { return reinterpret_cast<SdlFont*>(font)->file; }
  std::unique_ptr<SdlDisplay> display;
};

// The dialog font (8 points at 96 pixels per inch: a 13-pixel cell) must fit the templates' label
// boxes, which were laid out for the device's own font.
TEST_F(SdlFonts, DialogFontFitsTheTemplatesLabels) {
  DisplayFont* font = open(u"MS Sans Serif", 13);
  ASSERT_NE(font, nullptr);
  int comments = display->textWidth(font, u"Comments");
  int temperature = display->textWidth(font, u"Track Temperature");
  std::cout << "dialog font " << fileOf(font) << ": \"Comments\" " << comments
            << " px, \"Track Temperature\" " << temperature << " px, average width "
            << display->fontMetrics(font).averageWidth << "\n";
  EXPECT_LE(comments, 55);
  EXPECT_LE(temperature, 94);
  EXPECT_GT(comments, 40);  // a real font, not an empty measure
  EXPECT_EQ(display->fontMetrics(font).height, 13);
}

TEST_F(SdlFonts, DeviceFamiliesAreServedByNarrowInstalledFonts) {
  std::string sans = fileOf(open(u"Tahoma", 13));
  EXPECT_TRUE(sans.find("LiberationSans") != std::string::npos ||
              sans.find("DejaVuSansCondensed") != std::string::npos)
      << sans;
  std::string dialog = fileOf(open(u"ms sans serif", 13));
  EXPECT_EQ(dialog, sans);
  std::string mono = fileOf(open(u"Courier New", 13));
  EXPECT_NE(mono.find("Mono"), std::string::npos) << mono;

  DisplayFont* courier = open(u"Courier New", 16);
  EXPECT_EQ(display->textWidth(courier, u"iiii"), display->textWidth(courier, u"MMMM"));
  std::string bold = fileOf(open(u"Tahoma", 13, FW_BOLD));
  EXPECT_NE(bold, sans);  // the bold face itself, not an emboldened regular one
}

TEST_F(SdlFonts, CellHeightIsThePixelHeightAsked) {
  for (int height : {10, 13, 16, 20, 27, 40, 64}) {
    DisplayFont* font = open(u"Tahoma", height);
    ASSERT_NE(font, nullptr);
    FontMetrics metrics = display->fontMetrics(font);
    EXPECT_NEAR(metrics.height, height, 1) << height;
    EXPECT_EQ(metrics.ascent + metrics.descent, metrics.height) << height;
  }
}

TEST_F(SdlFonts, SameRequestGivesTheSameFontAndBoldIsWider) {
  DisplayFont* regular = open(u"Tahoma", 20);
  EXPECT_EQ(open(u"Tahoma", 20), regular);
  DisplayFont* bold = open(u"Tahoma", 20, FW_BOLD);
  EXPECT_NE(bold, regular);
  EXPECT_GT(display->textWidth(bold, u"Comments"), display->textWidth(regular, u"Comments"));
}

TEST_F(SdlFonts, DrawnTextSpansItsMeasuredWidth) {
  struct Case {
    const char16_t* text;
    int pixelHeight;
    int weight;
  };
  const Case cases[] = {
      {u"Track Temperature", 13, FW_NORMAL}, {u"0:00:12.34", 40, FW_BOLD}, {u"HIMH", 27, FW_NORMAL}};
  for (const Case& c : cases) {
    DisplayFont* font = open(u"Tahoma", c.pixelHeight, c.weight);
    ASSERT_NE(font, nullptr);
    display->fillRect({0, 0, 400, 120}, RGB(0, 0, 0));
    const int x = 20;
    display->drawText(font, c.text, x, 10, RGB(255, 255, 255));
    RECT ink = inkBox(display->surface(), RGB(0, 0, 0));
    int width = display->textWidth(font, c.text);
    ASSERT_GE(ink.left, 0) << "nothing drawn";
    // Side bearings of these glyphs are below a pixel or two at these sizes.
    EXPECT_NEAR(ink.left, x, 2) << c.pixelHeight;
    EXPECT_NEAR(ink.right, x + width, 2) << c.pixelHeight;
  }
}

TEST_F(SdlFonts, TextIsDrawnInItsColourAndOnlyInsideTheClip) {
  DisplayFont* font = open(u"Tahoma", 40, FW_BOLD);
  display->fillRect({0, 0, 400, 120}, RGB(255, 255, 255));
  display->setClip({0, 0, 40, 120});
  display->drawText(font, u"MMMMMM", 10, 10, RGB(200, 0, 0));
  display->setClip({0, 0, 400, 120});
  int exact = 0, outside = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 400; ++x) {
      COLORREF p = display->pixelAt(x, y);
      if (p == RGB(200, 0, 0)) ++exact;
      if (x >= 40 && p != RGB(255, 255, 255)) ++outside;
    }
  EXPECT_GT(exact, 50);  // the stems are solid colour
  EXPECT_EQ(outside, 0);
}

TEST_F(SdlFonts, OddTextAndMissingFontsAreHarmless) {
  DisplayFont* font = open(u"Tahoma", 13);
  EXPECT_EQ(display->textWidth(font, u""), 0);
  std::u16string loneSurrogate(1, char16_t(0xD800));
  display->drawText(font, loneSurrogate, 5, 5, RGB(255, 255, 255));
  EXPECT_GT(display->textWidth(font, loneSurrogate), 0);  // drawn as a replacement mark
  EXPECT_EQ(display->textWidth(font, u"\U0001F600"), display->textWidth(font, u"\U0001F600"));
  EXPECT_EQ(display->textWidth(nullptr, u"abc"), 0);
  display->drawText(nullptr, u"abc", 0, 0, 0);
  EXPECT_EQ(display->fontMetrics(nullptr).height, 0);
  FontRequest silly;
  silly.face = u"No Such Face";
  silly.pixelHeight = 0;
  EXPECT_NE(display->openFont(silly), nullptr);  // falls back to the sans serif
}

// A character the device's families lack (a snowman, a Chinese name) is measured and drawn from a
// font fontconfig offers for it, glyph by glyph: never the missing-glyph box while a font has it.
TEST_F(SdlFonts, ACharacterTheFontLacksComesFromAFontThatHasIt) {
  DisplayFont* handle = open(u"Tahoma", 13);
  ASSERT_NE(handle, nullptr);
  auto* font = reinterpret_cast<SdlFont*>(handle);
  for (char32_t ch : {char32_t(0x2603), char32_t(0x4E2D)}) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << unsigned(ch));
    ASSERT_FALSE(TTF_GlyphIsProvided32(font->device.ttf, ch)) << "the dialog font has it itself";
    std::u16string text = u"A";
    text += char16_t(ch);
    int width = display->textWidth(handle, text);
    auto found = font->fallbacks.find(ch);
    ASSERT_NE(found, font->fallbacks.end());
    if (!found->second) {
      std::cout << "no installed font has U+" << std::hex << unsigned(ch) << std::dec << "\n";
      continue;  // scripts/install-deps.sh installs one for each
    }
    const SdlFont* fallback = found->second;
    EXPECT_NE(fallback->file, font->file);
    EXPECT_TRUE(TTF_GlyphIsProvided32(fallback->device.ttf, ch)) << fallback->file;
    int advance = 0;
    TTF_GlyphMetrics32(fallback->device.ttf, ch, nullptr, nullptr, nullptr, nullptr, &advance);
    EXPECT_EQ(width, display->textWidth(handle, u"A") + advance);
    display->setClip({0, 0, 400, 120});
    display->fillRect({0, 0, 400, 120}, RGB(255, 255, 255));
    display->drawText(handle, text, 10, 10, RGB(0, 0, 0));
    RECT ink = inkBox(display->surface(), RGB(255, 255, 255));
    EXPECT_GT(ink.right, 10 + display->textWidth(handle, u"A"));  // the second glyph has ink
  }
  EXPECT_EQ(font->fallbacks.count(U'A'), 0u);  // its own characters need no fallback
}

// Layouts see the same measures at every zoom, and the zoomed text covers the device text's box
// scaled, within a device pixel: it is only drawn sharper.
TEST(SdlFontsAtZoom, MeasureAsAtZoomOneAndDrawOnTheZoomedBox) {
  struct Case {
    const char16_t* text;
    int pixelHeight;
    int weight;
  };
  const Case cases[] = {{u"Track Temperature", 13, FW_NORMAL},
                        {u"0:00:12.34", 40, FW_NORMAL},
                        {u"Wg|AVA fi", 16, FW_BOLD},
                        {u"Lap 12", 27, FW_BOLD}};
  auto plain = makeDisplay(false, 1, 300, 80);
  ASSERT_NE(plain, nullptr);
  for (int zoom : {2, 3}) {
    auto zoomed = makeDisplay(false, zoom, 300, 80);
    ASSERT_NE(zoomed, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", " << c.pixelHeight << " px");
      DisplayFont* one = openFont(*plain, u"Tahoma", c.pixelHeight, c.weight);
      DisplayFont* many = openFont(*zoomed, u"Tahoma", c.pixelHeight, c.weight);
      ASSERT_TRUE(one && many);
      EXPECT_EQ(zoomed->textWidth(many, c.text), plain->textWidth(one, c.text));
      FontMetrics a = plain->fontMetrics(one), b = zoomed->fontMetrics(many);
      EXPECT_EQ(b.height, a.height);
      EXPECT_EQ(b.ascent, a.ascent);
      EXPECT_EQ(b.averageWidth, a.averageWidth);

      RECT boxes[2];
      int i = 0;
      for (SdlDisplay* display : {plain.get(), zoomed.get()}) {
        display->setClip({0, 0, 300, 80});
        display->fillRect({0, 0, 300, 80}, RGB(255, 255, 255));
        display->drawText(display == plain.get() ? one : many, c.text, 20, 10, RGB(0, 0, 0));
        boxes[i++] = inkBox(display->surface(), RGB(255, 255, 255));
      }
      ASSERT_GE(boxes[0].left, 0);
      EXPECT_NEAR(boxes[1].left, boxes[0].left * zoom, zoom);
      EXPECT_NEAR(boxes[1].right, boxes[0].right * zoom, zoom);
      EXPECT_NEAR(boxes[1].top, boxes[0].top * zoom, zoom);
      EXPECT_NEAR(boxes[1].bottom, boxes[0].bottom * zoom, zoom);
    }
  }
}

}  // namespace
}  // namespace device
