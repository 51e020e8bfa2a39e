// Window timers. A timer that falls behind does not pile up ticks: like input, a tick is a state
// ("this timer is due"), so at most one WM_TIMER per timer waits in the queue.
#include "platform/core/timer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/core/timer_testing.h"
#include "platform/core/window.h"
#include "platform/system/clock.h"

namespace device {
namespace {
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  int64_t period;
  int64_t due;
  TIMERPROC proc;
};
std::vector<Timer>& timers() {
  static std::vector<Timer> all;
  return all;
}
}  // namespace

int64_t nextTimerDue() {
  int64_t next = -1;
  for (const Timer& t : timers())
    if (next < 0 || t.due < next) next = t.due;
  return next;
}

bool takeDueTimer(MSG& msg) {
  int64_t now = clockMicros();
  Timer* earliest = nullptr;
  for (Timer& t : timers())
    if (t.due <= now && (!earliest || t.due < earliest->due)) earliest = &t;
  if (!earliest) return false;
  earliest->due += earliest->period;
  if (earliest->due <= now) earliest->due = now + earliest->period;
  msg = MSG{};
  msg.hwnd = earliest->hwnd;
  msg.message = WM_TIMER;
  msg.wParam = earliest->id;
  msg.lParam = reinterpret_cast<LPARAM>(earliest->proc);
  msg.time = static_cast<DWORD>(now / 1000);
  return true;
}

void killWindowTimers(HWND hwnd) {
  auto& all = timers();
  all.erase(std::remove_if(all.begin(), all.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
            all.end());
}

void killAllTimers() {
  timers().clear();
}
int runningTimerCount() {
  return static_cast<int>(timers().size());
}

}  // namespace device

using namespace device;

namespace device {
namespace {

// Timers of one period tick in step: a new one takes the phase of a running timer of its period
// when that moves its first tick by at most half a period and never more than this. Eight racers'
// 10 ms displays then wake the program once per period instead of eight times.
constexpr int64_t kMaxPhaseShift = 5000;

// The clock counts in hundredths of a second (GetTickCount / 10, the performance counter's
// hundredths). A timer of whole hundredths is due as a hundredth begins, at the first such moment
// no earlier than its period: a tick comes late, never early, so however late it comes (up to a
// hundredth) it reads the hundredth it was due in, and a display it refreshes shows every
// hundredth. Due just before a hundredth ends, the wake-up's own jitter would have some ticks read
// the next one, and the display show one hundredth twice and skip another.
constexpr int64_t kHundredth = 10'000;

int64_t onHundredth(int64_t period, int64_t due) {
  if (period % kHundredth != 0) return due;
  const int64_t into = ((due % kHundredth) + kHundredth) % kHundredth;
  return into == 0 ? due : due + kHundredth - into;
}

int64_t alignedDue(HWND hwnd, UINT_PTR id, int64_t period, int64_t due) {
  const int64_t window = std::min(period / 2, kMaxPhaseShift);
  const int64_t now = clockMicros();
  for (const Timer& t : timers()) {
    if ((t.hwnd == hwnd && t.id == id) || t.period != period || t.due <= now) continue;
    // The tick of that timer nearest to this one's first.
    int64_t steps = (due - t.due + period / 2) / period;
    int64_t inStep = t.due + steps * period;
    if (inStep > now && std::abs(inStep - due) <= window) return inStep;
  }
  return due;
}

}  // namespace
}  // namespace device

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd && !windowFromHandle(hwnd)) return 0;
  int64_t period = std::max<int64_t>(1, elapseMs) * 1000;
  int64_t due = onHundredth(period, alignedDue(hwnd, id, period, clockMicros() + period));
  for (Timer& t : timers())
    if (t.hwnd == hwnd && t.id == id) {
      // Setting a running timer again restarts its period.
      t.period = period;
      t.due = due;
      t.proc = proc;
      return id ? id : 1;
    }
  timers().push_back(Timer{hwnd, id, period, due, proc});
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& all = timers();
  auto it =
      std::find_if(all.begin(), all.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == all.end()) return FALSE;
  all.erase(it);
  return TRUE;
}
