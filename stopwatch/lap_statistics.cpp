// Lap statistics, speeds and the speed conversion table.
#include "stopwatch/lap_statistics.h"

#include <cmath>
#include <limits>

#include "stopwatch/race_changes.h"

namespace {

constexpr double kMinutesPerCentisecond = 1.0 / 6000;
constexpr double kHoursPerCentisecond = 2.7777777777777775e-06;
constexpr double kFeetPerMeter = 3.2808398950199997;

// A node that cannot be made leaves the list as it was: the lap is already shown on the page, and
// the program goes on without it in the lap list. The node notes the press that ends the lap.
void appendLap(RacerRecord& racer) {
  // The node is given lastLapSpeed as it stands, so updateSpeeds must already have run for this
  // lap.
  appendLapNode(racer, racer.lastLap, racer.lastLapSpeed,
                LapEnd{racer.pressClock, racer.lapBegunBy, racer.pressKind});
}

// Each cell forms its products left to right, in the order given, so results are bit for bit
// those of the table.
double convert(int32_t unit, int32_t distanceUnit, double t, double d) {
  // The pace units divide minutes by the distance, the two speed units divide the distance by
  // hours. 6000 hundredths over 400 metres in MinPer100Meters give m = 1 and 1 / (400 * 0.01) =
  // 0.25; 1760 yards in the same time are 1 mile in 1/60 hour, 60 in MilesPerHour.
  const double m = t * kMinutesPerCentisecond;
  const double h = t * kHoursPerCentisecond;
  // Both levels end in a default that takes whatever is left, so the caller must have checked the
  // ranges: an unknown unit would come out as MinPerKilometer, an unknown distance unit as Miles.
  switch (unit) {
    case MinPer100Yards:
      switch (distanceUnit) {
        case Meters:
          return m / (d * 1.09361329834 * 0.01);
        case Yards:
          return m / (d * 0.01);
        case Kilometers:
          return m / (d * 1093.61329834 * 0.01);
        default:
          return m / (d * 1760 * 0.01);
      }
    case MinPer100Meters:
      switch (distanceUnit) {
        case Meters:
          return m / (d * 0.01);
        case Yards:
          return m / (d * 0.9144 * 0.01);
        case Kilometers:
          return m / (d * 1000 * 0.01);
        default:
          return m / (d * 1760 * 0.9144 * 0.01);
      }
    case MilesPerHour:
      switch (distanceUnit) {
        case Meters:
          return (d * kFeetPerMeter * (1.0 / 5280)) / h;
        case Yards:
          return (d * 3 * (1.0 / 5280)) / h;
        case Kilometers:
          return (d * 1000 * kFeetPerMeter * (1.0 / 5280)) / h;
        default:
          return d / h;
      }
    case KilometersPerHour:
      switch (distanceUnit) {
        case Meters:
          return (d * 0.001) / h;
        case Yards:
          return (d * 0.0009144) / h;
        case Kilometers:
          return d / h;
        default:
          return (d * 1760 * 0.0009144) / h;
      }
    case MinPerMile:
      switch (distanceUnit) {
        case Meters:
          return m / (d * 1.093 * (1.0 / 1760));
        case Yards:
          return m / (d * (1.0 / 1760));
        case Kilometers:
          return m / (d * 1000 * 1.093 * (1.0 / 1760));
        default:
          return m / d;
      }
    default:  // MinPerKilometer
      switch (distanceUnit) {
        case Meters:
          return m / (d * 0.001);
        case Yards:
          return m / (d * 0.914 * 0.001);
        case Kilometers:
          return m / d;
        default:
          return m / (d * 1760 * 0.914 * 0.001);
      }
  }
}

}  // namespace

// Works in place on lapStamp, so each lap needs a fresh clock reading there: a second call would
// take pausedTotal off again. With startTime 1000, pausedTotal 200, lapMark 500 and lapStamp 2000,
// the stamp becomes 1800, the lap 1800 - 500 - 1000 = 300 and the new lapMark 800, where the next
// lap begins.
void updateLapStatistics(RacerRecord& racer) {
  racer.lapStamp = racer.lapStamp - racer.pausedTotal;
  // Saved before updateSpeeds overwrites lastLapSpeed with the new lap's.
  racer.prevLapSpeed = racer.lastLapSpeed;
  racer.lapsTimed += 1;
  racer.prevLap = racer.lastLap;
  racer.lastLap = racer.lapStamp - racer.lapMark - racer.startTime;
  racer.lapMark = racer.lapStamp - racer.startTime;
  racer.totalLapTime += racer.lastLap;
  racer.avgLap = racer.totalLapTime / static_cast<Centiseconds>(racer.lapCount);
  // A tie keeps the earlier best lap. The first lap since the reset is the best so far, whatever
  // its time: a lap of 00:00.00 (two presses within a hundredth) is a real one, no "none yet".
  if (racer.lapsTimed == 1 || racer.lastLap < racer.bestLap) {
    racer.bestLap = racer.lastLap;
    giveItem(racer, PageItem::BestLapTime);
  }
  giveItem(racer, PageItem::AvgLapTime);
  giveItem(racer, PageItem::LastLapTime);
  if (racer.lapsTimed > 1) giveItem(racer, PageItem::PrevLapTime);
}

void recordLapStatistics(RacerRecord& racer) {
  updateLapStatistics(racer);
  reportRaceChange(RaceEvent::Display, readClock(), racerBit(racer));
}

