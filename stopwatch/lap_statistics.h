// Lap statistics and speeds of a racer, shown on its page, and the conversion of a lap time over a
// distance into a speed or pace in one of six units.
#pragma once

#include <cstdint>

#include "platform/api.h"
#include "stopwatch/racer.h"

// Unit of a track's lap length; the Track Info combo gives -1 when nothing is selected.
enum DistanceUnit : int32_t {
  Meters = 0,
  Yards = 1,
  Kilometers = 2,
  Miles = 3,
};

// The selection index of a page's speed-unit combo.
enum SpeedUnit : int32_t {
  MinPer100Yards = 0,
  MinPer100Meters = 1,
  MilesPerHour = 2,
  KilometersPerHour = 3,
  MinPerMile = 4,
  MinPerKilometer = 5,
};

// Turns the lap ending at racer.lapStamp (a clock reading; lapCount already counts it) into the
// lap, previous, best and average lap times, and shows them on the page.
void recordLapStatistics(RacerRecord& racer, HWND page);
// Computes and shows the last, best and average speeds in the page's unit for the current track;
// with append, the lap just timed joins the racer's lap list.
void showSpeeds(RacerRecord& racer, HWND page, bool append);
// Recomputes and shows one racer's speeds after its page's unit or the current track changed.
void refreshSpeeds(HWND page, RacerRecord& racer);
// The speed or pace of time over distance (in distanceUnit), in the unit selected on page's combo.
// A unit or distance unit out of range leaves result untouched.
void computeSpeed(HWND page, Centiseconds time, double distance, int32_t distanceUnit, double& result);
// The statistics texts a page has been given since it was made; a new page shows none of them.
constexpr uint32_t kLapTimesShown = 1;     // kBestLapControl and kAvgLapControl
constexpr uint32_t kSpeedsShown = 2;       // kBestSpeedControl and kAvgSpeedControl
constexpr uint32_t kLastLapRowsShown = 4;  // both rows of the "Last" list
constexpr uint32_t kPrevLapRowsShown = 8;  // both rows of the "Prev" list
constexpr uint32_t kAllStatisticsShown = 15;
// The texts the statistics of the record have needed since its latest reset (a reset itself
// writes all of them).
uint32_t statisticsShown(const RacerRecord& racer);
// Shows the record's statistics on a new page in the texts a page that timed them had been given.
void showRecordedStatistics(const RacerRecord& racer, HWND page, uint32_t shown);
// Copies at most limit bytes of the zero-terminated source, one unit per byte; always terminates.
void widenText(const char* source, WCHAR* destination, int limit);
