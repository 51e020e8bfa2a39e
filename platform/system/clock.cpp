// The device clock and the time calls built on it.
#include "platform/system/clock.h"

#include <time.h>

#include <fstream>

#include "platform/api.h"
#include "platform/system/clock_testing.h"
#include "platform/system/press_trace.h"

namespace device {
namespace {
// Gives the program its time in microseconds, from CLOCK_BOOTTIME or, while virtualTime is set,
// from virtualNow. The performance counter and the tick count are both derived from clockMicros,
// so they move together. useVirtualClock resets the rest of the virtual state, so a frequency, a
// failing counter or a boot id has to be set after it.
bool virtualTime = false;
int64_t virtualNow = 0;
int64_t virtualFrequency = 1000000;
bool counterWorks = true;
std::string virtualBootId;
}  // namespace

int64_t clockMicros() {
  if (virtualTime) return virtualNow;
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void useVirtualClock(bool on) {
  virtualTime = on;
  virtualNow = 0;
  virtualFrequency = 1000000;
  counterWorks = true;
  virtualBootId.clear();
}

void setVirtualClock(int64_t micros) {
  // A value at or below the current one is ignored, so virtual time cannot run backwards.
  if (micros > virtualNow) virtualNow = micros;
}

void setVirtualCounterFrequency(int64_t countsPerSecond) {
  virtualFrequency = countsPerSecond;
}
void setPerformanceCounterWorks(bool works) {
  counterWorks = works;
}

std::string bootId() {
  if (!virtualBootId.empty()) return virtualBootId;
  // Read once per process; an id that could not be read stays empty from then on.
  static const std::string kernels = [] {
    std::string id;
    std::ifstream("/proc/sys/kernel/random/boot_id") >> id;
    return id;
  }();
  return kernels;
}

void setVirtualBootId(const std::string& id) {
  virtualBootId = id;
}

}  // namespace device

using namespace device;

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = virtualTime ? virtualFrequency : 1000000;
  return frequency->QuadPart != 0;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count || !counterWorks) return FALSE;
  int64_t now = clockMicros();
  notePerformanceCounterRead(now);
  // Multiplying before dividing keeps the fraction, and 128 bits hold the product: 2500000 at
  // frequency 3000000 gives 7500000.
  if (virtualTime && virtualFrequency != 1000000)
    count->QuadPart = static_cast<int64_t>(static_cast<__int128>(now) * virtualFrequency / 1000000);
  else
    count->QuadPart = now;
  return TRUE;
}

DWORD GetTickCount() {
  // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
  return static_cast<DWORD>(clockMicros() / 1000);
}