void updateSpeeds(RacerRecord& racer, const RaceSetup& setup) {
  // Counts calls, updateEverySpeed's included, and not laps.
  racer.lapsSpeeded += 1;
  racer.lapLength = setup.lapLength;
  racer.distanceUnit = setup.distanceUnit;
  computeSpeed(racer, racer.lastLap, racer.lapLength, racer.distanceUnit, racer.lastLapSpeed);
  giveItem(racer, PageItem::LastLapSpeed);
  computeSpeed(racer, racer.bestLap, racer.lapLength, racer.distanceUnit, racer.bestLapSpeed);
  giveItem(racer, PageItem::BestLapSpeed);
  // The average is total distance over total time, not the mean of the lap speeds: two laps of 400
  // metres in 12000 hundredths altogether are 800 metres in 1/30 hour, 24 in KilometersPerHour.
  // With no laps the distance is 0 and so is the speed.
  const double totalDistance = static_cast<double>(racer.lapCount) * racer.lapLength;
  computeSpeed(racer, racer.totalLapTime, totalDistance, racer.distanceUnit, racer.avgSpeed);
  giveItem(racer, PageItem::AvgLapSpeed);
  if (racer.lapsSpeeded > 1) giveItem(racer, PageItem::PrevLapSpeed);
}

void appendTimedLap(RacerRecord& racer) {
  appendLap(racer);
}

// Speeds come first because the appended node takes lastLapSpeed, and the report comes last so
// that listeners find the page steps already queued.
void showSpeeds(RacerRecord& racer, bool append, const RaceSetup& setup) {
  updateSpeeds(racer, setup);
  if (append) appendTimedLap(racer);
  reportRaceChange(RaceEvent::Display, readClock(), racerBit(racer));
}

void updateEverySpeed(RacerRecord& racer, const RaceSetup& setup) {
  racer.lapLength = setup.lapLength;
  racer.distanceUnit = setup.distanceUnit;
  // updateSpeeds leaves prevLapSpeed alone, so it is done here, after the new track values are in
  // the record.
  computeSpeed(racer, racer.prevLap, racer.lapLength, racer.distanceUnit, racer.prevLapSpeed);
  updateSpeeds(racer, setup);
}

void refreshSpeeds(RacerRecord& racer, const RaceSetup& setup) {
  updateEverySpeed(racer, setup);
  reportRaceChange(RaceEvent::Display, readClock(), racerBit(racer));
}

void changeSpeedUnit(RacerRecord& racer, int32_t unit, const RaceSetup& setup) {
  // Stored first, because computeSpeed reads the unit from the record.
  racer.speedUnit = unit;
  updateEverySpeed(racer, setup);
  reportRaceChange(RaceEvent::Unit, readClock(), racerBit(racer));
}

void reportTrackChange(const RaceSetup& setup) {
  reportRaceChange(RaceEvent::Track, readClock(), (1u << setup.shownRacers) - 1);
}

void computeSpeed(const RacerRecord& racer, Centiseconds time, double distance, int32_t distanceUnit,
                  double& result) {
  // Tested before the units, so a zero time or distance writes 0 even where no unit is selected;
  // the divisions in convert never see either.
  if (time == 0 || distance == 0.0) {
    result = 0.0;
    return;
  }
  const int32_t unit = racer.speedUnit;
  if (unit < MinPer100Yards || unit > MinPerKilometer) return;
  if (distanceUnit < Meters || distanceUnit > Miles) return;
  result = finiteSpeed(convert(unit, distanceUnit, static_cast<double>(time), distance));
}

double finiteSpeed(double speed) {
  return std::isfinite(speed) ? speed : 0.0;
}

LapLengthSpeeds judgeLapLength(double lapLength, int32_t distanceUnit) {
  // Infinity and NaN go first: a NaN would fail both comparisons below and reach the loop.
  if (!std::isfinite(lapLength)) return LapLengthSpeeds::None;
  if (lapLength == 0.0) return LapLengthSpeeds::Zero;
  if (lapLength < 0.0) return LapLengthSpeeds::Negative;
  const bool everyUnit = distanceUnit < Meters || distanceUnit > Miles;
  // Speeds are largest over the shortest lap, paces over the longest.
  constexpr Centiseconds kShortestLap = 1, kLongestLap = std::numeric_limits<Centiseconds>::max();
  // For a fixed length each conversion either grows or shrinks steadily with time, so the two
  // extreme times stand for all between. A length of 1e-320 metres ends as None: its pace
  // overflows even for one hundredth.
  for (int32_t distance = Meters; distance <= Miles; ++distance) {
    if (!everyUnit && distance != distanceUnit) continue;
    for (int32_t unit = MinPer100Yards; unit <= MinPerKilometer; ++unit)
      for (const Centiseconds time : {kShortestLap, kLongestLap})
        if (!std::isfinite(convert(unit, distance, static_cast<double>(time), lapLength)))
          return LapLengthSpeeds::None;
  }
  return LapLengthSpeeds::Finite;
}

uint32_t statisticsShown(const RacerRecord& racer) {
  uint32_t shown = 0;
  if (racer.lapsTimed > 0) shown |= kLapTimesShown | kLastLapRowsShown;
  if (racer.lapsTimed > 1) shown |= kPrevLapRowsShown;
  if (racer.lapsSpeeded > 0) shown |= kSpeedsShown;
  return shown;
}

void widenText(const char* source, WCHAR* destination, int limit) {
  int i = 0;
  // The cast keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes 0x00E9. The closing
  // zero may land at index limit, so destination needs limit + 1 units.
  for (; i < limit && source[i]; ++i) destination[i] = static_cast<unsigned char>(source[i]);
  destination[i] = 0;
}
