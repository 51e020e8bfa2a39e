// Who leads: the shown racers ranked by laps completed (more first), then by the clock reading of
// the press that completed their last lap (earlier first), then by racer number; with each racer's
// gap to the leader, its best lap and which lap that was, its average lap and best speed.
//
// The standings count what was raced. A lap is completed by a lap press or by the racer's own STOP
// (that press is the racer crossing the line). Stop All stops every racer at one instant, wherever
// each one is: the part of a lap it cuts is no lap. Run on after a Start All, it is the start of
// the lap that the next press completes; left last, it is the racer's unfinished lap. The pages
// and the saved file keep every stop's lap as a lap.
#pragma once

#include <vector>

#include "stopwatch/racer.h"

// A lap as the standings count it: its time (pauses left out), and the press that completed it.
struct RacedLap {
  Centiseconds time = 0;
  Centiseconds endClock = 0;  // the clock reading of the lap press or STOP that completed it
};
struct RacedLaps {
  std::vector<RacedLap> completed;
  Centiseconds unfinished = 0;  // the time run since the last completed lap, up to Stop All
  bool hasUnfinished = false;   // the racer's last lap was cut by Stop All
};
// The racer's laps since its reset, counted so.
RacedLaps racedLapsOf(const RacerRecord& racer);

struct Standing {
  int racer = 0;     // index of the racer
  int position = 0;  // from 1
  int laps = 0;
  Centiseconds lastPress = 0;   // clock reading of the press that completed its last lap
  Centiseconds total = 0;       // the time of its laps, pauses left out
  int lapsBehind = 0;           // behind the leader by laps; 0 on the leader's lap
  Centiseconds timeBehind = 0;  // on the leader's lap: how much later it completed it
  Centiseconds bestLap = 0;     // with no lap yet (laps 0), 0 too
  int bestLapNumber = 0;
  Centiseconds avgLap = 0;
  double bestSpeed = 0;         // in the unit chosen on the racer's page
  Centiseconds lastLap = 0;     // the latest completed lap
  Centiseconds unfinished = 0;  // the lap Stop All cut last, not counted (hasUnfinished)
  bool hasUnfinished = false;
};

// The shown racers (the first shownRacers) in order, at clock reading now (readings are compared
// by their age then, so the clock may wrap).
std::vector<Standing> raceStandings(Centiseconds now, int shownRacers);
