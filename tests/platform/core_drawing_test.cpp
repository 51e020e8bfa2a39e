// Lines, shapes and text drawn by an application's own paint handler: each pixel where it belongs,
// cut to what is being painted, and pens and brushes that behave as handles.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "platform/core/style.h"
#include "tests/platform/controls_test_support.h"

namespace {

using controls_test::screenPoint;
using Pixel = std::pair<int, int>;
// Run at each WM_PAINT of any window of the class "paints", so a second window of that class calls
// it too. While it is empty those windows draw nothing.
std::function<void(HDC)> painter;

LRESULT paintsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wParam, lParam);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (painter) painter(dc);
  EndPaint(hwnd, &ps);
  return 0;
}

// Gives each test a canvas whose paint handler is the test's own lambda. The canvas lies at 20,30
// in the frameless parent, so its client pixel 0,0 is screen pixel 20,30; it is 100 wide and 80
// high.
class DrawingTest : public controls_test::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = paintsProc;
    wc.lpszClassName = u"paints";
    ASSERT_NE(RegisterClassW(&wc), 0);
    canvas = child(u"paints", u"", 0, 20, 30, 100, 80, 1);
    ASSERT_NE(canvas, nullptr);
  }
  void TearDown() override {
    // The painter may hold references to locals of a test that has returned, so it is dropped
    // before the base class tears down and no late paint can call it.
    painter = nullptr;
    ControlsTest::TearDown();
  }

  // What the canvas shows after paint, in its client coordinates: the colour of each pixel that
  // a fill reached inside its clip (later fills over earlier ones).
  std::map<Pixel, COLORREF> draw(std::function<void(HDC)> paint) {
    // It stays set after draw returns, so a later repaint in the same test runs it again.
    painter = std::move(paint);
    // If the canvas is already waiting to be painted, the painter runs twice here and only the
    // second run stays in the record. A painter must therefore be repeatable and make the pens and
    // brushes it deletes afresh on each run.
    repaint();
    POINT origin = screenPoint(canvas, 0, 0);
    std::map<Pixel, COLORREF> shown;
    // Takes the fills of the whole screen, not just the canvas's. A pixel filled left of or above
    // the canvas gets a negative coordinate, and one past its size a larger one, so stray drawing
    // shows up.
    for (const auto& f : screen().fills) {
      RECT r{};
      // A fill recorded with nothing of it inside its clip never reached the screen and is
      // skipped.
      if (!device::intersect(r, f.rect, f.clip)) continue;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) shown[{x - origin.x, y - origin.y}] = f.color;
    }
    return shown;
  }
  // The pixels left in exactly this colour; one painted over by a later fill counts only for the
  // later colour.
  static std::set<Pixel> ofColor(const std::map<Pixel, COLORREF>& shown, COLORREF color) {
    std::set<Pixel> pixels;
    for (const auto& [p, c] : shown)
      if (c == color) pixels.insert(p);
    return pixels;
  }

  HWND canvas = nullptr;
};

constexpr COLORREF kRed = RGB(200, 0, 0), kBlue = RGB(0, 0, 200);

TEST_F(DrawingTest, ALineHasOnePixelPerStepAlongItsLongerAxisAndLeavesItsEndOut) {
  // The sloped case takes 4 steps in x and rounds halves up in y: x = 1 gives 0.5, so row 1, and x
  // = 3 gives 1.5, so row 2. A line drawn backwards leaves out the other end, so 6 to 2 covers 6,
  // 5, 4 and 3. Equal ends mean no steps and no pixels.
  struct Case {
    POINT from, to;
    std::set<Pixel> pixels;
  } cases[] = {
      {{2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}}, {{6, 5}, {2, 5}, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
      {{3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}}},         {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}}, {{5, 5}, {5, 5}, {}},
  };
  for (const Case& c : cases) {
    auto shown = draw([&](HDC dc) {
      HPEN pen = CreatePen(PS_SOLID, 1, kRed);
      SelectObject(dc, pen);
      MoveToEx(dc, c.from.x, c.from.y, nullptr);
      LineTo(dc, c.to.x, c.to.y);
      DeleteObject(pen);
    });
    EXPECT_EQ(ofColor(shown, kRed), c.pixels)
        << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
  }
}

