// The standings of the shown racers, from their records and lap lists.
#include "stopwatch/standings.h"

#include <algorithm>

namespace {

Standing standingOf(int index) {
  const RacerRecord& racer = racers[index];
  Standing s;
  s.racer = index;
  s.laps = racer.lapCount;
  s.total = racer.totalLapTime;
  s.avgLap = racer.avgLap;
  s.bestLap = racer.bestLap;
  s.bestSpeed = racer.bestLapSpeed;
  if (racer.lastLapNode) s.lastPress = racer.lastLapNode->pressClock;
  // The best lap's number: the first lap of the best time, as the record keeps the earlier one.
  int number = 0;
  for (const LapNode* node = racer.firstLap; node; node = node->next) {
    ++number;
    if (node->lapTime == racer.bestLap) {
      s.bestLapNumber = number;
      break;
    }
  }
  return s;
}

}  // namespace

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
