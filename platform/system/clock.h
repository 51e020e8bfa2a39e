// The one clock of the device: real time in the program, virtual time in tests (clock_testing.h
// switches to it).
#pragma once

#include <cstdint>
#include <string>

namespace device {

// Microseconds since an arbitrary origin. Real time is CLOCK_BOOTTIME, which keeps counting while
// the computer is suspended.
int64_t clockMicros();
// Virtual time only moves forward; tests and the headless display advance it.
void setVirtualClock(int64_t micros);

// The kernel's id of the computer's current boot: readings of the clock taken under one id count
// from the same origin. Empty when it cannot be read.
std::string bootId();

}  // namespace device
