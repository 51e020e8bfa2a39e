// The stopwatch of every racer: its two page buttons, the hold after a lap, the hot-key commands,
// the group commands, and the ticks of the racers' two timers. Every handler reads the clock once,
// first, plays the click, and then acts with that one reading; what the page is to show is handed
// over item by item as it changes, and the change is reported once it is made.
#include "stopwatch/state_machine.h"

#include "stopwatch/lap_statistics.h"
#include "stopwatch/race_shell.h"
#include "store/settings.h"

namespace {

constexpr UINT kTimerPeriodMs = 10;
constexpr Centiseconds kHoldLength = 500;
constexpr int kFirstStartStopHotKey = 7001;
constexpr int kFirstLapResetHotKey = 8001;
constexpr int kStartAllHotKey = 9001;
constexpr int kStopAllHotKey = 9002;
constexpr int kResetAllHotKey = 9003;

void setTimer(UINT_PTR id) {
  SetTimer(raceShell.timerOwner, id, kTimerPeriodMs, nullptr);
}

void killTimer(UINT_PTR id) {
  KillTimer(raceShell.timerOwner, id);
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
  killTimer(racer.refreshTimerId);
  showRunningTime(racer, now);
}

// The state changes before the buttons are shown: their captions say it.
void start(RacerRecord& racer, Centiseconds now) {
  setTimer(racer.refreshTimerId);
  resetRacer(racer, now);
  showItem(racer, PageItem::ResetDisplay);
  racer.state = Running;
  showButtons(racer);
  showRunningTime(racer, now);
}

// The lap that a stop or a LAP ends: its statistics, its speeds and its node.
void endLap(RacerRecord& racer) {
  racer.lapCount += 1;
  recordLapStatistics(racer);
  showSpeeds(racer, true);
}

void stop(RacerRecord& racer, Centiseconds now) {
  killTimer(racer.refreshTimerId);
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
  setTimer(racer.refreshTimerId);
  showItem(racer, PageItem::LapResetButton);
}

void lap(RacerRecord& racer, Centiseconds now) {
  showRunningTime(racer, now);
  racer.lapStamp = racer.lastTick;
  killTimer(racer.refreshTimerId);
  setTimer(racer.holdTimerId);
  racer.holdStart = now;
  racer.holdActive = 1;
  endLap(racer);
}

void reset(RacerRecord& racer, Centiseconds now) {
  killTimer(racer.refreshTimerId);
  killTimer(racer.holdTimerId);
  resetRacer(racer, now);
  showItem(racer, PageItem::ResetDisplay);
  showZeroLaps(racer);
  showZeroSpeeds(racer);
  racer.lapCount = 0;
  freeLapList(racer);
}

Centiseconds pressStamp() {
  Centiseconds now = readClock();
  if (raceShell.playClick) raceShell.playClick();
  return now;
}

}  // namespace

void startStopPressed(RacerRecord& racer) {
  Centiseconds now = pressStamp();
  holdStep(racer, now);
  switch (racer.state) {
    case Ready:
      start(racer, now);
      reportRaceChange(RaceEvent::Start, now, racerBit(racer));
      break;
    case Running:
      stop(racer, now);
      reportRaceChange(RaceEvent::Stop, now, racerBit(racer));
      break;
    case Stopped:
      resume(racer, now);
      reportRaceChange(RaceEvent::Resume, now, racerBit(racer));
      break;
    case Blank:
      break;
  }
}

void lapResetPressed(RacerRecord& racer) {
  Centiseconds now = pressStamp();
  bool changed = false;
  RaceEvent event = RaceEvent::Lap;
  if (racer.state == Running) {
    lap(racer, now);
    changed = true;
  }
  // Read again: a lap leaves the racer running, so one press never does both.
  if (racer.state == Ready || racer.state == Stopped) {
    reset(racer, now);
    event = RaceEvent::Reset;
    changed = true;
  }
  showItem(racer, PageItem::LapCounter);
  if (changed) reportRaceChange(event, now, racerBit(racer));
}

void hotKeyCommand(RacerRecord& racer, int command) {
  // The first page receives every hot key; the command counts racers from its record on.
  const int first = static_cast<int>(&racer - racers);
  if (command >= kFirstStartStopHotKey && command < kFirstStartStopHotKey + kMaxRacers) {
    int index = first + command - kFirstStartStopHotKey;
    if (index < kMaxRacers) startStopPressed(racers[index]);
  } else if (command >= kFirstLapResetHotKey && command < kFirstLapResetHotKey + kMaxRacers) {
    int index = first + command - kFirstLapResetHotKey;
    if (index < kMaxRacers) lapResetPressed(racers[index]);
  } else if (command == kStartAllHotKey) {
    startAll();
  } else if (command == kStopAllHotKey) {
    stopAll();
  } else if (command == kResetAllHotKey) {
    resetAll();
  }
}

void startAll() {
  Centiseconds now = pressStamp();
  unsigned changed = 0;
  for (int i = 0; i < shownRacerCount(); ++i) {
    RacerRecord& racer = racers[i];
    if (racer.state == Ready) {
      start(racer, now);
    } else if (racer.state == Stopped) {
      racer.pausedTotal = racer.pausedTotal + (now - racer.stopTime);
      showRunningTime(racer, now);
      racer.state = Running;
      showButtons(racer);
      setTimer(racer.refreshTimerId);
    } else {
      continue;
    }
    changed |= racerBit(racer);
  }
  if (changed) reportRaceChange(RaceEvent::StartAll, now, changed);
}

void stopAll() {
  Centiseconds now = pressStamp();
  unsigned changed = 0;
  for (int i = 0; i < shownRacerCount(); ++i) {
    RacerRecord& racer = racers[i];
    if (racer.state != Running) continue;
    racer.stopTime = now;
    showRunningTime(racer, now);
    racer.lapStamp = racer.lastTick;
    killTimer(racer.refreshTimerId);
    endLap(racer);
    showItem(racer, PageItem::StopAllCounter);
    racer.state = Stopped;
    showButtons(racer);
    changed |= racerBit(racer);
  }
  if (changed) reportRaceChange(RaceEvent::StopAll, now, changed);
}

void resetAll() {
  Centiseconds now = pressStamp();
  unsigned changed = 0;
  for (int i = 0; i < shownRacerCount(); ++i) {
    RacerRecord& racer = racers[i];
    killTimer(racer.refreshTimerId);
    killTimer(racer.holdTimerId);
    resetRacer(racer, now);
    showItem(racer, PageItem::ResetDisplay);
    showButtons(racer);
    showZeroLaps(racer);
    showZeroSpeeds(racer);
    showItem(racer, PageItem::LapCounter);  // "000": the count is 0
    freeLapList(racer);
    changed |= racerBit(racer);
  }
  if (changed) reportRaceChange(RaceEvent::ResetAll, now, changed);
}

void restartRestoredRacer(RacerRecord& racer, Centiseconds now) {
  if (racer.state != Running) return;
  // Still inside the hold after a LAP: the display stays frozen until the hold timer gives it back.
  if (racer.holdActive == 1 && now - racer.holdStart < kHoldLength) {
    setTimer(racer.holdTimerId);
  } else {
    setTimer(racer.refreshTimerId);
    showRunningTime(racer, now);
  }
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
  showRunningTime(racer, now);
  killTimer(racer.holdTimerId);
  if (racer.state == Running) setTimer(racer.refreshTimerId);
}
