// What the tests read of the timers (timer.h); the program itself never asks.
#pragma once

namespace device {

// How many timers are set.
int runningTimerCount();

}  // namespace device
