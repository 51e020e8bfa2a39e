// Statics: text placement, borders, the running-time display's repainting, bitmaps, clicks and the
// colours a parent gives.
#include "platform/core/resources.h"
#include "platform/core/style.h"
#include "platform/resource_script.h"
#include "tests/platform/controls_test_support.h"

using controls_test::screenRectOf;

namespace {

// The smallest PNG the headless display needs: signature, then an IHDR chunk with the size.
#define TEST_PNG(w, h)                                                                                       \
  {                                                                                                          \
    0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, w, 0, 0, 0, h, 8, \
        6, 0, 0, 0                                                                                           \
  }
// TEST_PNG writes each size into the lowest byte of a four-byte, high-byte-first field, so a width
// or height above 255 won't fit. Using 31 and 17, two different numbers, makes a swap of width and
// height show up in the test.
const unsigned char kWidePng[] = TEST_PNG(31, 17);
const unsigned char kSmallPng[] = TEST_PNG(8, 9);
constexpr WORD kWideId = 0x7A51, kSmallId = 0x7A52;
// Each entry pairs an id with its bytes and takes the length from sizeof, which works because the
// PNGs are arrays and not pointers.
const device::ImageResource kImages[] = {
    {kWideId, device::ImageKind::Bitmap, kWidePng, sizeof kWidePng},
    {kSmallId, device::ImageKind::Bitmap, kSmallPng, sizeof kSmallPng},
};
// The closing 2 is the entry count of kImages, so an image added there needs this number raised
// too. The table has static storage, so its address stays good after the test that registers it
// returns.
const device::ResourceTable kTable{nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, kImages, 2};

class StaticTest : public controls_test::ControlsTest {
 protected:
  // The fixed box of 100 by 20 at (10, 10) is what the expected offsets and the click position in
  // the tests below are worked out from.
  HWND makeStatic(DWORD style, LPCWSTR text, int id = 2000) {
    return child(u"STATIC", text, style, 10, 10, 100, 20, id);
  }

