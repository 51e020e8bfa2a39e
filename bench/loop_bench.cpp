// The message loop's own cost: one 10 ms timer tick taken by GetMessageW and dispatched, in
// virtual time on the headless display, so only the loop is measured.
#include <benchmark/benchmark.h>

#include "platform/api.h"
#include "platform/core/device_state.h"
#include "platform/display/headless/headless_display.h"
#include "platform/system/clock_testing.h"

namespace {

int ticks = 0;
LRESULT tickProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) {
    ++ticks;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void TimerTickThroughTheLoop(benchmark::State& state) {
  device::resetDeviceState();
  device::useVirtualClock(true);
  device::HeadlessDisplay screen;
  screen.setTimeLimit(INT64_MAX);
  device::setDisplay(&screen);
  WNDCLASSW wc{};
  wc.lpfnWndProc = tickProc;
  wc.lpszClassName = u"ticks";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, u"ticks", u"", WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                                nullptr, nullptr, nullptr);
  SetTimer(window, 1, 10, nullptr);
  ticks = 0;
  MSG msg;
  for (auto _ : state) {
    GetMessageW(&msg, nullptr, 0, 0);
    DispatchMessageW(&msg);
  }
  state.counters["ticks"] = ticks;
  device::resetDeviceState();
  device::setDisplay(nullptr);
  device::useVirtualClock(false);
}
BENCHMARK(TimerTickThroughTheLoop);

}  // namespace
