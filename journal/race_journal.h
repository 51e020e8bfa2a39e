// The race journal: every change of the race (reported by the race model), the number of racers
// shown, the current track and the racers' texts are handed to the device's journal, so that a
// race outlives a crash, a killed process or a power cut; at start a race that was not reset can
// be taken back. The journal holds something only while a race is not reset: its first change
// writes the whole race as it stands (a checkpoint), later changes are added one by one, and every
// few thousand a new checkpoint replaces them all. Once every shown racer is reset it is emptied.
#pragma once

#include "platform/api.h"
#include "stopwatch/race_shell.h"
#include "stopwatch/racer.h"

// At start, after the settings are read and the clock prepared: opens the journal and reads the
// race it holds. Without a journal the program goes on exactly as without one. troubleSeen is
// called once when the device could not take a write, so that the user can be told.
void openRaceJournal(void (*troubleSeen)());
// At exit: keeps the journal while a race is not reset, else empties it; then closes it.
void closeRaceJournal();

// A change of the race (RaceShell::raceChanged).
void journalRaceChange(RaceEvent event, Centiseconds now, unsigned racerBits);
// After a racer's driver (0), vehicle (1) or comments (2) text changed.
void journalRacerText(const RacerRecord& racer, int field);
// After the number of racers shown changed.
void journalRacerCount();

// Taking a race back (race_restore.cpp), in this order.
// Whether the journal holds a race that was not reset.
bool hasRaceToRestore();
// Not taken back (No, or nothing to take): the journal is emptied.
void discardJournaledRace();
// Taken back, before the sheet is built: the number of racers (at most maxRacers), the speed-unit
// setting, the track's name and the racers' texts are set.
void takeBackRaceSettings(int maxRacers);
// What takeBackRace gave back.
struct RestoredRace {
  unsigned racers = 0;     // the racers whose records were taken back
  bool lapLength = false;  // the current track's lap length is the journal's
};
// Once the sheet is built: every racer with a page and a journaled record gets its record, lap
// list, speed unit and what its page showed back. On the same boot a running racer runs on, its
// time including the gap; after a reboot it is stopped at the journal's last clock reading. The
// pages are not written: the caller shows them.
RestoredRace takeBackRace(Centiseconds now);
// The racers are shown again: from here on the journal holds this run's race.
void finishRaceRestore(Centiseconds now);
