// Taking a race back from the race journal at start: the journal opened and its race read, the
// user asked (by the app), the settings and then the records given back, in this order.
#pragma once

#include <string>

#include "platform/api.h"
#include "stopwatch/racer.h"

// At start, after the settings are read and the clock prepared: opens the journal and reads the
// race it holds. Without a journal the program goes on exactly as without one. troubleSeen is
// called once when the device could not take a write, so that the user can be told. A journal
// whose race cannot be used is set aside (the device tells the user) and a new one started, unless
// it is only read (for a report): then it holds no race, and journaledRaceFault says why.
enum class JournalUse { ForTheRace, ReadOnly };
void openRaceJournal(void (*troubleSeen)(), JournalUse use = JournalUse::ForTheRace);
// Why the journal's race could not be used, for the user; empty when it could.
const std::string& journaledRaceFault();
// Whether the journal holds a race that was not reset.
bool hasRaceToRestore();
// Where the journaled race stops: the racer (from 0) whose lap was the latest kept, and that lap's
// number (from 1); false when it kept no lap. For a journal that missed writes.
bool latestJournaledLap(int& racer, int& lap);
// Not taken back (No, or nothing to take): the journal is emptied, and follows this run's race.
void discardJournaledRace();
// Taken back, before the sheet is built: the number of racers (at most maxRacers), the speed-unit
// setting, the track's name and the racers' texts are set. Racers past maxRacers are kept: the
// journal goes on holding them.
void takeBackRaceSettings(int maxRacers);
// What takeBackRace gave back.
struct RestoredRace {
  unsigned racers = 0;     // the racers whose records were taken back
  unsigned notShown = 0;   // of those, the ones timed past what the screen shows: kept, with no page
  bool lapLength = false;  // the current track's lap length is the journal's
};
// Once the sheet is built: every racer with a page and a journaled record gets its record, lap
// list, speed unit and what its page showed back; a racer kept past the shown ones gets them
// without a page. On the same boot a running racer runs on, its
// time including the gap; after a reboot it is stopped at the journal's last clock reading. The
// pages are not written: the caller shows them.
RestoredRace takeBackRace(Centiseconds now);
// After takeBackRaceSettings: whether Hot Keys was on when the race was journaled.
bool journaledHotKeys();
// The racers are shown again: from here on the journal holds this run's race, and follows it.
void finishRaceRestore(Centiseconds now);
// For a report without a window: after takeBackRaceSettings, every journaled racer's record, lap
// list and speed unit into the records, with no page; the journal is left as it is.
RestoredRace takeBackRaceForReport(Centiseconds now);
