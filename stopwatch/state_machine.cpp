// The stopwatch of every racer: its two page buttons, the hold after a lap, the hot-key commands,
// the group commands, and the ticks of the racers' two timers. Every handler reads the clock once,
// first, has the click made, and then acts with that one reading on the records alone, leaving
// each page the items it is to show, in order; the change is reported once it is made, and the
// page view follows.
#include "stopwatch/state_machine.h"

#include <cassert>

#include "stopwatch/lap_statistics.h"
#include "stopwatch/race_changes.h"
#include "stopwatch/race_mend.h"

namespace {

constexpr Centiseconds kHoldLength = 500;
constexpr int kFirstStartStopHotKey = kHotKeyStartStop + 1;
constexpr int kFirstLapResetHotKey = kHotKeyLapReset + 1;

void setTimer(RacerRecord& racer, uint32_t timer) {
  setRacerTimer(racer, timer);
}

void killTimer(RacerRecord& racer, uint32_t timer) {
  killRacerTimer(racer, timer);
}

void showButtons(const RacerRecord& racer) {
  giveItem(racer, PageItem::StartStopButton);
  giveItem(racer, PageItem::LapResetButton);
}

// Row 0 of both lap lists and the best and average lap times, all of them 0 after a reset.
void showZeroLaps(const RacerRecord& racer) {
  for (PageItem item :
       {PageItem::LastLapTime, PageItem::PrevLapTime, PageItem::BestLapTime, PageItem::AvgLapTime})
    giveItem(racer, item);
}

// After the reset the first run makes lapsSpeeded 1 and the second 2, so the second also writes the
// speed row of the "Prev" list.
void showZeroSpeeds(RacerRecord& racer, const RaceSetup& setup) {
  updateSpeeds(racer, setup);
  updateSpeeds(racer, setup);
}

void holdStep(RacerRecord& racer, Centiseconds now) {
  if (racer.holdActive != 1) return;
  racer.holdActive = 0;
  killTimer(racer, kRefreshTimerSet);
  updateRunningTime(racer, now);
}

// The state changes before the buttons are shown: their captions say it.
void start(RacerRecord& racer, Centiseconds now) {
  setTimer(racer, kRefreshTimerSet);
  resetRacer(racer, now);
  giveItem(racer, PageItem::ResetDisplay);
  racer.state = Running;
  showButtons(racer);
  updateRunningTime(racer, now);
}

// A stopped racer runs on (START, or its part of Start All): the pause is not counted.
void resume(RacerRecord& racer, Centiseconds now) {
  racer.pausedTotal = racer.pausedTotal + (now - racer.stopTime);
  updateRunningTime(racer, now);
  racer.state = Running;
  showButtons(racer);
  setTimer(racer, kRefreshTimerSet);
}

// The lap that a stop or a LAP ends: its statistics, its speeds and its node, which notes the press
// being made; the next lap begins at a LAP.
void endLap(RacerRecord& racer, const RaceSetup& setup) {
  racer.lapCount += 1;
  updateLapStatistics(racer);
  updateSpeeds(racer, setup);
  appendTimedLap(racer);
  racer.lapBegunBy = LapPress::Lap;
}

// STOP, or the racer's part of Stop All, which writes its counter with two digits.
void stop(RacerRecord& racer, Centiseconds now, const RaceSetup& setup, PageItem counter) {
  killTimer(racer, kRefreshTimerSet);
  racer.stopTime = now;
  updateRunningTime(racer, now);
  racer.lapStamp = racer.lastTick;
  endLap(racer, setup);
  giveItem(racer, counter);
  racer.state = Stopped;
  showButtons(racer);
}

void lap(RacerRecord& racer, Centiseconds now, const RaceSetup& setup) {
  updateRunningTime(racer, now);
  racer.lapStamp = racer.lastTick;
  killTimer(racer, kRefreshTimerSet);
  setTimer(racer, kHoldTimerSet);
  racer.holdStart = now;
  racer.holdActive = 1;
  endLap(racer, setup);
}

// RESET, or the racer's part of Reset All, which also writes its buttons (a running racer's say
// LAP and STOP until then) and its counter.
void reset(RacerRecord& racer, Centiseconds now, const RaceSetup& setup, bool all) {
  killTimer(racer, kRefreshTimerSet);
  killTimer(racer, kHoldTimerSet);
  resetRacer(racer, now);
  giveItem(racer, PageItem::ResetDisplay);
  if (all) showButtons(racer);
  showZeroLaps(racer);
  showZeroSpeeds(racer, setup);
  if (all) giveItem(racer, PageItem::LapCounter);  // "000": the count is 0
  racer.lapCount = 0;
  freeLapList(racer);
}

Centiseconds pressStamp() {
  Centiseconds now = readClock();
  reportRaceChange(RaceEvent::Press, now, 0);
  return now;
}

// What the change wrote on the pages beyond what the records say. RESET and Reset All write the
// zero texts of every statistic; START/STOP's stop, LAP/RESET and Reset All write the counter
// with three digits, Stop All with two.
void noteShownTexts(RaceEvent event, RacerRecord& racer) {
  const bool resets = event == RaceEvent::Reset || event == RaceEvent::ResetAll;
  uint32_t& shown = racer.pageShown;
  shown |= statisticsShown(racer);
  if (resets) shown |= kAllStatisticsShown;
  if (resets || event == RaceEvent::Lap || event == RaceEvent::Stop)
    shown = (shown & ~kCounterTwoDigits) | kCounterThreeDigits;
  else if (event == RaceEvent::StopAll)
    shown = (shown & ~kCounterThreeDigits) | kCounterTwoDigits;
}

}  // namespace

