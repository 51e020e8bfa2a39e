/*
 * Recomputes one lap's speed through computeSpeed, which writes straight into the lap node.
 */
#include "stopwatch/lap_speeds.h"

#include "stopwatch/lap_statistics.h"

void recomputeLapSpeed(const RacerRecord& racer, LapNode& lap, double lapLength, int32_t distanceUnit) {
  if (!racer.page) return;
  computeSpeed(racer, lap.lapTime, lapLength, distanceUnit, lap.speed);
}