  // A negative lfHeight asks for the height of the characters without the leading above them, so
  // the line itself comes out taller than 40. The copy of the face name includes its closing zero.
  // The caller owns the font and deletes it.
  HFONT runningTimeFont() {
    LOGFONTW lf{};
    lf.lfHeight = -40;
    lf.lfWeight = FW_NORMAL;
    const char16_t face[] = u"Tahoma";
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
  }
};

TEST_F(StaticTest, TextIsPlacedByTheAlignmentStyleInsideItsBorders) {
  // The default font is 13 pixels high and every character 5 pixels wide: "abcd" is 20 wide.
  struct Case {
    const char* name;
    DWORD style;
    int dx, dy;  // of the text from the static's top-left corner
    bool frame;  // a black one-pixel frame
  };
  // With text 20 by 13 in a box of 100 by 20, centring gives (100 - 20) / 2 = 40 across and (20 -
  // 13) / 2 = 3 down, rounded down. Right alignment gives 100 - 20 = 80. A border moves left text
  // in by its one pixel, but the centred text stays put: inside 98 by 18 it is 39 and 2, plus 1
  // for the border.
  const Case cases[] = {
      {"left", SS_LEFT, 0, 0, false},
      {"centred both ways", SS_CENTER, 40, 3, false},
      {"right", SS_RIGHT, 80, 0, false},
      {"border", SS_LEFT | WS_BORDER, 1, 1, true},
      {"centred, border, sunken", SS_CENTER | WS_BORDER | SS_SUNKEN, 40, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND s = makeStatic(c.style, u"abcd");
    repaint();
    const auto* text = screen().findText(u"abcd");
    ASSERT_NE(text, nullptr);
    RECT r = screenRectOf(s);
    EXPECT_EQ(text->x - r.left, c.dx);
    EXPECT_EQ(text->top - r.top, c.dy);
    // Compared with c.frame in both directions, so a static without a border fails if it draws the
    // dark line.
    EXPECT_EQ(screen().filledWith(device::style::kDarkShadow), c.frame);
    EXPECT_TRUE(screen().filledWith(device::style::kFace));  // the dialog's face behind the text
    EXPECT_EQ(SendMessageW(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    // The cases share one text and one place, so the old static has to go before the next is
    // painted.
    DestroyWindow(s);
  }
}

// A left-aligned or centred text too wide for its box breaks at spaces into the lines the box has
// room for; with room for one line it stays one line.
TEST_F(StaticTest, ATextTooWideBreaksIntoTheLinesItsBoxHolds) {
  // At 5 pixels a character the 100-pixel box holds 20 of them. "one two three four" is 18 and has
  // no room for " five", while "five six seven eight" is exactly 20 and must still fit.
  const char16_t kText[] = u"one two three four five six seven eight nine";
  struct Case {
    const char* name;
    DWORD style;
    int height;
    // The number of lines is the height divided by 13, rounded down: 40 gives 3, 30 gives 2 and 20
    // gives 1. With a single line the whole text is expected unbroken, though it is wider than the
    // box.
    std::vector<std::u16string> lines;  // drawn one below the other, 13 pixels apart
  } cases[] = {
      {"three lines of room", SS_LEFT, 40, {u"one two three four", u"five six seven eight", u"nine"}},
      {"two lines of room", SS_LEFT, 30, {u"one two three four", u"five six seven eight"}},
      {"one line of room", SS_LEFT, 20, {kText}},
      {"centred, in the middle both ways",
       SS_CENTER,
       60,
       {u"one two three four", u"five six seven eight", u"nine"}},
      {"centred, one line of room", SS_CENTER, 20, {kText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND s = child(u"STATIC", kText, c.style, 10, 10, 100, c.height, 2000);
    repaint();
    RECT r = screenRectOf(s);
    std::vector<std::u16string> drawn;
    // Collects texts by where they start. In the 30-pixel box a third line would start at 26,
    // still inside, so one drawn by mistake is caught here.
    for (const auto& t : screen().texts)
      if (t.top >= r.top && t.top < r.bottom) drawn.push_back(t.text);
    EXPECT_EQ(drawn, c.lines);
    // Left lines from the top; centred ones in the middle of the box (60 - 3 x 13 = 21 over and
    // under them together), each in the middle of the width.
    const bool centred = c.style == SS_CENTER;
    // One-line cases skip the position check, since the formula for centring assumes a line that
    // fits the box.
    for (size_t i = 0; c.lines.size() > 1 && i < c.lines.size(); ++i) {
      const auto* line = screen().findText(c.lines[i]);
      ASSERT_NE(line, nullptr);
      const int width = 5 * static_cast<int>(c.lines[i].size());
      // Centred, "one two three four" is 90 wide and starts at 5, and "nine" is 20 wide and starts
      // at 40.
      EXPECT_EQ(line->x, r.left + (centred ? (100 - width) / 2 : 0));
      // Half of the 21 spare pixels rounds down to 10, so the centred lines start at 10, 23 and
      // 36.
      EXPECT_EQ(line->top, r.top + (centred ? 10 : 0) + 13 * static_cast<int>(i));
    }
    DestroyWindow(s);
  }
}

TEST_F(StaticTest, RunningTimeInALargeFontIsCentredAndRepaintsOnlyTheDigitThatChanged) {
  HWND display = child(u"STATIC", u"0:00:00.00", SS_CENTER, 214, 4, 235, 56, 3000);
  HWND neighbour = makeStatic(SS_LEFT, u"Laps");
  HFONT font = runningTimeFont();
  SendMessageW(display, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  repaint();
  ASSERT_NE(screen().findText(u"Laps"), nullptr);

  SetWindowTextW(display, u"0:00:00.01");
  // Drops what the first full paint recorded. Without this, the later check that "Laps" was not
  // drawn again would find the old text.
  screen().clear();
  int presents = screen().presentCount();
  device::paintInvalidWindows();
  EXPECT_EQ(screen().presentCount(), presents + 1);
  ASSERT_EQ(screen().lastPresented().size(), 1u);
  // Only the last digit changed: a part of the display's own rectangle at its right.
  RECT shown = screen().lastPresented()[0], own = screenRectOf(display);
  EXPECT_TRUE(shown.left > own.left && shown.right <= own.right && shown.top >= own.top &&
              shown.bottom <= own.bottom);
  // A third of 235 is 78 pixels, room for the last of ten characters but not for a repaint of the
  // whole text.
  EXPECT_LT(shown.right - shown.left, (own.right - own.left) / 3);
  EXPECT_EQ(screen().findText(u"Laps"), nullptr);
  const auto* text = screen().findText(u"0:00:00.01");
  ASSERT_NE(text, nullptr);
  RECT r = screenRectOf(display);
  int w = device::textWidth(device::fontOf(display), u"0:00:00.01");
  EXPECT_GT(text->height, 40);
  // One pixel of slack allows for rounding when the spare space is odd.
  EXPECT_NEAR(text->x - r.left, (235 - w) / 2, 1);
  EXPECT_NEAR(text->top - r.top, (56 - text->height) / 2, 1);

  // The same text again paints nothing at all.
  SetWindowTextW(display, u"0:00:00.01");
  // Checked before any painting, so it shows that setting an equal text marks no area as needing
  // paint.
  EXPECT_FALSE(device::hasInvalidAreas());
  EXPECT_EQ(GetWindowTextLengthW(display), 10);
  // The windows go before the font, because the display uses it until it is destroyed.
  DestroyWindow(neighbour);
  DestroyWindow(display);
  DeleteObject(font);
}

TEST_F(StaticTest, BitmapStaticFromADialogTemplateTakesItsImageSize) {
  // The table must be registered before the dialog is created, as the static's image is found by
  // id from the template.
  device::registerResources(&kTable);
  // The item asks for 10 by 10, so the 31 by 17 expected below can come from the image alone.
  const device::DialogItem items[] = {{u"STATIC", nullptr, 300, 4, 4, 10, 10, SS_BITMAP, 0, kWideId}};
  const device::DialogTemplate tmpl{{WS_POPUP | WS_VISIBLE, 0, 1, 0, 0, 100, 60}, u"", 8, nullptr, items};
  HWND dialog = CreateDialogIndirectParamW(nullptr, &tmpl.header, parent, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  HWND bitmap = GetDlgItem(dialog, 300);
  RECT client{};
  GetClientRect(bitmap, &client);
  EXPECT_EQ(client.right, 31);
  EXPECT_EQ(client.bottom, 17);
  auto image = reinterpret_cast<HBITMAP>(SendMessageW(bitmap, STM_GETIMAGE, IMAGE_BITMAP, 0));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(device::bitmapSize(image).cx, 31);
  repaint();
  ASSERT_EQ(screen().images.size(), 1u);
  EXPECT_EQ(screen().images[0].x, screenRectOf(bitmap).left);
  EXPECT_EQ(screen().images[0].size.cy, 17);

  HBITMAP small = device::loadBitmapById(kSmallId);
  // STM_SETIMAGE answers with the image it replaces, here the one loaded from the template. The
  // static then shrinks to the new image instead of keeping the old size.
  EXPECT_EQ(SendMessageW(bitmap, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(small)),
            reinterpret_cast<LRESULT>(image));
  GetClientRect(bitmap, &client);
  EXPECT_EQ(client.right, 8);
  EXPECT_EQ(client.bottom, 9);
  EXPECT_EQ(SendMessageW(bitmap, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(small));
}

TEST_F(StaticTest, BitmapStaticWithAMissingImageShowsNothingAndKeepsItsSize) {
  // No entry in kImages has this id. Creation must still succeed, with no image handle and the
  // width it was given.
  HWND bitmap = child(u"STATIC", MAKEINTRESOURCEW(0x7A5F), SS_BITMAP, 0, 0, 40, 30, 301);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(SendMessageW(bitmap, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  RECT client{};
  GetClientRect(bitmap, &client);
  EXPECT_EQ(client.right, 40);
  repaint();
  EXPECT_TRUE(screen().images.empty());
}

TEST_F(StaticTest, ClicksPassThroughUnlessNotify) {
  // Holds the focus well away from the click, so a static that took the focus would be noticed.
  HWND edit = child(u"EDIT", u"", WS_BORDER | WS_TABSTOP, 300, 300, 80, 20, 101);
  SetFocus(edit);
  HWND plain = makeStatic(SS_LEFT, u"Split");
  testing_device::clickAt(POINT{30, 15});
  pump();
  // A click is a press and a release, and both reach the parent. In the static's own coordinates
  // the point would be (20, 5), so 30 and 15 show that they were converted.
  ASSERT_EQ(controls_test::parentMessages().size(), 2u);
  EXPECT_EQ(controls_test::parentMessages()[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(LOWORD(controls_test::parentMessages()[0].lParam), 30);  // in the parent's coordinates
  EXPECT_EQ(HIWORD(controls_test::parentMessages()[0].lParam), 15);
  EXPECT_EQ(GetFocus(), edit);  // statics never take the focus
  // Removed so that the second click, at the same point, lands on the SS_NOTIFY static.
  DestroyWindow(plain);

  controls_test::parentMessages().clear();
  makeStatic(SS_LEFT | SS_NOTIFY, u"Split", 2600);
  testing_device::clickAt(POINT{30, 15});
  pump();
  EXPECT_TRUE(controls_test::parentMessages().empty());
  EXPECT_EQ(controls_test::countOf(2600, STN_CLICKED), 1);
  EXPECT_EQ(GetFocus(), edit);
}

// A parent that answers WM_CTLCOLORSTATIC gives the face its brush's colour and the text the colour
// it set on the context; a parent answering 0 (or a hollow brush) leaves the dialog's colours.
constexpr COLORREF kBand = RGB(204, 228, 247), kInk = RGB(0, 0, 128);
// Shared with colouringProc, which has no other way to get it from the test. It must be set before
// the first paint.
HBRUSH bandBrush = nullptr;
LRESULT colouringProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_CTLCOLORSTATIC) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // The control id picks the answer: 3 gets the hollow brush, 1 gets the band colours, and others
  // get 0 with the context left untouched.
  if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == 3)
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != 1) return 0;
  SetTextColor(reinterpret_cast<HDC>(wParam), kInk);
  return reinterpret_cast<LRESULT>(bandBrush);
}

TEST_F(StaticTest, TheParentMayColourTheFaceAndTheText) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = colouringProc;
  wc.lpszClassName = u"colouring-parent";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND board = CreateWindowExW(0, u"colouring-parent", u"", WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                               nullptr, nullptr);
  bandBrush = CreateSolidBrush(kBand);
  // The ids match those colouringProc tests for. The tops fall at 40, 70 and 100, so the 20-pixel
  // boxes don't overlap and a fill behind one text can't pass for another's.
  for (int id : {1, 2, 3})
    CreateWindowExW(0, u"STATIC",
                    id == 1   ? u"coloured"
                    : id == 2 ? u"plain"
                              : u"hollow",
                    WS_CHILD | WS_VISIBLE | SS_RIGHT, 10, 10 + 30 * id, 100, 20, board,
                    reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  repaint();
  struct Case {
    const char16_t* text;
    COLORREF face, ink;
  };
  for (const Case& c :
       {Case{u"coloured", kBand, kInk}, Case{u"plain", device::style::kFace, device::style::kText},
        Case{u"hollow", device::style::kFace, device::style::kText}}) {
    const auto* text = screen().findText(c.text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->color, c.ink);
    bool faced = false;
    // Other fills may be recorded too, so one match is enough: the right colour, covering the
    // text's full height and the point where it starts.
    for (const auto& fill : screen().fills)
      faced |= fill.color == c.face && fill.rect.top <= text->top &&
               fill.rect.bottom >= text->top + text->height && fill.rect.left <= text->x &&
               fill.rect.right > text->x;
    EXPECT_TRUE(faced) << "the face behind the text";
  }
  // The board goes first, since its window procedure hands out the brush for as long as it can be
  // painted.
  DestroyWindow(board);
  DeleteObject(bandBrush);
}

}  // namespace
