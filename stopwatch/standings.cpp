// The standings of the shown racers, from their records and lap lists.
#include "stopwatch/standings.h"

#include <algorithm>

#include "stopwatch/lap_statistics.h"

namespace {

Standing standingOf(int index) {
  const RacerRecord& racer = racers[index];
  const RacedLaps laps = racedLapsOf(racer);
  Standing s;
  s.racer = index;
  s.laps = static_cast<int>(laps.completed.size());
  s.unfinished = laps.unfinished;
  s.hasUnfinished = laps.hasUnfinished;
  // The best lap is the first of the fastest time, as the record keeps the earlier one.
  for (size_t k = 0; k < laps.completed.size(); ++k) {
    const RacedLap& lap = laps.completed[k];
    s.total += lap.time;
    if (k == 0 || lap.time < s.bestLap) {
      s.bestLap = lap.time;
      s.bestLapNumber = static_cast<int>(k) + 1;
    }
  }
  if (s.laps == 0) return s;
  s.lastPress = laps.completed.back().endClock;
  s.lastLap = laps.completed.back().time;
  s.avgLap = s.total / static_cast<Centiseconds>(s.laps);
  computeSpeed(racer, s.bestLap, racer.lapLength, racer.distanceUnit, s.bestSpeed);
  return s;
}

}  // namespace

RacedLaps racedLapsOf(const RacerRecord& racer) {
  RacedLaps laps;
  Centiseconds run = 0;  // cut by Stop All, not yet completed
  bool cut = false;
  for (const LapNode* node = racer.firstLap; node; node = node->next) {
    run += node->lapTime;
    if (node->endedBy == LapPress::StopAll) {
      cut = true;
      continue;
    }
    laps.completed.push_back(RacedLap{run, node->pressClock});
    run = 0;
    cut = false;
  }
  laps.unfinished = run;
  laps.hasUnfinished = cut;
  return laps;
}

std::vector<Standing> raceStandings(Centiseconds now, int shownRacers) {
  std::vector<Standing> standings;
  for (int i = 0; i < shownRacers; ++i) standings.push_back(standingOf(i));
  // The older the press, the earlier it was.
  std::stable_sort(standings.begin(), standings.end(), [now](const Standing& a, const Standing& b) {
    if (a.laps != b.laps) return a.laps > b.laps;
    if (a.laps > 0 && a.lastPress != b.lastPress) return now - a.lastPress > now - b.lastPress;
    return a.racer < b.racer;
  });
  for (size_t i = 0; i < standings.size(); ++i) {
    Standing& s = standings[i];
    const Standing& leader = standings.front();
    s.position = static_cast<int>(i) + 1;
    s.lapsBehind = leader.laps - s.laps;
    if (i > 0 && s.lapsBehind == 0 && s.laps > 0) s.timeBehind = s.lastPress - leader.lastPress;
  }
  return standings;
}
