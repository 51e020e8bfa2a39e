// The race journal: every event that changes a racer's timing, the number of racers shown, the
// current track and the racers' texts are handed to the device's journal, so that a race outlives
// a crash, a killed process or a power cut; at start a race that was not reset is offered back.
// The journal holds something only while a race is not reset: its first event writes the whole
// race as it stands (a checkpoint), later events are added one by one, and every few thousand
// events a new checkpoint replaces them all. Once every shown racer is reset it is emptied.
#pragma once

#include "platform/api.h"
#include "stopwatch/racer.h"

// Kinds of the events, as they stand in the journal.
inline constexpr char kStartEvent[] = "start";
inline constexpr char kStopEvent[] = "stop";
inline constexpr char kResumeEvent[] = "resume";
inline constexpr char kLapEvent[] = "lap";
inline constexpr char kResetEvent[] = "reset";
inline constexpr char kStartAllEvent[] = "start all";
inline constexpr char kStopAllEvent[] = "stop all";
inline constexpr char kResetAllEvent[] = "reset all";
inline constexpr char kUnitEvent[] = "unit";    // a page's speed unit changed: its speeds with it
inline constexpr char kTrackEvent[] = "track";  // the current track changed: every racer's speeds

// The racer's bit in an event's set of racers.
constexpr unsigned racerBit(const RacerRecord& racer) {
  return 1u << (&racer - racers);
}

// At start, after the settings are read and the clock prepared: opens the journal and reads the
// race it holds. Without a journal the program goes on exactly as without one.
void openRaceJournal();
// Before the timer-count question: asks whether to take back a race that was not reset. True when
// the user said Yes: the number of racers, their texts and the track are set, and the question is
// not asked. No, or nothing to take back, empties the journal.
bool offerRaceRestore(HWND owner);
// Once the racer sheet is built after a Yes: every racer gets its record, lap list, statistics,
// page and timers back. On the same boot a running racer runs on, its time including the gap;
// after a reboot it is stopped at the journal's last clock reading.
void finishRaceRestore();
// At exit: keeps the journal while a race is not reset, else empties it; then closes it.
void closeRaceJournal();

// After an event of the stopwatch: kind, the handler's one clock reading, and the bits of the
// racers it changed.
void journalRaceEvent(const char* kind, Centiseconds now, unsigned racerBits);
// After a racer's driver (0), vehicle (1) or comments (2) text changed.
void journalRacerText(const RacerRecord& racer, int field);
// After the number of racers shown changed.
void journalRacerCount();
// After the current track changed and every racer's speeds were recomputed.
void journalTrackChange();