TEST_F(DrawingTest, LinesAndShapesFarOutsideAreCutToThePaintedWindow) {
  auto shown = draw([](HDC dc) {
    SelectObject(dc, CreatePen(PS_SOLID, 3, kRed));
    SelectObject(dc, CreateSolidBrush(kBlue));
    // The line spans 4,000,000,000 pixels, more than a 32-bit int holds, so a plain subtraction of
    // its ends would overflow.
    MoveToEx(dc, -2000000000, 40, nullptr);
    LineTo(dc, 2000000000, 40);
    Ellipse(dc, -2000000000, -2000000000, 2000000000, 2000000000);
    // The corners lie far beyond the canvas on three sides, so the slopes too must be worked out
    // without overflow and cut to the window.
    POINT far[] = {{-2000000000, 0}, {2000000000, 10}, {0, 2000000000}};
    Polygon(dc, far, 3);
  });
  // With nothing drawn, the loop below would pass without checking a single pixel.
  ASSERT_FALSE(shown.empty());
  for (const auto& [p, c] : shown) {
    EXPECT_TRUE(p.first >= 0 && p.first < 100 && p.second >= 0 && p.second < 80)
        << p.first << "," << p.second;
  }
}

TEST_F(DrawingTest, ARectangleIsOutlinedByThePenAndFilledByTheBrushUpToItsRightAndBottom) {
  auto shown = draw([](HDC dc) {
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kBlue);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, 10, 10, 15, 14);
    // With both null objects selected, the next call must leave no trace; the count of all pixels
    // at the end would show one.
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 30, 30, 40, 40);  // neither outline nor fill
    // The first pen and brush go back in, so neither of the two made here is selected when it is
    // deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  });
  // The rectangle covers columns 10 to 14 and rows 10 to 13, 20 pixels: 14 on the edge and 6
  // inside.
  std::set<Pixel> outline, inside;
  for (int x = 10; x < 15; ++x)
    for (int y = 10; y < 14; ++y)
      (x == 10 || x == 14 || y == 10 || y == 13 ? outline : inside).insert({x, y});
  EXPECT_EQ(ofColor(shown, kRed), outline);
  EXPECT_EQ(ofColor(shown, kBlue), inside);
  EXPECT_EQ(shown.size(), outline.size() + inside.size());
}

TEST_F(DrawingTest, AnEllipseAndAPolygonFillWhatTheyEnclose) {
  auto shown = draw([](HDC dc) {
    // Without a pen, each pixel found below comes from a fill alone.
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, CreateSolidBrush(kBlue));
    Ellipse(dc, 10, 10, 30, 30);
    SelectObject(dc, CreateSolidBrush(kRed));
    POINT triangle[] = {{50, 10}, {70, 30}, {50, 30}};
    Polygon(dc, triangle, 3);
  });
  std::set<Pixel> circle = ofColor(shown, kBlue);
  // Columns and rows 10 to 28 have their middle at 19, so these are the centre, the leftmost and
  // the topmost pixel.
  EXPECT_TRUE(circle.count({19, 19}) && circle.count({10, 19}) && circle.count({19, 10}));
  // Without an outline a figure ends one pixel short of its right and bottom: 10 to 28 here.
  EXPECT_FALSE(circle.count({10, 10}) || circle.count({28, 28}) || circle.count({29, 19}));
  // Mirroring about 19 takes p to 38 - p, as 10 + 28 = 38. Swapping x and y keeps the circle in
  // place because its centre lies on the diagonal.
  for (const Pixel& p : circle) {  // round: the same when mirrored both ways and turned
    EXPECT_TRUE(circle.count({38 - p.first, p.second}) && circle.count({p.first, 38 - p.second}) &&
                circle.count({p.second, p.first}))
        << p.first << "," << p.second;
  }
  // Row 10 is empty and each row below has one pixel more, up to 19 in row 29: 0 + 1 + ... + 19 =
  // 190.
  std::set<Pixel> triangle = ofColor(shown, kRed);
  // Row y holds the pixels whose centres lie between x = 50 and the slope: 50 to 39 + y.
  EXPECT_EQ(triangle.size(), 190u);
  // Rows 29 and 12 end at 68 and 51, so these are pixels at the very edge.
  EXPECT_TRUE(triangle.count({50, 29}) && triangle.count({68, 29}) && triangle.count({51, 12}));
  // Each of these is just outside: row 10 has no pixels, row 29 ends at 68 and row 15 at 54.
  EXPECT_FALSE(triangle.count({50, 10}) || triangle.count({69, 29}) || triangle.count({55, 15}));
}

