// The question at start whether to take back the race the journal holds, and the race shown again
// on the new sheet.
#include "app/racer_view.h"
#include "app/shell.h"
#include "journal/race_journal.h"
#include "journal/race_restore.h"
#include "stopwatch/state_machine.h"
#include "store/settings.h"

RestoreAnswer offerRaceRestore(HWND owner) {
  if (!hasRaceToRestore()) {
    discardJournaledRace();
    return RestoreAnswer::StartAfresh;
  }
  switch (MessageBoxW(owner, u"Restore the race that was running when kalvora last stopped?", u"Kalvora",
                      MB_YESNO | MB_ICONQUESTION)) {
    case IDYES:
      takeBackRaceSettings(shell.maxRacers);
      shell.hotKeysOn = journaledHotKeys();  // an operator timing by keys goes on by keys
      return RestoreAnswer::Restore;
    case IDNO:
      discardJournaledRace();
      return RestoreAnswer::StartAfresh;
    default:  // the box went with the program: only an explicit No gives the race up
      return RestoreAnswer::Unanswered;
  }
}

void showRestoredRace() {
  const Centiseconds now = readClock();
  const RestoredRace restored = takeBackRace(now);
  for (int i = 0; i < shownRacerCount(); ++i) {
    RacerRecord& racer = racers[i];
    if (restored.lapLength && racer.page) showLapLength(racer.page);
    if (!(restored.racers & racerBit(racer))) continue;
    showSpeedUnit(racer);
    showRacer(racer);
    restartRestoredRacer(racer, now);
  }
  finishRaceRestore(now);
}
