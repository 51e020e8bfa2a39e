// The program's side of mending a race: the commands that mend (the Edit menu, the keys, the lap
// viewer), the Split Lap dialog, and the note that tells the user what each did, below the sheet
// for a few seconds and in the open lap viewer.
#pragma once

#include <string>

#include "platform/api.h"
#include "stopwatch/race_mend.h"

// The main window's timer that ends a note.
constexpr UINT_PTR kMendNoteTimer = 100;

// Edit > Take Back Last Lap: the last lap press of the racer on the page shown.
void takeBackShownRacersLap();
// Shift with racer's lap key, while Hot Keys is on.
void takeBackLastLapOf(int racer);
// Edit > Undo and Ctrl+Z.
void undoRaceChange();
// The Split Lap dialog over owner for a lap of the racer (racer from 0, lap from 1): the time of the
// missed press is asked, the half of the lap offered; a time outside the lap is refused and asked
// again. The mend, once made, is told.
void askSplitLap(HWND owner, int racer, int lap);
// What a mend or undo did (or why nothing was done), in a sentence.
std::u16string mendSentence(const MendResult& result);
// The same, told: the note below the sheet for a few seconds, and in the lap viewer if it is open,
// whose rows are the mended race's.
void tellMend(const MendResult& result);
// The note's time is up, or the main window goes.
void endMendNote();
// The note while it is shown, else null.
HWND mendNote();
// Reads "minutes:seconds.hundredths" (minutes and hundredths may be left out); false for
// anything else.
bool readSplitTime(const WCHAR* text, Centiseconds& time);
