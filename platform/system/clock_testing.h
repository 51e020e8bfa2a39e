// The tests' hold on the clock (clock.h): virtual time, the performance counter and the boot.
#pragma once

#include <cstdint>
#include <string>

namespace device {

// Virtual time from now on (set by setVirtualClock), or real time again.
void useVirtualClock(bool on);
// The performance counter's frequency and whether it can be read.
void setVirtualCounterFrequency(int64_t countsPerSecond);
void setPerformanceCounterWorks(bool works);
// Another boot id than the kernel's, standing for a reboot (empty: the kernel's again);
// useVirtualClock forgets it.
void setVirtualBootId(const std::string& id);

}  // namespace device
