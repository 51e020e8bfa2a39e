// What the race model needs of the program around it, filled in by WinMain: the window its timers
// tick for, the click of a press, the page that shows a racer, and whoever records the race's
// changes (the race journal). The model itself writes no window and knows no page.
#pragma once

#include <cstdint>

#include "platform/api.h"
#include "stopwatch/racer.h"

// The changes of a race, each reported once after it was made.
enum class RaceEvent : uint8_t {
  Start,     // START of a Ready racer
  Stop,      // STOP of a running racer: its last lap ends
  Resume,    // START of a stopped racer
  Lap,       // LAP of a running racer
  Reset,     // RESET of a Ready or stopped racer
  StartAll,  // the racers Start All started or resumed
  StopAll,   // the racers Stop All stopped
  ResetAll,  // every shown racer
  Unit,      // a page's speed unit changed, and its racer's speeds with it
  Track,     // the current track changed: every shown racer's speeds
  Mend,      // the racers' presses were mended, or a mend or reset undone: they are made anew
};

// What a page shows of its racer, one text at a time, each from the record as it stands when the
// item is handed over.
enum class PageItem : uint8_t {
  RunningTime,      // the running time display: the record's elapsed time
  ResetDisplay,     // the running time display: "0:00:00.00"
  StartStopButton,  // "STOP" while Running, else "START"
  LapResetButton,   // "LAP" while Running, else "RESET"
  LapCounter,       // the lap count, three digits
  StopAllCounter,   // the lap count, two digits, as Stop All writes it
  LastLapTime,      // the "Last" column's time row
  LastLapSpeed,     // the "Last" column's speed row
  PrevLapTime,      // the "Prev" column's time row
  PrevLapSpeed,     // the "Prev" column's speed row
  BestLapTime,
  BestLapSpeed,
  AvgLapTime,
  AvgLapSpeed,
};

struct RaceShell {
  HWND timerOwner = nullptr;      // the racers' timers are this window's
  void (*playClick)() = nullptr;  // once per press, after the clock is read
  // A page item of the racer changed: its page shows it now.
  void (*showItem)(const RacerRecord& racer, PageItem item) = nullptr;
  // The whole page of the racer, after its presses were made anew.
  void (*showRacer)(const RacerRecord& racer) = nullptr;
  // A change of the race, after it was made and shown: the racers' bits and the one clock reading.
  void (*raceChanged)(RaceEvent event, Centiseconds now, unsigned racerBits) = nullptr;
};

extern RaceShell raceShell;
// While a racer's presses are made again from its latest reset: no page item is shown, no timer
// set or killed (the record keeps which would tick) and no idle key sent.
extern bool raceReplaying;

// The racer's page shows a changed item (nothing without a page shell).
void showItem(const RacerRecord& racer, PageItem item);
// The racer's page shows all of the record anew.
void showWholeRacer(const RacerRecord& racer);
// What the racers' pages have been given by the change is noted in their records; after a reset
// the records are each racer's new start for mends.
void noteRaceChange(RaceEvent event, unsigned racerBits);
// Reports a change: noted as above, then the shell hears it.
void reportRaceChange(RaceEvent event, Centiseconds now, unsigned racerBits);
