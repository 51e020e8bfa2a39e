// The race journal: every change of the race (reported by the race model), the number of racers
// shown, the current track and the racers' texts are handed to the device's journal, so that a
// race outlives a crash, a killed process or a power cut; at start a race that was not reset can
// be taken back. The journal holds something only while a race is not reset: its first change
// writes the whole race as it stands (a checkpoint), later changes are added one by one, and every
// few thousand a new checkpoint replaces them all. Once every shown racer is reset it is emptied.
#pragma once

#include "platform/api.h"
#include "stopwatch/race_changes.h"
#include "stopwatch/racer.h"

// At exit: keeps the journal while a race is not reset, else empties it; then closes it.
void closeRaceJournal();

// The race's listener that keeps the journal: every change of the racers, the number of racers
// shown, the current track, the racers' texts and Hot Keys. It listens once the journal holds this
// run's race: after the restore question (race_restore.h).
void journalRaceChange(const RaceChange& change);
// The journal listens from now on (to no press and no tick: they change nothing it keeps).
void followRaceInJournal();
