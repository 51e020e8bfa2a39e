/*
 * Turns a racer's computed standing into the text of each column. standingText is the centre: it
 * finds the racer's record in the shared racers array through the standing's index, then chooses
 * by column, leaving names, gaps and speeds to the other functions here.
 */
#include "output/standings_text.h"

#include <cstdlib>

namespace {

constexpr int kSpeedDigits = 6;
constexpr WORD kFirstSpeedUnitString = 101;  // "min/100 yrd" to "min/kil"
// In the order of StandingColumn, whose value is the index here; reordering one means reordering
// the other.
constexpr const char16_t* kHeaders[kStandingColumns] = {u"Pos",      u"Racer",     u"Vehicle", u"Laps",
                                                        u"Last lap", u"Total",     u"Gap",     u"Best lap",
                                                        u"Avg lap",  u"Best speed"};

std::u16string number(int value) {
  WCHAR text[16];
  wsprintfW(text, u"%d", value);
  return text;
}

}  // namespace

std::u16string speedText(double speed) {
  char text[32];
  _gcvt(speed, kSpeedDigits, text);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

const char16_t* standingHeader(StandingColumn column) {
  return kHeaders[static_cast<int>(column)];
}

std::u16string speedUnitName(const RacerRecord& racer) {
  WCHAR text[64] = {};
  // Units 0 to 5 load strings 101 to 106; for other values text stays zeroed and the result is "".
  if (racer.speedUnit >= 0 && racer.speedUnit < 6)
    LoadStringW(nullptr, static_cast<UINT>(kFirstSpeedUnitString + racer.speedUnit), text, 64);
  return text;
}

std::u16string standingText(const Standing& s, StandingColumn column) {
  const RacerRecord& racer = racers[s.racer];
  switch (column) {
    case StandingColumn::Position:
      return number(s.position);
    case StandingColumn::Racer:
      return standingName(racer);
    case StandingColumn::Vehicle:
      return racer.vehicle;
    case StandingColumn::Laps:
      return number(s.laps);
    case StandingColumn::LastLap:
      // Tested before the lap count, so a racer stopped during its first lap still shows the cut
      // lap.
      if (s.hasUnfinished) return lapTimeText(s.unfinished) + u" (unfinished)";
      return s.laps ? lapTimeText(s.lastLap) : u"";
    case StandingColumn::Total:
      return runningTimeText(s.total);
    case StandingColumn::Gap:
      return gapText(s);
    case StandingColumn::BestLap:
      return s.laps ? lapTimeText(s.bestLap) + u" (lap " + number(s.bestLapNumber) + u")" : u"";
    case StandingColumn::AverageLap:
      return s.laps ? lapTimeText(s.avgLap) : u"";
    case StandingColumn::BestSpeed:
      return s.laps ? speedText(s.bestSpeed) + u" " + speedUnitName(racer) : u"";
  }
  return u"";
}

std::u16string standingName(const RacerRecord& racer) {
  if (racer.driver[0]) return racer.driver;
  WCHAR name[16];
  // The number comes from the record's address, so racer must be an element of racers, not a copy:
  // racers[2] gives "Racer 3".
  wsprintfW(name, u"Racer %d", static_cast<int>(&racer - racers) + 1);
  return name;
}

std::u16string gapText(const Standing& standing) {
  WCHAR text[kTimeTextUnits + 2];
  // Laps come before time: timeBehind is shown only when lapsBehind is not positive.
  if (standing.lapsBehind > 0) {
    wsprintfW(text, standing.lapsBehind == 1 ? u"+%d lap" : u"+%d laps", standing.lapsBehind);
    return text;
  }
  if (standing.position == 1 || standing.laps == 0) return u"";
  text[0] = u'+';
  formatLapTime(text + 1, standing.timeBehind);
  return text;
}
