// A static whose text changes repaints only the characters that changed when the rest keeps its
// place: what the screen shows afterwards must be exactly what a repaint of the whole static shows,
// at every zoom, for small and large fonts, with kerning pairs and with texts that change width.
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/device_state.h"
#include "platform/core/paint_pass.h"
#include "tests/platform/sdl_test_helpers.h"

namespace {

constexpr COLORREF kUntouched = RGB(255, 0, 255);

LRESULT parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

struct Change {
  const char16_t* before;
  const char16_t* after;
  DWORD align;
  int fontHeight;      // 0: the device's default font
  bool expectPartial;  // only the changed characters are repainted
};

struct Screen {
  std::unique_ptr<device::SdlDisplay> display;
  HWND label = nullptr;
  RECT box{};  // the static on the screen

  Screen(int zoom, const Change& change) {
    device::resetDeviceState();
    display = device::sdltest::makeDisplay(false, zoom, 320, 120);
    device::setDisplay(display.get());
    InitCommonControls();
    WNDCLASSW wc{};
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = u"repaint parent";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&wc);
    HWND parent = CreateWindowExW(0, u"repaint parent", u"", WS_VISIBLE, 0, 0, 320, 120, nullptr, nullptr,
                                  nullptr, nullptr);
    label = CreateWindowExW(0, u"STATIC", change.before, WS_CHILD | WS_VISIBLE | change.align, 10, 10, 300,
                            80, parent, nullptr, nullptr, nullptr);
    if (change.fontHeight) {
      LOGFONTW font{};
      font.lfHeight = change.fontHeight;
      font.lfWeight = FW_NORMAL;
      std::u16string face = u"Tahoma";
      face.copy(font.lfFaceName, face.size());
      SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(CreateFontIndirectW(&font)), FALSE);
    }
    GetWindowRect(label, &box);
    device::paintInvalidWindows();
  }
  ~Screen() { device::resetDeviceState(); }

  std::vector<COLORREF> pixels() const {
    SDL_Surface* s = display->surface();
    std::vector<COLORREF> all;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) all.push_back(device::sdltest::surfacePixel(s, x, y));
    return all;
  }
};

class StaticRepaint : public ::testing::TestWithParam<std::tuple<int, Change>> {};

TEST_P(StaticRepaint, ShowsWhatAWholeRepaintShows) {
  auto [zoom, change] = GetParam();
  Screen screen(zoom, change);
  ASSERT_NE(screen.label, nullptr);
  SetWindowTextW(screen.label, change.after);
  device::paintInvalidWindows();
  std::vector<COLORREF> changed = screen.pixels();
  InvalidateRect(screen.label, nullptr, TRUE);
  device::paintInvalidWindows();
  std::vector<COLORREF> whole = screen.pixels();
  size_t wrong = 0;
  for (size_t i = 0; i < whole.size(); ++i) wrong += changed[i] != whole[i];
  EXPECT_EQ(wrong, 0u);
}

// The same change over a static painted over in one colour: what stays painted over was not
// repainted.
TEST_P(StaticRepaint, RepaintsOnlyTheChangedCellsWhenTheRestKeepsItsPlace) {
  auto [zoom, change] = GetParam();
  Screen screen(zoom, change);
  ASSERT_NE(screen.label, nullptr);
  screen.display->setClip(screen.box);
  screen.display->fillRect(screen.box, kUntouched);
  SetWindowTextW(screen.label, change.after);
  device::paintInvalidWindows();
  size_t untouched = 0, inside = 0;
  SDL_Surface* s = screen.display->surface();
  for (int y = screen.box.top * zoom; y < screen.box.bottom * zoom; ++y)
    for (int x = screen.box.left * zoom; x < screen.box.right * zoom; ++x) {
      ++inside;
      untouched += device::sdltest::surfacePixel(s, x, y) == kUntouched;
    }
  if (change.expectPartial) {
    EXPECT_GT(untouched, 0u);
    EXPECT_LT(untouched, inside);
  } else {
    EXPECT_EQ(untouched, 0u);
  }
}

const Change kChanges[] = {
    {u"0:00:01.23", u"0:00:01.24", SS_CENTER, 40, true},
    {u"0:00:09.99", u"0:00:10.00", SS_CENTER, 40, true},
    {u"0:59:59.99", u"1:00:00.00", SS_CENTER, 40, true},
    {u"0:00:01.23", u"0:00:01.24", SS_LEFT, 0, true},
    {u"005", u"006", SS_RIGHT, 0, true},
    {u"1.7 AV", u"1.1 AW", SS_LEFT, 40, false},  // kerning pairs around the change
    {u"AVA", u"AWA", SS_CENTER, 40, false},
    {u"xjx", u"xix", SS_LEFT, 40, true},       // the j's hook reaches left of its cell
    {u"9", u"10", SS_CENTER, 40, false},       // other length
    {u"1:11", u"1:WW", SS_CENTER, 40, false},  // other width
    {u"\U0001F600a", u"\U0001F601a", SS_LEFT, 0, true},
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, Change>>& info) {
  return "zoom" + std::to_string(std::get<0>(info.param)) + "_case" +
         std::to_string(info.index % std::size(kChanges));
}

INSTANTIATE_TEST_SUITE_P(Changes, StaticRepaint,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::ValuesIn(kChanges)),
                         caseName);

}  // namespace
