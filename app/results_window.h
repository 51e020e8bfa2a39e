// The results window (File > Results...): the standings of the shown racers above their lap chart,
// modeless over the sheet below the command bar, so the command bar and the hot keys go on timing.
// It is painted afresh once per change of the race, never by a timer.
#pragma once

#include "platform/api.h"

// With the main window's class, at start.
bool registerResultsClass(HINSTANCE instance);
// Opens the window, or brings it forward when it is open.
void showResults();
// A change of the race, a racer's text or the number of racers: an open window paints anew.
void refreshResults();
// The race's listener: the results follow the changes of the race and of its racers' texts and
// number (neither presses nor ticks nor Hot Keys).
struct RaceChange;
void showResultsChange(const RaceChange& change);
// The window while it is open, else null.
HWND resultsWindow();