void noteRaceChange(RaceEvent event, RacerRecord& racer) {
  noteShownTexts(event, racer);
  if (event == RaceEvent::Reset || event == RaceEvent::ResetAll) keepRaceBase(racer);
}

void reportRecordsChanged(RaceEvent event, Centiseconds now, unsigned racerBits) {
  for (int i = 0; i < kMaxRacers; ++i)
    if (racerBits & (1u << i)) noteRaceChange(event, racers[i]);
  reportRaceChange(event, now, racerBits);
}

RaceEvent raceEventOf(LapPress press) {
  switch (press) {
    case LapPress::Start:
      return RaceEvent::Start;
    case LapPress::Resume:
      return RaceEvent::Resume;
    case LapPress::StartAll:
      return RaceEvent::StartAll;
    case LapPress::Stop:
      return RaceEvent::Stop;
    case LapPress::StopAll:
      return RaceEvent::StopAll;
    default:
      return RaceEvent::Lap;
  }
}

void setRacerTimers(RacerRecord& racer, uint32_t timers) {
  for (uint32_t timer : {kRefreshTimerSet, kHoldTimerSet}) {
    if (timers & timer)
      setTimer(racer, timer);
    else
      killTimer(racer, timer);
  }
}

LapPress startStopPress(const RacerRecord& racer) {
  switch (racer.state) {
    case Ready:
      return LapPress::Start;
    case Running:
      return LapPress::Stop;
    case Stopped:
      return LapPress::Resume;
    default:
      return LapPress::Unknown;
  }
}

namespace {

bool applyAnyPress(RacerRecord& racer, LapPress press, Centiseconds now, const RaceSetup& setup);

}  // namespace

// A press leaves a racer whose record agrees with itself as it did before (one taken back from a
// damaged journal may not have).
bool applyPress(RacerRecord& racer, LapPress press, Centiseconds now, const RaceSetup& setup) {
#ifndef NDEBUG
  const bool wasSane = racerSane(racer);
#endif
  const bool changed = applyAnyPress(racer, press, now, setup);
  assert(!wasSane || racerSane(racer));
  return changed;
}

namespace {

bool applyAnyPress(RacerRecord& racer, LapPress press, Centiseconds now, const RaceSetup& setup) {
  racer.pressKind = press;
  racer.pressClock = now;
  switch (press) {
    case LapPress::Start:
    case LapPress::Stop:
    case LapPress::Resume:
      // START/STOP: what it does is the racer's state's.
      if (racer.state == Blank) return false;
      holdStep(racer, now);
      racer.pressKind = startStopPress(racer);
      if (racer.state == Ready) {
        start(racer, now);
        racer.lapBegunBy = LapPress::Start;
      } else if (racer.state == Running) {
        stop(racer, now, setup, PageItem::LapCounter);
      } else {
        resume(racer, now);
        racer.lapBegunBy = LapPress::Resume;
      }
      return true;
    case LapPress::Lap:
      if (racer.state != Running) return false;
      lap(racer, now, setup);
      giveItem(racer, PageItem::LapCounter);
      return true;
    case LapPress::StartAll:
      if (racer.state != Ready && racer.state != Stopped) return false;
      if (racer.state == Ready)
        start(racer, now);
      else
        resume(racer, now);
      racer.lapBegunBy = LapPress::StartAll;
      return true;
    case LapPress::StopAll:
      if (racer.state != Running) return false;
      stop(racer, now, setup, PageItem::StopAllCounter);
      return true;
    default:
      return false;
  }
}

}  // namespace

void startStopPressed(RacerRecord& racer, const RaceSetup& setup) {
  Centiseconds now = pressStamp();
  const LapPress press = startStopPress(racer);
  if (applyPress(racer, press, now, setup)) reportRecordsChanged(raceEventOf(press), now, racerBit(racer));
}

