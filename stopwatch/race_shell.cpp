// The race model's way out: page items to the page that shows the racer, changes to whoever
// records them, each with what the pages have been given noted in the records first.
#include "stopwatch/race_shell.h"

#include "stopwatch/lap_statistics.h"
#include "stopwatch/race_mend.h"

RaceShell raceShell;
bool raceReplaying = false;

namespace {

bool resets(RaceEvent event) {
  return event == RaceEvent::Reset || event == RaceEvent::ResetAll;
}

// What the change wrote on the pages beyond what the records say. RESET and Reset All write the
// zero texts of every statistic; START/STOP's stop, LAP/RESET and Reset All write the counter
// with three digits, Stop All with two.
void noteShownTexts(RaceEvent event, unsigned racerBits) {
  for (int i = 0; i < kMaxRacers; ++i) {
    if (!(racerBits & (1u << i))) continue;
    uint32_t& shown = racers[i].pageShown;
    shown |= statisticsShown(racers[i]);
    if (resets(event)) shown |= kAllStatisticsShown;
    if (resets(event) || event == RaceEvent::Lap || event == RaceEvent::Stop)
      shown = (shown & ~kCounterTwoDigits) | kCounterThreeDigits;
    else if (event == RaceEvent::StopAll)
      shown = (shown & ~kCounterThreeDigits) | kCounterTwoDigits;
  }
}

}  // namespace

void showItem(const RacerRecord& racer, PageItem item) {
  if (raceShell.showItem && !raceReplaying) raceShell.showItem(racer, item);
}

void showWholeRacer(const RacerRecord& racer) {
  if (raceShell.showRacer) raceShell.showRacer(racer);
}

void noteRaceChange(RaceEvent event, unsigned racerBits) {
  noteShownTexts(event, racerBits);
  if (resets(event))
    for (int i = 0; i < kMaxRacers; ++i)
      if (racerBits & (1u << i)) keepRaceBase(racers[i]);
}

void reportRaceChange(RaceEvent event, Centiseconds now, unsigned racerBits) {
  noteRaceChange(event, racerBits);
  if (raceShell.raceChanged) raceShell.raceChanged(event, now, racerBits);
}
