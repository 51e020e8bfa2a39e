// What the standings show of a racer, column by column, as the results window and the race report
// both write it.
#pragma once

#include <cstdint>
#include <string>

#include "stopwatch/standings.h"

enum class StandingColumn : uint8_t {
  Position,
  Racer,
  Vehicle,
  Laps,
  LastLap,
  Total,
  Gap,
  BestLap,
  AverageLap,
  BestSpeed
};
constexpr int kStandingColumns = 10;

// The racer's name in the standings: its driver, else "Racer N".
std::u16string standingName(const RacerRecord& racer);
// The gap to the leader as it is shown: "" for the leader, "+1 lap", "+3 laps", or "+00:02.31" (a lap
// time's form).
std::u16string gapText(const Standing& standing);
// "Pos", "Racer", "Vehicle", "Laps", "Last lap", "Total", "Gap", "Best lap", "Avg lap", "Best speed".
const char16_t* standingHeader(StandingColumn column);
// The racer's text in the column; what it has none of yet (a best lap before its first lap) is "".
// The best lap names its lap: "00:31.20 (lap 7)"; the last lap is the latest completed one, or the
// lap Stop All cut, marked: "00:01.97 (unfinished)".
std::u16string standingText(const Standing& standing, StandingColumn column);
// The racer's columns of text: the driver, the vehicle.
constexpr bool isTextColumn(StandingColumn column) {
  return column == StandingColumn::Racer || column == StandingColumn::Vehicle;
}
// A speed as the report and the board write it: six significant digits.
std::u16string speedText(double speed);
// The name of the speed unit chosen on the racer's page; "" for none.
std::u16string speedUnitName(const RacerRecord& racer);
