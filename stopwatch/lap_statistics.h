// Lap statistics and speeds of a racer, handed to its page as they change, and the conversion of a
// lap time over a distance into a speed or pace in one of six units.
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

// The selection index of a page's speed-unit combo, kept in the racer's record.
enum SpeedUnit : int32_t {
  MinPer100Yards = 0,
  MinPer100Meters = 1,
  MilesPerHour = 2,
  KilometersPerHour = 3,
  MinPerMile = 4,
  MinPerKilometer = 5,
};

// Turns the lap ending at racer.lapStamp (a clock reading; lapCount already counts it) into the
// lap, previous, best and average lap times, for the page.
void updateLapStatistics(RacerRecord& racer);
// Computes the last, best and average speeds in the racer's unit for the current track, for the
// page.
void updateSpeeds(RacerRecord& racer, const RaceSetup& setup);
// The lap just timed, with its speed and its presses, joins the racer's lap list.
void appendTimedLap(RacerRecord& racer);
// Recomputes one racer's speeds, the previous lap's too, after its unit or the current track
// changed.
void updateEverySpeed(RacerRecord& racer, const RaceSetup& setup);
// The same three, each reported as what the racer's page shows; with append, showSpeeds appends
// the lap just timed.
void recordLapStatistics(RacerRecord& racer);
void showSpeeds(RacerRecord& racer, bool append, const RaceSetup& setup);
void refreshSpeeds(RacerRecord& racer, const RaceSetup& setup);
// The racer's page chose another speed unit: its speeds are recomputed, shown and reported.
void changeSpeedUnit(RacerRecord& racer, int32_t unit, const RaceSetup& setup);
// The current track changed: every shown racer's speeds, recomputed and shown before, are reported.
void reportTrackChange(const RaceSetup& setup);
// The speed or pace of time over distance (in distanceUnit), in the racer's speed unit; one that is
// no finite number counts as 0. A unit or distance unit out of range leaves result untouched.
void computeSpeed(const RacerRecord& racer, Centiseconds time, double distance, int32_t distanceUnit,
                  double& result);
// What a track's lap length gives the speeds.
enum class LapLengthSpeeds {
  Finite,    // a finite speed and pace for every lap
  Negative,  // negative speeds
  Zero,      // every speed 0
  None,      // no speed at all: infinite, or too small or too large for some lap's speed or pace
};
// Judges a lap length in distanceUnit (in every unit when it is out of range) over every lap a
// racer can time, from a hundredth to the longest a reading of the clock holds.
LapLengthSpeeds judgeLapLength(double lapLength, int32_t distanceUnit);
// The speed itself, or 0 for one that is no finite number: a pace over a lap length too small to
// divide by, a speed over an infinite one. No such speed is shown or written.
double finiteSpeed(double speed);
// The statistics texts (kLapTimesShown ...) the statistics of the record have needed since its
// latest reset (a reset itself writes all of them).
uint32_t statisticsShown(const RacerRecord& racer);
// Copies at most limit bytes of the zero-terminated source, one unit per byte; always terminates.
void widenText(const char* source, WCHAR* destination, int limit);
