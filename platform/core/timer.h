// Window timers: due ticks become WM_TIMER, at most one pending per timer.
#pragma once

#include <cstdint>

#include "platform/api.h"

namespace device {

// The clock time of the next due timer, or -1 when no timer runs.
int64_t nextTimerDue();
// Fills msg with the WM_TIMER of the earliest due timer, if any is due now.
bool takeDueTimer(MSG& msg);
void killWindowTimers(HWND hwnd);
void killAllTimers();

}  // namespace device