void lapResetPressed(RacerRecord& racer, const RaceSetup& setup) {
  Centiseconds now = pressStamp();
  if (racer.state == Running) {
    // A lap leaves the racer running, so one press never does both.
    applyPress(racer, LapPress::Lap, now, setup);
    reportRecordsChanged(RaceEvent::Lap, now, racerBit(racer));
    return;
  }
  if (racer.state == Ready || racer.state == Stopped) {
    keepRaceBeforeReset(racerBit(racer), false);
    reset(racer, now, setup, false);
    giveItem(racer, PageItem::LapCounter);
    reportRecordsChanged(RaceEvent::Reset, now, racerBit(racer));
    return;
  }
  giveItem(racer, PageItem::LapCounter);
  reportRaceChange(RaceEvent::Display, now, racerBit(racer));
}

void hotKeyCommand(RacerRecord& racer, int command, const RaceSetup& setup) {
  // The first page receives every hot key; the command counts racers from its record on.
  // Only shown racers: one past them is Blank, or kept from a race on a larger screen, unseen.
  const int first = static_cast<int>(&racer - racers);
  if (command >= kFirstStartStopHotKey && command < kFirstStartStopHotKey + kMaxRacers) {
    int index = first + command - kFirstStartStopHotKey;
    if (index < setup.shownRacers) startStopPressed(racers[index], setup);
  } else if (command >= kFirstLapResetHotKey && command < kFirstLapResetHotKey + kMaxRacers) {
    int index = first + command - kFirstLapResetHotKey;
    if (index < setup.shownRacers) lapResetPressed(racers[index], setup);
  } else if (command == kHotKeyStartAll) {
    startAll(setup);
  } else if (command == kHotKeyStopAll) {
    stopAll(setup);
  } else if (command == kHotKeyResetAll) {
    resetAll(setup);
  }
}

namespace {

// Start All's or Stop All's part for each shown racer, reported once.
void pressEveryRacer(LapPress press, const RaceSetup& setup) {
  Centiseconds now = pressStamp();
  unsigned changed = 0;
  for (int i = 0; i < setup.shownRacers; ++i)
    if (applyPress(racers[i], press, now, setup)) changed |= racerBit(racers[i]);
  if (changed) reportRecordsChanged(raceEventOf(press), now, changed);
}

}  // namespace

void startAll(const RaceSetup& setup) {
  pressEveryRacer(LapPress::StartAll, setup);
}

void stopAll(const RaceSetup& setup) {
  pressEveryRacer(LapPress::StopAll, setup);
}

void resetAll(const RaceSetup& setup) {
  Centiseconds now = pressStamp();
  const unsigned all = (1u << setup.shownRacers) - 1;
  if (!all) return;
  keepRaceBeforeReset(all, true);
  for (int i = 0; i < setup.shownRacers; ++i) reset(racers[i], now, setup, true);
  reportRecordsChanged(RaceEvent::ResetAll, now, all);
}

void restartRestoredRacer(RacerRecord& racer, Centiseconds now) {
  if (racer.state != Running) return;
  // Still inside the hold after a LAP: the display stays frozen until the hold timer gives it back.
  if (racer.holdActive == 1 && now - racer.holdStart < kHoldLength) {
    setTimer(racer, kHoldTimerSet);
  } else {
    setTimer(racer, kRefreshTimerSet);
    updateRunningTime(racer, now);
  }
  reportRaceChange(RaceEvent::Display, now, racerBit(racer));
}

void endHoldBefore(RacerRecord& racer, Centiseconds now) {
  if (!(racer.timersSet & kHoldTimerSet) || racer.state == Stopped) return;
  const Centiseconds end = racer.holdStart + kHoldLength;
  if (now < end) return;  // both modulo 2^32, as the hold timer compares them
  endHold(racer, end);
}

void racerTimerTick(UINT_PTR id) {
  const int racer = racerOfTimer(id);
  if (racer < 0) return;
  if (id == refreshTimerOf(racer))
    refreshTick(id);
  else
    holdTick(id);
}

void refreshTick(UINT_PTR id) {
  Centiseconds now = readClock();
  int index = racerOfTimer(id);
  if (index < 0) return;
  showRunningTime(racers[index], now);
}

void holdTick(UINT_PTR id) {
  Centiseconds now = readClock();
  int index = racerOfTimer(id);
  if (index < 0) return;
  RacerRecord& racer = racers[index];
  racer.lastTick = now;
  if (now < racer.holdStart + kHoldLength) return;  // both modulo 2^32
  if (racer.state == Stopped) return;               // the hold timer keeps ticking until the racer runs again
  endHold(racer, now);
  reportRaceChange(RaceEvent::Display, now, racerBit(racer));
}

void endHold(RacerRecord& racer, Centiseconds now) {
  racer.lastTick = now;
  updateRunningTime(racer, now);
  killTimer(racer, kHoldTimerSet);
  if (racer.state == Running) setTimer(racer, kRefreshTimerSet);
}
