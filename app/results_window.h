// The results window (File > Results...): the race's board of the shown racers, each with its
// running display as its page shows it, above their lap chart; modeless over the sheet below the
// command bar, so the command bar, the hot keys and the mends go on timing. A row is selected by a
// click or the arrow keys; closing the window (Escape, Enter, its close box) shows the selected
// racer's page. The running displays follow every tick, changed glyph cells only; the rest is
// painted afresh once per change of the race.
#pragma once

#include "platform/api.h"

// With the main window's class, at start.
bool registerResultsClass(HINSTANCE instance);
// Opens the window, the racer of the page shown selected, or brings it forward when it is open.
void showResults();
// An open window ranks the racers anew and paints the board again.
void refreshResults();
// The race's listener: the board follows the changes of the race, of its racers' texts and number,
// and the ticks of their displays (neither presses nor Hot Keys).
struct RaceChange;
void showResultsChange(const RaceChange& change);
// The window while it is open, else null.
HWND resultsWindow();
// The racer of the selected row while the window is open, else -1.
int resultsSelectedRacer();
// The static of a row's running display (row 0 the leader's), null while the window is closed.
HWND resultsRowTime(int row);
