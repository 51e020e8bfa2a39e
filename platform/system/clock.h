// The one clock of the device: real time in the program, virtual time in tests.
#pragma once

#include <cstdint>

namespace device {

// Microseconds since an arbitrary origin. Real time is CLOCK_BOOTTIME, which keeps counting while
// the computer is suspended.
int64_t clockMicros();
void useVirtualClock(bool on);
bool usingVirtualClock();
// Virtual time only moves forward; tests and the headless display advance it.
void setVirtualClock(int64_t micros);
// Test hooks: the performance counter's frequency and whether it can be read.
void setVirtualCounterFrequency(int64_t countsPerSecond);
void setPerformanceCounterWorks(bool works);

}  // namespace device
