// Lap statistics, speeds and the speed conversion table.
#include "stopwatch/lap_statistics.h"

#include "store/settings.h"

namespace {

constexpr int kLapTimeRow = 0;
constexpr int kSpeedRow = 1;

constexpr double kMinutesPerCentisecond = 1.0 / 6000;
constexpr double kHoursPerCentisecond = 2.7777777777777775e-06;
constexpr double kFeetPerMeter = 3.2808398950199997;

// Deleting a row the box does not have does nothing, and inserting past the end fails: a row 1 only
// appears once row 0 exists.
void replaceRow(HWND page, int listId, int row, const WCHAR* text) {
  SendDlgItemMessageW(page, listId, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  SendDlgItemMessageW(page, listId, LB_INSERTSTRING, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(text));
}

void lapTimeText(Centiseconds time, WCHAR* text) {
  formatLapTime(text, time);
}

// Ten significant digits, of which the page shows the first eight characters.
void speedText(double speed, WCHAR* text) {
  char digits[20] = {};
  _gcvt(speed, 10, digits);
  widenText(digits, text, 8);
}

void showLapTime(HWND page, int controlId, Centiseconds time) {
  WCHAR text[kTimeTextUnits];
  lapTimeText(time, text);
  SetDlgItemTextW(page, controlId, text);
}

void showSpeed(HWND page, int controlId, double speed) {
  WCHAR text[20];
  speedText(speed, text);
  SetDlgItemTextW(page, controlId, text);
}

void replaceLapTimeRow(HWND page, int listId, Centiseconds time) {
  WCHAR text[kTimeTextUnits];
  lapTimeText(time, text);
  replaceRow(page, listId, kLapTimeRow, text);
}

void replaceSpeedRow(HWND page, int listId, double speed) {
  WCHAR text[20];
  speedText(speed, text);
  replaceRow(page, listId, kSpeedRow, text);
}

// A node that cannot be made leaves the list as it was: the lap is already shown on the page, and
// the program goes on without it in the lap list.
void appendLap(RacerRecord& racer) {
  appendLapNode(racer, racer.lastLap, racer.lastLapSpeed);
}

// Each cell forms its products left to right, in the order given, so results are bit for bit
// those of the table.
double convert(int32_t unit, int32_t distanceUnit, double t, double d) {
  const double m = t * kMinutesPerCentisecond;
  const double h = t * kHoursPerCentisecond;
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

void recordLapStatistics(RacerRecord& racer, HWND page) {
  racer.lapStamp = racer.lapStamp - racer.pausedTotal;
  racer.prevLapSpeed = racer.lastLapSpeed;
  racer.lapsTimed += 1;
  racer.prevLap = racer.lastLap;
  racer.lastLap = racer.lapStamp - racer.lapMark - racer.startTime;
  racer.lapMark = racer.lapStamp - racer.startTime;
  racer.totalLapTime += racer.lastLap;
  racer.avgLap = racer.totalLapTime / static_cast<Centiseconds>(racer.lapCount);
  // A tie keeps the earlier best lap; 0 means none yet.
  if (racer.lastLap < racer.bestLap || racer.bestLap == 0) {
    racer.bestLap = racer.lastLap;
    showLapTime(page, kBestLapControl, racer.bestLap);
  }
  showLapTime(page, kAvgLapControl, racer.avgLap);
  replaceLapTimeRow(page, kLastLapList, racer.lastLap);
  if (racer.lapsTimed > 1) replaceLapTimeRow(page, kPrevLapList, racer.prevLap);
}

void showSpeeds(RacerRecord& racer, HWND page, bool append) {
  racer.lapsSpeeded += 1;
  racer.lapLength = appSettings.track.lapLength;
  racer.distanceUnit = appSettings.track.distanceUnit;
  computeSpeed(page, racer.lastLap, racer.lapLength, racer.distanceUnit, racer.lastLapSpeed);
  replaceSpeedRow(page, kLastLapList, racer.lastLapSpeed);
  computeSpeed(page, racer.bestLap, racer.lapLength, racer.distanceUnit, racer.bestLapSpeed);
  showSpeed(page, kBestSpeedControl, racer.bestLapSpeed);
  const double totalDistance = static_cast<double>(racer.lapCount) * racer.lapLength;
  computeSpeed(page, racer.totalLapTime, totalDistance, racer.distanceUnit, racer.avgSpeed);
  showSpeed(page, kAvgSpeedControl, racer.avgSpeed);
  if (append) appendLap(racer);
  if (racer.lapsSpeeded > 1) replaceSpeedRow(page, kPrevLapList, racer.prevLapSpeed);
}

void refreshSpeeds(HWND page, RacerRecord& racer) {
  racer.lapLength = appSettings.track.lapLength;
  racer.distanceUnit = appSettings.track.distanceUnit;
  computeSpeed(page, racer.prevLap, racer.lapLength, racer.distanceUnit, racer.prevLapSpeed);
  showSpeeds(racer, page, false);
}

void computeSpeed(HWND page, Centiseconds time, double distance, int32_t distanceUnit, double& result) {
  if (time == 0 || distance == 0.0) {
    result = 0.0;
    return;
  }
  const auto unit = static_cast<int32_t>(SendDlgItemMessageW(page, kSpeedUnitCombo, CB_GETCURSEL, 0, 0));
  if (unit < MinPer100Yards || unit > MinPerKilometer) return;
  if (distanceUnit < Meters || distanceUnit > Miles) return;
  result = convert(unit, distanceUnit, static_cast<double>(time), distance);
}

uint32_t statisticsShown(const RacerRecord& racer) {
  uint32_t shown = 0;
  if (racer.lapsTimed > 0) shown |= kLapTimesShown | kLastLapRowsShown;
  if (racer.lapsTimed > 1) shown |= kPrevLapRowsShown;
  if (racer.lapsSpeeded > 0) shown |= kSpeedsShown;
  return shown;
}

void showRecordedStatistics(const RacerRecord& racer, HWND page, uint32_t shown) {
  if (shown & kLapTimesShown) {
    showLapTime(page, kBestLapControl, racer.bestLap);
    showLapTime(page, kAvgLapControl, racer.avgLap);
  }
  if (shown & kSpeedsShown) {
    showSpeed(page, kBestSpeedControl, racer.bestLapSpeed);
    showSpeed(page, kAvgSpeedControl, racer.avgSpeed);
  }
  const struct {
    uint32_t shown;
    int list;
    Centiseconds time;
    double speed;
  } rows[] = {{kLastLapRowsShown, kLastLapList, racer.lastLap, racer.lastLapSpeed},
              {kPrevLapRowsShown, kPrevLapList, racer.prevLap, racer.prevLapSpeed}};
  for (const auto& row : rows) {
    if (!(shown & row.shown)) continue;
    replaceLapTimeRow(page, row.list, row.time);  // row 0 first: a row 1 needs it
    replaceSpeedRow(page, row.list, row.speed);
  }
}

void widenText(const char* source, WCHAR* destination, int limit) {
  int i = 0;
  for (; i < limit && source[i]; ++i) destination[i] = static_cast<unsigned char>(source[i]);
  destination[i] = 0;
}
