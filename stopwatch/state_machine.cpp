// The stopwatch of every racer: its two page buttons, the hold after a lap, the hot-key commands,
// the group commands, and the ticks of the racers' two timers. Every handler reads the clock once,
// first, plays the click, and then acts with that one reading; what the page is to show is handed
// over item by item as it changes, and the change is reported once it is made.
#include "stopwatch/state_machine.h"

#include "stopwatch/lap_statistics.h"
#include "stopwatch/race_mend.h"
#include "stopwatch/race_shell.h"
#include "store/settings.h"

namespace {

constexpr UINT kTimerPeriodMs = 10;
constexpr Centiseconds kHoldLength = 500;
constexpr int kFirstStartStopHotKey = kHotKeyStartStop + 1;
constexpr int kFirstLapResetHotKey = kHotKeyLapReset + 1;

// A replay keeps the timers in the record alone; the real ones follow once it is over.
void setTimer(RacerRecord& racer, uint32_t timer) {
  racer.timersSet |= timer;
  if (raceReplaying) return;
  SetTimer(raceShell.timerOwner, timer == kRefreshTimerSet ? racer.refreshTimerId : racer.holdTimerId,
           kTimerPeriodMs, nullptr);
}

void killTimer(RacerRecord& racer, uint32_t timer) {
  racer.timersSet &= ~timer;
  if (raceReplaying) return;
  KillTimer(raceShell.timerOwner, timer == kRefreshTimerSet ? racer.refreshTimerId : racer.holdTimerId);
}

void showButtons(const RacerRecord& racer) {
  showItem(racer, PageItem::StartStopButton);
  showItem(racer, PageItem::LapResetButton);
}

// Row 0 of both lap lists and the best and average lap times, all of them 0 after a reset.
void showZeroLaps(const RacerRecord& racer) {
  for (PageItem item :
       {PageItem::LastLapTime, PageItem::PrevLapTime, PageItem::BestLapTime, PageItem::AvgLapTime})
    showItem(racer, item);
}

// After the reset the first run makes lapsSpeeded 1 and the second 2, so the second also writes the
// speed row of the "Prev" list.
void showZeroSpeeds(RacerRecord& racer) {
  showSpeeds(racer, false);
  showSpeeds(racer, false);
}

void holdStep(RacerRecord& racer, Centiseconds now) {
  if (racer.holdActive != 1) return;
  racer.holdActive = 0;
  killTimer(racer, kRefreshTimerSet);
  showRunningTime(racer, now);
}

// The state changes before the buttons are shown: their captions say it.
void start(RacerRecord& racer, Centiseconds now) {
  setTimer(racer, kRefreshTimerSet);
  resetRacer(racer, now);
  showItem(racer, PageItem::ResetDisplay);
  racer.state = Running;
  showButtons(racer);
  showRunningTime(racer, now);
}

// The lap that a stop or a LAP ends: its statistics, its speeds and its node, which notes the press
// being made; the next lap begins at a LAP.
void endLap(RacerRecord& racer) {
  racer.lapCount += 1;
  recordLapStatistics(racer);
  showSpeeds(racer, true);
  racer.lapBegunBy = LapPress::Lap;
}

void stop(RacerRecord& racer, Centiseconds now) {
  killTimer(racer, kRefreshTimerSet);
  racer.stopTime = now;
  showRunningTime(racer, now);
  racer.lapStamp = racer.lastTick;
  endLap(racer);
  showItem(racer, PageItem::LapCounter);
  racer.state = Stopped;
  showButtons(racer);
}

void resume(RacerRecord& racer, Centiseconds now) {
  racer.pausedTotal = racer.pausedTotal + (now - racer.stopTime);
  showRunningTime(racer, now);
  racer.state = Running;
  showItem(racer, PageItem::StartStopButton);
  setTimer(racer, kRefreshTimerSet);
  showItem(racer, PageItem::LapResetButton);
}

void lap(RacerRecord& racer, Centiseconds now) {
  showRunningTime(racer, now);
  racer.lapStamp = racer.lastTick;
  killTimer(racer, kRefreshTimerSet);
  setTimer(racer, kHoldTimerSet);
  racer.holdStart = now;
  racer.holdActive = 1;
  endLap(racer);
}

void reset(RacerRecord& racer, Centiseconds now) {
  killTimer(racer, kRefreshTimerSet);
  killTimer(racer, kHoldTimerSet);
  resetRacer(racer, now);
  showItem(racer, PageItem::ResetDisplay);
  showZeroLaps(racer);
  showZeroSpeeds(racer);
  racer.lapCount = 0;
  freeLapList(racer);
}

// Start All's part for one racer: a Ready one starts, a stopped one runs on.
void startOne(RacerRecord& racer, Centiseconds now) {
  if (racer.state == Ready) {
    start(racer, now);
  } else {
    racer.pausedTotal = racer.pausedTotal + (now - racer.stopTime);
    showRunningTime(racer, now);
    racer.state = Running;
    showButtons(racer);
    setTimer(racer, kRefreshTimerSet);
  }
}

// Stop All's part for one running racer.
void stopOne(RacerRecord& racer, Centiseconds now) {
  racer.stopTime = now;
  showRunningTime(racer, now);
  racer.lapStamp = racer.lastTick;
  killTimer(racer, kRefreshTimerSet);
  endLap(racer);
  showItem(racer, PageItem::StopAllCounter);
  racer.state = Stopped;
  showButtons(racer);
}

Centiseconds pressStamp() {
  Centiseconds now = readClock();
  if (raceShell.playClick) raceShell.playClick();
  return now;
}

}  // namespace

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

