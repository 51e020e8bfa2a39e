/*
 * Holds the arrival time of a waiting press until the next counter reading, which writes the
 * difference and clears it.
 */
#include "platform/system/press_trace.h"

#include <cstdio>
#include <cstdlib>

namespace device {
namespace {

std::FILE* traceFile() {
  static std::FILE* file = [] {
    const char* path = std::getenv("KALVORA_PRESS_TRACE");
    return path && *path ? std::fopen(path, "w") : nullptr;
  }();
  return file;
}

int64_t pendingArrival = -1;

}  // namespace

void notePressArrival(int64_t micros) {
  if (traceFile() && pendingArrival < 0) pendingArrival = micros;
}

void notePerformanceCounterRead(int64_t micros) {
  // A pending arrival implies that the trace file opened, so it is not null below.
  if (pendingArrival < 0) return;
  std::fprintf(traceFile(), "%lld\n", static_cast<long long>(micros - pendingArrival));
  std::fflush(traceFile());
  pendingArrival = -1;
}

}  // namespace device