TEST_F(DrawingTest, ADashedPenRunsOnAcrossJoinedLinesAndAWideOneDrawsSolid) {
  auto shown = draw([](HDC dc) {
    SelectObject(dc, CreatePen(PS_DASH, 1, kRed));
    MoveToEx(dc, 0, 5, nullptr);
    // Leaves pixel 4 to the next line, which begins there, so the joint is drawn once and the dash
    // goes on counting. A pattern begun anew at pixel 4 would instead fill 4 to 9 and leave 10 and
    // 11 empty.
    LineTo(dc, 4, 5);
    LineTo(dc, 12, 5);
    // At width 2 the dots are ignored: 10 steps of 2 pixels each give the 20 expected below.
    SelectObject(dc, CreatePen(PS_DOT, 2, kBlue));
    MoveToEx(dc, 0, 20, nullptr);
    LineTo(dc, 10, 20);
  });
  // 6 on, 3 off from the first pixel, as if the two lines were one.
  EXPECT_EQ(ofColor(shown, kRed),
            (std::set<Pixel>{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {9, 5}, {10, 5}, {11, 5}}));
  EXPECT_EQ(ofColor(shown, kBlue).size(), 20u);
}

TEST_F(DrawingTest, PensAndBrushesAreHandlesThatDieWhenDeletedAndStockOnesNever) {
  HPEN pen = CreatePen(PS_SOLID, 2, kRed);
  HBRUSH brush = CreateSolidBrush(kBlue);
  ASSERT_NE(pen, nullptr);
  ASSERT_NE(brush, nullptr);
  // A style that names no kind of pen yields no handle.
  EXPECT_EQ(CreatePen(99, 1, kRed), nullptr);
  HDC dc = GetDC(canvas);
  HGDIOBJ first = SelectObject(dc, pen);
  // SelectObject returns what was selected before, which shows that a new context starts with the
  // stock black pen and white brush.
  EXPECT_EQ(first, GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  // Selecting the old pen again hands back the new one and frees it from the context before it is
  // deleted.
  EXPECT_EQ(SelectObject(dc, first), pen);
  ReleaseDC(canvas, dc);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_NE(CreatePen(PS_SOLID, 1, 0), pen) << "a deleted handle is never given out again";
  for (int stock : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN}) {
    // Deleting a stock object reports success but has no effect.
    EXPECT_TRUE(DeleteObject(GetStockObject(stock))) << stock;
    EXPECT_NE(GetStockObject(stock), nullptr) << stock;
  }
  RECT r{0, 0, 10, 10};
  auto shown = draw([&](HDC paint) {
    // The deleted brush can neither be selected nor fill. The grey fill covers the same 10 by 10
    // area and succeeds, so the 100 pixels counted below are all there may be.
    EXPECT_EQ(SelectObject(paint, brush), nullptr);
    EXPECT_EQ(FillRect(paint, &r, brush), 0);
    EXPECT_EQ(FillRect(paint, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))), 1);
  });
  EXPECT_EQ(ofColor(shown, RGB(128, 128, 128)).size(), 100u);
  EXPECT_EQ(shown.size(), 100u);
}

