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

// At exit: keeps the journal while a race is not reset, else empties it; then closes it.
void closeRaceJournal();

// A change of the race (RaceShell::raceChanged).
void journalRaceChange(RaceEvent event, Centiseconds now, unsigned racerBits);
// After a racer's driver (0), vehicle (1) or comments (2) text changed.
void journalRacerText(const RacerRecord& racer, int field);
// After the number of racers shown changed.
void journalRacerCount();
// After Edit > Hot Keys was switched: a race taken back after a crash comes back with it as it was.
void journalHotKeys(bool on);
