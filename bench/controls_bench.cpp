// The running-time display's cost per tick: one SetWindowTextW on a centred static in a
// 40-pixel font and the painting pass it causes, on the headless display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "platform/api.h"
#include "platform/core/device_state.h"
#include "platform/core/paint_pass.h"
#include "platform/display/display.h"
#include "platform/display/headless/headless_display.h"

namespace {

HFONT runningTimeFont() {
  LOGFONTW lf{};
  lf.lfHeight = -40;
  lf.lfWeight = FW_NORMAL;
  const char16_t face[] = u"Tahoma";
  std::copy(std::begin(face), std::end(face), lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

// "0:00:SS.hh" for a count of hundredths below one minute.
std::u16string runningTime(unsigned hundredths) {
  unsigned s = (hundredths / 100) % 60, h = hundredths % 100;
  std::u16string text = u"0:00:00.00";
  text[5] = static_cast<char16_t>('0' + s / 10);
  text[6] = static_cast<char16_t>('0' + s % 10);
  text[8] = static_cast<char16_t>('0' + h / 10);
  text[9] = static_cast<char16_t>('0' + h % 10);
  return text;
}

void runningTimeDisplay(benchmark::State& state, bool changing) {
  device::resetDeviceState();
  device::HeadlessDisplay screen;
  device::setDisplay(&screen);
  InitCommonControls();
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"bench-page";
  RegisterClassW(&wc);
  HWND page =
      CreateWindowExW(0, u"bench-page", u"", WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  // A few neighbours, as on a racer page, which must not be repainted.
  for (int i = 0; i < 8; ++i)
    CreateWindowExW(0, u"STATIC", u"00:00.00", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_SUNKEN, 10 + 60 * i,
                    100, 54, 17, page, nullptr, nullptr, nullptr);
  HWND display = CreateWindowExW(0, u"STATIC", u"0:00:00.00", WS_CHILD | WS_VISIBLE | SS_CENTER, 214, 4, 235,
                                 56, page, reinterpret_cast<HMENU>(3000), nullptr, nullptr);
  HFONT font = runningTimeFont();
  SendMessageW(display, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  device::paintInvalidWindows();
  unsigned tick = 0;
  for (auto _ : state) {
    std::u16string text = runningTime(changing ? ++tick : 0);
    SetWindowTextW(display, text.c_str());
    device::paintInvalidWindows();
  }
  state.counters["presents"] = screen.presentCount();
  device::resetDeviceState();
  DeleteObject(font);
  device::setDisplay(nullptr);
}

void BM_RunningTimeSetTextAndPaint(benchmark::State& state) {
  runningTimeDisplay(state, true);
}
void BM_RunningTimeSameTextAndPaint(benchmark::State& state) {
  runningTimeDisplay(state, false);
}

}  // namespace

BENCHMARK(BM_RunningTimeSetTextAndPaint);
BENCHMARK(BM_RunningTimeSameTextAndPaint);