TEST_F(DrawingTest, TextIsPlacedInItsBoxInTheContextsColoursAndMeasuredAsDrawn) {
  HFONT font = device::defaultGuiFont();
  // Expected places and sizes are computed from the font's own measures, so the test does not
  // depend on one font's widths.
  const int wide = device::textWidth(font, u"Lap 12");
  const int high = device::fontMetrics(font).height;
  RECT calc{0, 0, 0, 0};
  SIZE size{};
  auto shown = draw([&](HDC dc) {
    SetTextColor(dc, kRed);
    SetBkColor(dc, kBlue);
    // The call returns the mode before it, so this also shows that a context starts out opaque.
    EXPECT_EQ(SetBkMode(dc, OPAQUE), OPAQUE);
    TextOutW(dc, 5, 6, u"Lap 12", 6);
    // From here on text adds no background, so the blue pixels come from the first text alone:
    // wide times high.
    SetBkMode(dc, TRANSPARENT);
    RECT box{0, 40, 100, 60};
    DrawTextW(dc, u"Lap 12", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Half the text's width, so the text cannot fit and must be shortened to end in dots.
    RECT narrow{0, 60, wide / 2, 80};
    DrawTextW(dc, u"Lap 12", -1, &narrow, DT_END_ELLIPSIS | DT_SINGLELINE);
    // DT_CALCRECT only measures and writes the size into calc. Like the extent call after it, it
    // draws nothing, which is why three texts are recorded.
    DrawTextW(dc, u"Lap 12\nLap 13", -1, &calc, DT_CALCRECT);
    GetTextExtentPoint32W(dc, u"Lap 12", 6, &size);
  });
  POINT origin = screenPoint(canvas, 0, 0);
  // The texts are recorded in the order they were drawn, and the indexes below rely on it.
  ASSERT_EQ(screen().texts.size(), 3u);
  const auto& out = screen().texts[0];
  EXPECT_EQ(out.text, u"Lap 12");
  EXPECT_EQ(out.color, kRed);
  EXPECT_EQ(out.x - origin.x, 5);
  EXPECT_EQ(out.top - origin.y, 6);
  EXPECT_EQ(ofColor(shown, kBlue).size(), static_cast<size_t>(wide * high)) << "only TextOutW's background";
  const auto& centred = screen().texts[1];
  EXPECT_EQ(centred.x - origin.x, (100 - wide) / 2);
  EXPECT_EQ(centred.top - origin.y, 40 + (20 - high) / 2);
  const auto& cut = screen().texts[2];
  EXPECT_EQ(cut.text.substr(cut.text.size() - 3), u"...");
  EXPECT_LE(device::textWidth(font, cut.text), wide / 2);
  // The box is as wide as the wider of the two lines and two lines high.
  EXPECT_EQ(calc.right,
            device::textWidth(font, u"Lap 13") > wide ? device::textWidth(font, u"Lap 13") : wide);
  EXPECT_EQ(calc.bottom, 2 * high);
  EXPECT_EQ(size.cx, wide);
  EXPECT_EQ(size.cy, high);
}

TEST_F(DrawingTest, AContextOfGetDCDrawsOnlyWhileItsWindowIsBeingPainted) {
  HDC outside = GetDC(canvas);
  RECT r{0, 0, 10, 10};
  screen().clear();
  FillRect(outside, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(canvas, outside);
  // Outside a paint the fill may be missing from the record or be there with an empty clip; either
  // way no pixel changes.
  EXPECT_TRUE(screen().fills.empty() || screen().fills.back().clip.right <= screen().fills.back().clip.left);
  // Ignores the context it is given and draws through one from GetDC, which works here because the
  // canvas is being painted.
  auto shown = draw([&](HDC) {
    HDC inside = GetDC(canvas);
    FillRect(inside, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(canvas, inside);
  });
  EXPECT_EQ(ofColor(shown, RGB(0, 0, 0)).size(), 100u);
}

TEST_F(DrawingTest, AWindowIsNotRepaintedWhereAWindowAboveCoversItWhole) {
  int paints = 0;
  painter = [&](HDC) { ++paints; };
  // Settles the paints still due from setting up, so that the count starts from zero with nothing
  // pending.
  repaint();
  paints = 0;
  // Covers screen columns 10 to 209 and rows 20 to 169, so the canvas at 20 to 119 and 30 to 109
  // lies wholly beneath it.
  HWND cover = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 10, 20, 200, 150, parent, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(cover, nullptr);
  device::paintInvalidWindows();
  EXPECT_EQ(paints, 0) << "the cover's own first paint needs nothing of what it hides";
  screen().clear();
  InvalidateRect(canvas, nullptr, FALSE);
  device::paintInvalidWindows();
  EXPECT_EQ(paints, 0);
  EXPECT_TRUE(screen().fills.empty() && screen().texts.empty()) << "the cover was not painted again either";
  // The cover now begins at column 50, which leaves the canvas's columns 0 to 29 in view.
  SetWindowPos(cover, nullptr, 50, 20, 200, 150, SWP_NOZORDER);  // half of the canvas shows
  // Paints what the move uncovered before the count is reset, so the next check sees only its own
  // invalidation.
  device::paintInvalidWindows();
  paints = 0;
  InvalidateRect(canvas, nullptr, FALSE);
  device::paintInvalidWindows();
  EXPECT_EQ(paints, 1);
  DestroyWindow(cover);
  paints = 0;
  device::paintInvalidWindows();
  EXPECT_EQ(paints, 1) << "what the cover hid is painted once it is gone";
}

// A static paints all of its rectangle: where it covers all of an area, nothing beneath it is
// painted, through a window that only holds it; beneath it paints where the area reaches past the
// static, and once the static is hidden.
TEST_F(DrawingTest, WhatAStaticCoversWhollyIsNotPaintedBeneathIt) {
  int paints = 0;
  painter = [&](HDC) { ++paints; };
  // The holder has the canvas's class and so shares its painter: each of the two adds one to the
  // count, and 2 means both were painted.
  HWND holder = CreateWindowExW(0, u"paints", u"", WS_CHILD | WS_VISIBLE, 5, 5, 80, 60, canvas, nullptr,
                                nullptr, nullptr);
  // Covers 10 to 59 across and 10 to 39 down in the holder. The case from 12,12 stays inside that;
  // the one from 5,5 starts outside it.
  HWND label = CreateWindowExW(0, u"STATIC", u"0:00.00", WS_CHILD | WS_VISIBLE | SS_CENTER, 10, 10, 50, 30,
                               holder, nullptr, nullptr, nullptr);
  ASSERT_TRUE(holder && label);
  repaint();
  // The cases run in order on the same windows, so the one that hides the static has to be last.
  struct Case {
    const char* what;
    std::function<void()> change;
    int paints;  // of the holder and the canvas beneath it
  } cases[] = {
      {"the static's text changes", [&] { SetWindowTextW(label, u"0:00.01"); }, 0},
      {"an area of the holder inside the static",
       [&] {
         RECT r{12, 12, 40, 30};
         InvalidateRect(holder, &r, FALSE);
       },
       0},
      {"an area reaching past the static",
       [&] {
         RECT r{5, 5, 40, 30};
         InvalidateRect(holder, &r, FALSE);
       },
       2},
      {"the static hidden", [&] { ShowWindow(label, SW_HIDE); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    paints = 0;
    screen().clear();
    c.change();
    device::paintInvalidWindows();
    EXPECT_EQ(paints, c.paints);
    // Zero paints would also result if the change had invalidated nothing, so the static's own
    // fills must be there.
    if (c.paints == 0) {
      EXPECT_FALSE(screen().fills.empty()) << "the static itself is painted";
    }
  }
}

// A captioned window's close box is painted where a click closes it: a raised square with its
// cross at the caption's right, and a release inside it, to its very corners, closes the window;
// one just beside it does not.
TEST_F(DrawingTest, TheCloseBoxIsPaintedWhereAClickClosesTheWindow) {
  // No painter is set, so the window's client area adds no drawing of its own. The window spans 10
  // to 209 across and 20 to 119 down.
  HWND boxed = CreateWindowExW(0, u"paints", u"Boxed", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 10,
                               20, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(boxed, nullptr);
  repaint();
  // The screen's pixels in the caption row, as the fills left them.
  std::map<Pixel, COLORREF> shown;
  // Works like draw but keeps screen coordinates, since the caption lies outside the client area
  // and the mouse takes screen points.
  for (const auto& f : screen().fills) {
    RECT r{};
    if (!device::intersect(r, f.rect, f.clip)) continue;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) shown[{x, y}] = f.color;
  }
  // The caption runs from 12 to 208 at rows 22 to 39; the close box is what is not its blue.
  RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  // The box starts inside out, so the first pixel found sets all four sides. Right and bottom take
  // x + 1 and y + 1 because a RECT leaves those edges out.
  for (int y = 22; y < 40; ++y)
    for (int x = 12; x < 208; ++x) {
      auto it = shown.find({x, y});
      ASSERT_NE(it, shown.end()) << x << "," << y << " was never painted";
      if (it->second == device::style::kCaption) continue;
      if (x < 150) continue;  // the title's letters
      box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                 std::max<LONG>(box.bottom, y + 1)};
    }
  EXPECT_TRUE(controls_test::sameRect(box, RECT{192, 24, 206, 38}))
      << box.left << "," << box.top << " " << box.right << "," << box.bottom;
  // Light at the top left and dark at the bottom right make the square look raised. Its last pixel
  // is 205,37, as its edges 206 and 38 are left out.
  EXPECT_EQ(shown[Pixel(192, 24)], device::style::kLight);
  EXPECT_EQ(shown[Pixel(205, 37)], device::style::kDarkShadow);
  EXPECT_EQ(shown[Pixel(194, 26)], device::style::kFace);
  EXPECT_EQ(shown[Pixel(199, 31)], device::style::kDarkShadow) << "the cross";

  // Pumps after the release, so the close has been carried out before the caller asks whether the
  // window still exists.
  const auto releaseAt = [](POINT p) {
    controls_test::mouse(device::InputKind::MouseMove, p);
    controls_test::mouse(device::InputKind::MouseDown, p);
    controls_test::mouse(device::InputKind::MouseUp, p);
    pump();
  };
  // One point on each side, a single pixel outside the box: left, right, above and below.
  for (POINT beside : {POINT{191, 30}, POINT{206, 30}, POINT{199, 23}, POINT{199, 38}}) {
    releaseAt(beside);
    EXPECT_TRUE(IsWindow(boxed)) << "released at " << beside.x << "," << beside.y;
  }
  // Comes after the misses because a hit destroys the window they need.
  releaseAt(POINT{205, 37});
  EXPECT_FALSE(IsWindow(boxed)) << "released at the box's last pixel";
}

}  // namespace
