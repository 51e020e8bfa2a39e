// How the race model tells the program around it what changed. A press, a tick, a mend or a
// restore changes only the records; each change is then reported once, on one channel, to every
// listener in the order they subscribed: the page view (which gives each racer's page, its timers
// and the idle key what the model left for it, below), the race journal, the results. The model
// itself writes no window and knows no page.
#pragma once

#include <cstdint>
#include <span>

#include "platform/api.h"
#include "stopwatch/racer.h"

// The changes of a race. The first ones, to Mend, are the race journal's kinds of entry.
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
  Text,      // a racer's driver (field 0), vehicle (1) or comments (2)
  RacerCount,
  HotKeys,  // Edit > Hot Keys: field 1 when on
  Press,    // a press is being made, its clock read: the click
  Display,  // what the racers' pages show moved on (a tick), and nothing of the race
};

struct RaceChange {
  RaceEvent event;
  Centiseconds now;  // the one clock reading of the change
  unsigned racers;   // the racers it changed, a bit each (racerBit)
  int32_t field;     // what Text and HotKeys say
};

typedef void (*RaceListener)(const RaceChange& change);
// The events a listener hears, a bit each: every one unless it says otherwise.
constexpr uint32_t raceEventBit(RaceEvent event) {
  return 1u << static_cast<unsigned>(event);
}
constexpr uint32_t kEveryRaceEvent = ~0u;
// A listener hears those events from now on, after those that subscribed before it; once only.
void listenToRace(RaceListener listener, uint32_t events = kEveryRaceEvent);
void stopListeningToRace(RaceListener listener);
// No listener: the state at process start.
void clearRaceListeners();
// Every listener hears the change, in turn.
void reportRaceChange(const RaceChange& change);
void reportRaceChange(RaceEvent event, Centiseconds now, unsigned racerBits, int32_t field = 0);

// What a page shows of its racer, one text at a time, each from the record as it stands when the
// page is given it (the running time from the time it had then).
enum class PageItem : uint8_t {
  RunningTime,      // the running time display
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

// One thing a racer's page is to be given, in the order the model made the changes: an item, a
// timer of the racer's set (its period begins anew) or killed, or the whole page after its presses
// were made anew.
enum class PageStepKind : uint8_t { Item, SetTimer, KillTimer, WholePage };
struct PageStep {
  PageStepKind kind;
  PageItem item;           // Item
  uint8_t shownMinutes;    // Item RunningTime: the minutes part of the running time it shows
  uint32_t timer;          // SetTimer, KillTimer: kRefreshTimerSet or kHoldTimerSet
  Centiseconds shownTime;  // Item RunningTime: the running time it shows
};

// The steps each of the eight racers' pages has not been given yet, oldest first. The longest run
// one report leaves a racer is a Reset All's, 17; a racer whose steps nobody takes (a model without
// a page view) keeps only the latest, after a whole page.
constexpr size_t kMostPageSteps = 32;
struct PendingPageSteps {
  PageStep steps[kMostPageSteps];
  uint32_t count;
};
extern PendingPageSteps pendingPageSteps[kMaxRacers];

// The step is the racer's page's from now on; only the eight records have pages, and a record
// elsewhere (a replay's) gives nothing.
void givePageStep(const RacerRecord& racer, const PageStep& step);
// The racer's page is to be given an item (the running time: the record's elapsed now), or the
// whole page.
inline void giveItem(const RacerRecord& racer, PageItem item) {
  givePageStep(
      racer, PageStep{PageStepKind::Item, item, static_cast<uint8_t>(racer.shownMinutes), 0, racer.elapsed});
}
void giveWholePage(const RacerRecord& racer);
// The racer's timers (timersSet) with the page's steps.
void setRacerTimer(RacerRecord& racer, uint32_t timer);
void killRacerTimer(RacerRecord& racer, uint32_t timer);
// The steps the racer's page has not been given yet, oldest first; the page view takes them.
inline std::span<const PageStep> pageStepsOf(int racer) {
  return {pendingPageSteps[racer].steps, pendingPageSteps[racer].count};
}
inline void clearPageSteps(int racer) {
  pendingPageSteps[racer].count = 0;
}
