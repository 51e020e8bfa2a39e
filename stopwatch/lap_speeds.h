// The speed kept in each lap of a racer's list, as the lists of every lap show and save it: for a
// track's lap length, in the unit chosen on the racer's page at the time it is asked for.
#pragma once

#include <cstdint>

#include "stopwatch/racer.h"

// The lap's speed over lapLength (in distanceUnit) in the racer's speed unit, stored into the lap.
// A racer without a page has no unit: its lap keeps the speed it has, as it does where no speed
// can be computed (no unit selected, a distance unit out of range).
void recomputeLapSpeed(const RacerRecord& racer, LapNode& lap, double lapLength, int32_t distanceUnit);
