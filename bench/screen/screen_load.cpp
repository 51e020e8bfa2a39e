// Whole-program load on a real screen: a device window with eight large running-time statics
// (one page visible, as on the racer sheet) whose texts change every 10 ms, or, with --idle, a
// window without timers. Prints the process's CPU use, its peak memory, the median cost of a
// painting pass and how often the loop woke up. Run it through scripts/bench-screen.sh.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/core/invalid_areas.h"
#include "platform/core/paint_pass.h"
#include "platform/display/sdl/sdl_display.h"

namespace {

constexpr int kStatics = 8;
HWND statics[kStatics];
int seconds = 30;
bool idle = false;
std::vector<double> paintMicros;
long wakeUps = 0;

double now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

LRESULT benchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER && wParam <= kStatics) {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    unsigned cs = static_cast<unsigned>(c.QuadPart / 10000) + static_cast<unsigned>(wParam);
    WCHAR text[32];
    wsprintfW(text, u"%01d:%02d:%02d.%02d", cs / 360000, cs / 6000 % 60, cs / 100 % 60, cs % 100);
    SetWindowTextW(statics[wParam - 1], text);
    return 0;
  }
  if (msg == WM_TIMER && wParam == 99) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strncmp(argv[i], "--seconds=", 10)) seconds = std::max(1, std::atoi(argv[i] + 10));
    if (!std::strcmp(argv[i], "--idle")) idle = true;
  }
  device::SdlDisplayOptions options;
  options.zoom = 2;
  std::string error;
  auto screen = device::createSdlDisplay(options, &error);
  if (!screen) {
    std::fprintf(stderr, "screen_load: %s\n", error.c_str());
    return 1;
  }
  device::setDisplay(screen.get());
  InitCommonControls();
  WNDCLASSW wc{};
  wc.lpfnWndProc = benchProc;
  wc.lpszClassName = u"bench";
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  RegisterClassW(&wc);
  HWND main = CreateWindowExW(0, u"bench", u"bench", WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                              nullptr, nullptr, nullptr);
  LOGFONTW lf{};
  lf.lfHeight = -40;
  lf.lfWeight = FW_NORMAL;
  std::memcpy(lf.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
  HFONT font = CreateFontIndirectW(&lf);
  for (int i = 0; i < kStatics; ++i) {
    // The running-time static of a landscape page: 157 x 35 dialog units at 143,3.
    statics[i] = CreateWindowExW(0, u"STATIC", u"0:00:00.00",
                                 WS_CHILD | SS_CENTER | (i == 0 ? WS_VISIBLE : 0), 214, 60, 235, 57, main,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(3000 + i)), nullptr, nullptr);
    SendMessageW(statics[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (!idle) SetTimer(main, i + 1, 10, nullptr);
  }
  SetTimer(main, 99, seconds * 1000, nullptr);
  MSG msg;
  // Let the first frame settle before measuring.
  device::paintInvalidWindows();
  double cpuStart = cpuSeconds(), wallStart = now();
  while (GetMessageW(&msg, nullptr, 0, 0) == 1) {
    ++wakeUps;
    DispatchMessageW(&msg);
    if (device::hasInvalidAreas()) {
      double t0 = now();
      device::paintInvalidWindows();
      paintMicros.push_back(now() - t0);
    }
  }
  double cpu = cpuSeconds() - cpuStart, wall = (now() - wallStart) / 1e6;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::sort(paintMicros.begin(), paintMicros.end());
  double median = paintMicros.empty() ? 0 : paintMicros[paintMicros.size() / 2];
  std::printf(
      "mode=%s seconds=%.1f cpu_percent=%.2f rss_mb=%.1f frames=%zu median_frame_us=%.1f wakeups=%ld\n",
      idle ? "idle" : "running", wall, 100.0 * cpu / wall, u.ru_maxrss / 1024.0, paintMicros.size(), median,
      wakeUps - 1);
  DestroyWindow(main);
  device::setDisplay(nullptr);
  return 0;
}
