// Device contexts are handles: one that was released, ended or never made fails every call that
// takes it and draws nothing, instead of reaching freed or foreign memory.
#include <cstdint>

#include "tests/platform/controls_test_support.h"

namespace {

int familiesSeen = 0;
int CALLBACK countFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM) {
  ++familiesSeen;
  return 1;
}

// What a paint handler keeps of its device context after EndPaint.
PAINTSTRUCT endedPaint{};
LRESULT keepsEndedPaintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wParam, lParam);
  BeginPaint(hwnd, &endedPaint);
  EndPaint(hwnd, &endedPaint);
  return 0;
}

class DeviceContextTest : public controls_test::ControlsTest {
 protected:
  // Every call that takes a device context fails with this one and nothing reaches the screen.
  void expectDead(HDC dc) {
    TEXTMETRICW metrics{};
    EXPECT_FALSE(GetTextMetricsW(dc, &metrics));
    EXPECT_EQ(SelectObject(dc, device::defaultGuiFont()), nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 0);
    familiesSeen = 0;
    EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, countFamily, 0), 0);
    EXPECT_EQ(familiesSeen, 0);
    screen().clear();
    device::fillRect(dc, RECT{0, 0, 50, 50}, RGB(1, 2, 3));
    device::frameRect(dc, RECT{0, 0, 50, 50}, RGB(1, 2, 3));
    device::drawTextAt(dc, device::defaultGuiFont(), u"stale", 0, 0, RGB(1, 2, 3));
    {
      device::ClipGuard narrower(dc, RECT{0, 0, 10, 10});
      device::drawTextIn(dc, device::defaultGuiFont(), u"stale", RECT{0, 0, 50, 20}, 0, RGB(1, 2, 3));
    }
    EXPECT_TRUE(screen().fills.empty());
    EXPECT_TRUE(screen().texts.empty());
  }
};

TEST_F(DeviceContextTest, AReleasedScreenContextFailsEveryCall) {
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  TEXTMETRICW metrics{};
  EXPECT_TRUE(GetTextMetricsW(dc, &metrics));
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
  expectDead(dc);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
}

TEST_F(DeviceContextTest, AnEndedPaintContextFailsEveryCallAndCannotBeEndedAgain) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = keepsEndedPaintProc;
  wc.lpszClassName = u"keeps-ended-paint";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND painted = CreateWindowExW(0, u"keeps-ended-paint", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100,
                                 parent, nullptr, nullptr, nullptr);
  ASSERT_NE(painted, nullptr);
  endedPaint = PAINTSTRUCT{};
  repaint();
  ASSERT_NE(endedPaint.hdc, nullptr);
  expectDead(endedPaint.hdc);
  EXPECT_FALSE(EndPaint(painted, &endedPaint));
}

TEST_F(DeviceContextTest, MadeUpValuesAreNoContexts) {
  // A window's handle, a number and the address of something shaped like a context.
  device::DeviceContext lookalike;
  lookalike.clip = RECT{0, 0, 640, 480};
  lookalike.font = device::defaultGuiFont();
  const HDC foreign[] = {
      nullptr,
      reinterpret_cast<HDC>(parent),
      reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1234)),
      reinterpret_cast<HDC>(&lookalike),
  };
  for (HDC dc : foreign) {
    SCOPED_TRACE(testing::Message() << "HDC " << dc);
    expectDead(dc);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    PAINTSTRUCT ps{};
    ps.hdc = dc;
    EXPECT_FALSE(EndPaint(parent, &ps));
  }
}

}  // namespace
