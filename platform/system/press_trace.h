// How long a press waits before the program stamps it: with KALVORA_PRESS_TRACE naming a file,
// every key or mouse press that reaches the device is timed from its arrival to the next reading
// of the performance counter (the stopwatch's clock), one line of microseconds per press.
#pragma once

#include <cstdint>

namespace device {

// The device took a press from the screen at this clock time.
void notePressArrival(int64_t micros);
// The performance counter was read at this clock time.
void notePerformanceCounterRead(int64_t micros);

}  // namespace device
