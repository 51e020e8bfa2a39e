// The stopwatch behaviour of each racer: its two page buttons, the hot-key commands, the group
// commands Start All / Stop All / Reset All, and the ticks of the racers' two timers. The racers
// shown and the track come as values (RaceSetup), never from the settings.
#pragma once

#include "platform/api.h"
#include "stopwatch/race_changes.h"
#include "stopwatch/racer.h"

// START/STOP of a racer's page.
void startStopPressed(RacerRecord& racer, const RaceSetup& setup);
// LAP/RESET of a racer's page.
void lapResetPressed(RacerRecord& racer, const RaceSetup& setup);
// A hot-key command (7001-7008, 8001-8008, 9001-9003) received by the page of `racer`.
void hotKeyCommand(RacerRecord& racer, int command, const RaceSetup& setup);
// The group commands of the command bar.
void startAll(const RaceSetup& setup);
void stopAll(const RaceSetup& setup);
void resetAll(const RaceSetup& setup);
// WM_TIMER of the main window: a racer's refresh timer or hold timer (race_ids.h); any other id
// is no racer's and changes nothing.
void racerTimerTick(UINT_PTR id);
void refreshTick(UINT_PTR id);
void holdTick(UINT_PTR id);
// The press START/STOP makes of the racer as it stands: Start, Stop or Resume (Unknown: Blank).
LapPress startStopPress(const RacerRecord& racer);
// One press of the racer at clock reading now, as the handlers above make it and a replay of the
// racer's presses makes it again: START/STOP (Start, Stop or Resume: the racer's state decides), LAP
// of a running racer, or the racer's part of Start All or Stop All. False when it changed nothing.
bool applyPress(RacerRecord& racer, LapPress press, Centiseconds now, const RaceSetup& setup);
// The change a press reports.
RaceEvent raceEventOf(LapPress press);
// The display hold after a LAP, had it ended by clock reading now: as the hold timer would have
// ended it (a stopped racer keeps its hold until it runs again).
void endHoldBefore(RacerRecord& racer, Centiseconds now);
// The hold ends at clock reading now: the running time is shown and the refresh timer takes over.
void endHold(RacerRecord& racer, Centiseconds now);
// The racer's real timers made to be those its record says tick (timersSet).
void setRacerTimers(RacerRecord& racer, uint32_t timers);
// What a change of these racers' records wrote on their pages beyond what the records say
// (pageShown), noted; after a reset, each one's new start for mends. Then the change is reported.
void noteRaceChange(RaceEvent event, RacerRecord& racer);
void reportRecordsChanged(RaceEvent event, Centiseconds now, unsigned racerBits);
// A racer taken back from the journal and shown on its new page: a running one gets the timer its
// state runs on at clock reading now (the hold's while it lasts), and its running time.
void restartRestoredRacer(RacerRecord& racer, Centiseconds now);
