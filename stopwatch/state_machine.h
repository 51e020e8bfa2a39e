// The stopwatch behaviour of each racer: its two page buttons, the hot-key commands, the group
// commands Start All / Stop All / Reset All, and the ticks of the racers' two timers.
#pragma once

#include "platform/api.h"
#include "stopwatch/racer.h"

// START/STOP of a racer's page.
void startStopPressed(RacerRecord& racer);
// LAP/RESET of a racer's page.
void lapResetPressed(RacerRecord& racer);
// A hot-key command (7001-7008, 8001-8008, 9001-9003) received by the page of `racer`.
void hotKeyCommand(RacerRecord& racer, int command);
// The group commands of the command bar.
void startAll();
void stopAll();
void resetAll();
// WM_TIMER of the main window: a racer's refresh timer (3i + 1) or hold timer (3i + 3).
void refreshTick(UINT_PTR id);
void holdTick(UINT_PTR id);
// A racer taken back from the journal and shown on its new page: a running one gets the timer its
// state runs on at clock reading now (the hold's while it lasts), and its running time.
void restartRestoredRacer(RacerRecord& racer, Centiseconds now);
