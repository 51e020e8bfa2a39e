// Where the sheet sits and how it looks: a bare, undraggable popup at x 0 below the command bar on
// screens that are not wide; centred with its caption on wide ones, back at x 0 after Add Racer.
#include <gtest/gtest.h>

#include "platform/core/window.h"
#include "tests/app/sheet_fixture.h"

namespace sheet_testing {
namespace {

RECT windowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
}
DWORD exStyleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
}

class NarrowSheet : public SheetTest, public ::testing::WithParamInterface<SIZE> {};

TEST_P(NarrowSheet, IsABareUndraggablePopupBelowTheCommandBar) {
  HWND sheet = buildSheet(2, GetParam());
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(shell.wideScreen);
  EXPECT_EQ(styleOf(sheet) & ~WS_VISIBLE, static_cast<DWORD>(WS_POPUP));
  EXPECT_TRUE(exStyleOf(sheet) & WS_EX_NODRAG);
  EXPECT_TRUE(IsWindowVisible(sheet));
  RECT r = windowRect(sheet);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, CommandBar_Height(shell.commandBar) + 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, NarrowSheet, ::testing::Values(kPortraitScreen, kLandscapeStrip));

TEST_F(SheetTest, WideSheetKeepsItsCaptionAndIsCentred) {
  HWND sheet = buildSheet(3, kWideScreen);
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(shell.wideScreen);
  EXPECT_EQ(styleOf(sheet) & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_FALSE(styleOf(sheet) & WS_SYSMENU);  // the sheet's system menu is toggled off
  EXPECT_FALSE(exStyleOf(sheet) & WS_EX_NODRAG);
  EXPECT_TRUE(IsWindowVisible(sheet));
  RECT s = windowRect(sheet);
  RECT m = windowRect(shell.mainWindow);
  EXPECT_EQ(s.left, ((m.right - m.left) - (s.right - s.left)) / 2);
  EXPECT_EQ(s.top, ((m.bottom - m.top) - (s.bottom - s.top)) / 2);
  EXPECT_GT(s.left, 0);

  addRacer();
  RECT moved = windowRect(sheet);
  EXPECT_EQ(moved.left, 0);
  EXPECT_EQ(moved.top, CommandBar_Height(shell.commandBar) + 1);
  EXPECT_EQ(moved.right - moved.left, s.right - s.left);  // size unchanged
}

// The centring uses the parent's size only; its own position is not added.
TEST_F(SheetTest, CentringIgnoresTheParentsPosition) {
  HWND sheet = buildSheet(1, kWideScreen);
  SetWindowPos(shell.mainWindow, nullptr, 30, 20, 400, 300, SWP_NOZORDER);
  centerSheet(sheet);
  RECT s = windowRect(sheet);
  EXPECT_EQ(s.left, (400 - (s.right - s.left)) / 2);
  EXPECT_EQ(s.top, (300 - (s.bottom - s.top)) / 2);
}

class SheetFitsItsPages : public SheetTest, public ::testing::WithParamInterface<SIZE> {};

TEST_P(SheetFitsItsPages, EveryPageLiesInsideTheSheet) {
  HWND sheet = buildSheet(kMaxRacers, GetParam());
  RECT s = windowRect(sheet);
  for (int i = 0; i < appSettings.timerCount && i < kMaxRacers; ++i) {
    RECT p = windowRect(racers[i].page);
    EXPECT_GE(p.left, s.left) << i;
    EXPECT_GE(p.top, s.top) << i;
    EXPECT_LE(p.right, s.right) << i;
    EXPECT_LE(p.bottom, s.bottom) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, SheetFitsItsPages,
                         ::testing::Values(kWideScreen, kLandscapeStrip, kPortraitScreen));

// A control painted over a box (a border, an edit, a list, a button) would cut the box's edge: on
// a page nothing lies over one. Group boxes and plain labels lie under the rest by design.
TEST_P(SheetFitsItsPages, NoControlOfAPageCoversABox) {
  buildSheet(1, GetParam());
  pump();
  device::Window* page = device::windowFromHandle(racers[0].page);
  ASSERT_NE(page, nullptr);
  auto isBox = [](const device::Window* w) {
    const std::u16string& kind = w->windowClass->name;
    if (kind == u"BUTTON") return (w->style & 0xF) != BS_GROUPBOX;
    return kind != u"STATIC" || (w->style & (WS_BORDER | SS_SUNKEN));
  };
  const auto& children = page->children;  // lowest first: later ones are painted over earlier ones
  for (size_t lower = 0; lower < children.size(); ++lower) {
    if (!isBox(children[lower])) continue;
    for (size_t upper = lower + 1; upper < children.size(); ++upper) {
      RECT overlap{};
      EXPECT_FALSE(device::intersect(overlap, windowRect(children[lower]->handle),
                                     windowRect(children[upper]->handle)))
          << "control " << GetDlgCtrlID(children[upper]->handle) << " lies over the box of control "
          << GetDlgCtrlID(children[lower]->handle);
    }
  }
}

}  // namespace
}  // namespace sheet_testing
