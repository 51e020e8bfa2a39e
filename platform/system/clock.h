// The one clock of the device: real time in the program, virtual time in tests.
#pragma once

#include <cstdint>
#include <string>

namespace device {

// Microseconds since an arbitrary origin. Real time is CLOCK_BOOTTIME, which keeps counting while
// the computer is suspended.
int64_t clockMicros();
void useVirtualClock(bool on);
// Virtual time only moves forward; tests and the headless display advance it.
void setVirtualClock(int64_t micros);
// Test hooks: the performance counter's frequency and whether it can be read.
void setVirtualCounterFrequency(int64_t countsPerSecond);
void setPerformanceCounterWorks(bool works);

// The kernel's id of the computer's current boot: readings of the clock taken under one id count
// from the same origin. Empty when it cannot be read. A test gives another id to stand for a
// reboot (empty: the kernel's again); useVirtualClock forgets it.
std::string bootId();
void setVirtualBootId(const std::string& id);

}  // namespace device
