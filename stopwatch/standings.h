// Who leads: the shown racers ranked by laps completed (more first), then by the clock reading of
// the press that completed their last lap (earlier first), then by racer number; with each racer's
// gap to the leader, its best lap and which lap that was, its average lap and best speed.
#pragma once

#include <vector>

#include "stopwatch/racer.h"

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
  double bestSpeed = 0;  // in the unit chosen on the racer's page
};

// The shown racers (the first shownRacers) in order, at clock reading now (readings are compared
// by their age then, so the clock may wrap).
std::vector<Standing> raceStandings(Centiseconds now, int shownRacers);