bool applyPress(RacerRecord& racer, LapPress press, Centiseconds now) {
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
        stop(racer, now);
      } else {
        resume(racer, now);
        racer.lapBegunBy = LapPress::Resume;
      }
      return true;
    case LapPress::Lap:
      if (racer.state != Running) return false;
      lap(racer, now);
      showItem(racer, PageItem::LapCounter);
      return true;
    case LapPress::StartAll:
      if (racer.state != Ready && racer.state != Stopped) return false;
      startOne(racer, now);
      racer.lapBegunBy = LapPress::StartAll;
      return true;
    case LapPress::StopAll:
      if (racer.state != Running) return false;
      stopOne(racer, now);
      return true;
    default:
      return false;
  }
}

void startStopPressed(RacerRecord& racer) {
  Centiseconds now = pressStamp();
  const LapPress press = startStopPress(racer);
  if (applyPress(racer, press, now)) reportRaceChange(raceEventOf(press), now, racerBit(racer));
}

void lapResetPressed(RacerRecord& racer) {
  Centiseconds now = pressStamp();
  if (racer.state == Running) {
    // A lap leaves the racer running, so one press never does both.
    applyPress(racer, LapPress::Lap, now);
    reportRaceChange(RaceEvent::Lap, now, racerBit(racer));
    return;
  }
  if (racer.state == Ready || racer.state == Stopped) {
    keepRaceBeforeReset(racerBit(racer), false);
    reset(racer, now);
    showItem(racer, PageItem::LapCounter);
    reportRaceChange(RaceEvent::Reset, now, racerBit(racer));
    return;
  }
  showItem(racer, PageItem::LapCounter);
}

void hotKeyCommand(RacerRecord& racer, int command) {
  // The first page receives every hot key; the command counts racers from its record on.
  // Only shown racers: one past them is Blank, or kept from a race on a larger screen, unseen.
  const int first = static_cast<int>(&racer - racers);
  if (command >= kFirstStartStopHotKey && command < kFirstStartStopHotKey + kMaxRacers) {
    int index = first + command - kFirstStartStopHotKey;
    if (index < shownRacerCount()) startStopPressed(racers[index]);
  } else if (command >= kFirstLapResetHotKey && command < kFirstLapResetHotKey + kMaxRacers) {
    int index = first + command - kFirstLapResetHotKey;
    if (index < shownRacerCount()) lapResetPressed(racers[index]);
  } else if (command == kHotKeyStartAll) {
    startAll();
  } else if (command == kHotKeyStopAll) {
    stopAll();
  } else if (command == kHotKeyResetAll) {
    resetAll();
  }
}

void startAll() {
  Centiseconds now = pressStamp();
  unsigned changed = 0;
  for (int i = 0; i < shownRacerCount(); ++i)
    if (applyPress(racers[i], LapPress::StartAll, now)) changed |= racerBit(racers[i]);
  if (changed) reportRaceChange(RaceEvent::StartAll, now, changed);
}

void stopAll() {
  Centiseconds now = pressStamp();
  unsigned changed = 0;
  for (int i = 0; i < shownRacerCount(); ++i)
    if (applyPress(racers[i], LapPress::StopAll, now)) changed |= racerBit(racers[i]);
  if (changed) reportRaceChange(RaceEvent::StopAll, now, changed);
}

void resetAll() {
  Centiseconds now = pressStamp();
  const unsigned all = (1u << shownRacerCount()) - 1;
  if (!all) return;
  keepRaceBeforeReset(all, true);
  for (int i = 0; i < shownRacerCount(); ++i) {
    RacerRecord& racer = racers[i];
    killTimer(racer, kRefreshTimerSet);
    killTimer(racer, kHoldTimerSet);
    resetRacer(racer, now);
    showItem(racer, PageItem::ResetDisplay);
    showButtons(racer);
    showZeroLaps(racer);
    showZeroSpeeds(racer);
    showItem(racer, PageItem::LapCounter);  // "000": the count is 0
    freeLapList(racer);
  }
  reportRaceChange(RaceEvent::ResetAll, now, all);
}

void restartRestoredRacer(RacerRecord& racer, Centiseconds now) {
  if (racer.state != Running) return;
  // Still inside the hold after a LAP: the display stays frozen until the hold timer gives it back.
  if (racer.holdActive == 1 && now - racer.holdStart < kHoldLength) {
    setTimer(racer, kHoldTimerSet);
  } else {
    setTimer(racer, kRefreshTimerSet);
    showRunningTime(racer, now);
  }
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
}

void endHold(RacerRecord& racer, Centiseconds now) {
  racer.lastTick = now;
  showRunningTime(racer, now);
  killTimer(racer, kHoldTimerSet);
  if (racer.state == Running) setTimer(racer, kRefreshTimerSet);
}
