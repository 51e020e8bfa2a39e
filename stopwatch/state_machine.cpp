// The stopwatch of every racer: its two page buttons, the hold after a lap, the hot-key commands,
// the group commands, and the ticks of the racers' two timers. Every handler reads the clock once,
// first, plays the click, and then acts with that one reading.
#include "stopwatch/state_machine.h"

#include "app/shell.h"
#include "stopwatch/lap_statistics.h"
#include "stopwatch/race_journal.h"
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
  SetTimer(shell.mainWindow, id, kTimerPeriodMs, nullptr);
}

void killTimer(UINT_PTR id) {
  KillTimer(shell.mainWindow, id);
}

void setText(const RacerRecord& racer, int controlId, const WCHAR* text) {
  if (racer.page) SetDlgItemTextW(racer.page, controlId, text);
}

void showCounter(const RacerRecord& racer, const WCHAR* format) {
  WCHAR text[kTimeTextUnits];
  wsprintfW(text, format, racer.lapCount);
  setText(racer, kLapCounterControl, text);
}

void showButtons(const RacerRecord& racer, const WCHAR* startStop, const WCHAR* lapReset) {
  setText(racer, kStartStopButton, startStop);
  setText(racer, kLapResetButton, lapReset);
}

// Row 0 of both lap lists and the best and average lap times back to "00:00.00".
void showZeroLaps(RacerRecord& racer) {
  WCHAR zero[kTimeTextUnits];
  formatLapTime(zero, 0);
  if (racer.page) {
    for (int list : {kLastLapList, kPrevLapList}) {
      SendDlgItemMessageW(racer.page, list, LB_DELETESTRING, 0, 0);
      SendDlgItemMessageW(racer.page, list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(zero));
    }
  }
  setText(racer, kBestLapControl, zero);
  setText(racer, kAvgLapControl, zero);
}

// After the reset the first run makes lapsSpeeded 1 and the second 2, so the second also writes the
// speed row of the "Prev" list.
void showZeroSpeeds(RacerRecord& racer) {
  showSpeeds(racer, racer.page, false);
  showSpeeds(racer, racer.page, false);
}

void holdStep(RacerRecord& racer, Centiseconds now) {
  if (racer.holdActive != 1) return;
  racer.holdActive = 0;
  killTimer(racer.refreshTimerId);
  showRunningTime(racer, now);
}

void start(RacerRecord& racer, Centiseconds now) {
  setTimer(racer.refreshTimerId);
  resetRacer(racer, now);
  setText(racer, kRunningTimeControl, kResetDisplayText);
  showButtons(racer, u"STOP", u"LAP");
  racer.state = Running;
  showRunningTime(racer, now);
}

// The lap that a stop or a LAP ends: its statistics, its speeds and its node.
void endLap(RacerRecord& racer) {
  racer.lapCount += 1;
  recordLapStatistics(racer, racer.page);
  showSpeeds(racer, racer.page, true);
}

void stop(RacerRecord& racer, Centiseconds now) {
  killTimer(racer.refreshTimerId);
  racer.stopTime = now;
  showRunningTime(racer, now);
  racer.lapStamp = racer.lastTick;
  endLap(racer);
  showCounter(racer, kLapCounterFormat);
  showButtons(racer, u"START", u"RESET");
  racer.state = Stopped;
}

void resume(RacerRecord& racer, Centiseconds now) {
  racer.pausedTotal = racer.pausedTotal + (now - racer.stopTime);
  showRunningTime(racer, now);
  setText(racer, kStartStopButton, u"STOP");
  racer.state = Running;
  setTimer(racer.refreshTimerId);
  setText(racer, kLapResetButton, u"LAP");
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
  setText(racer, kRunningTimeControl, kResetDisplayText);
  showZeroLaps(racer);
  showZeroSpeeds(racer);
  racer.lapCount = 0;
  freeLapList(racer);
}

// Only the shown racers; a stored count above the records there are is bounded by them.
int shownRacers() {
  return appSettings.timerCount < kMaxRacers ? appSettings.timerCount : kMaxRacers;
}

Centiseconds pressStamp() {
  Centiseconds now = readClock();
  playClickSound();
  return now;
}

}  // namespace

void startStopPressed(RacerRecord& racer, HWND) {
  Centiseconds now = pressStamp();
  holdStep(racer, now);
  switch (racer.state) {
    case Ready:
      start(racer, now);
      journalRaceEvent(kStartEvent, now, racerBit(racer));
      break;
    case Running:
      stop(racer, now);
      journalRaceEvent(kStopEvent, now, racerBit(racer));
      break;
    case Stopped:
      resume(racer, now);
      journalRaceEvent(kResumeEvent, now, racerBit(racer));
      break;
    case Blank:
      break;
  }
}

void lapResetPressed(RacerRecord& racer, HWND) {
  Centiseconds now = pressStamp();
  const char* event = nullptr;
  if (racer.state == Running) {
    lap(racer, now);
    event = kLapEvent;
  }
  // Read again: a lap leaves the racer running, so one press never does both.
  if (racer.state == Ready || racer.state == Stopped) {
    reset(racer, now);
    event = kResetEvent;
  }
  showCounter(racer, kLapCounterFormat);
  if (event) journalRaceEvent(event, now, racerBit(racer));
}

void hotKeyCommand(RacerRecord& racer, int command) {
  // The first page receives every hot key; the command counts racers from its record on.
  const int first = static_cast<int>(&racer - racers);
  if (command >= kFirstStartStopHotKey && command < kFirstStartStopHotKey + kMaxRacers) {
    int index = first + command - kFirstStartStopHotKey;
    if (index < kMaxRacers) startStopPressed(racers[index], racers[index].page);
  } else if (command >= kFirstLapResetHotKey && command < kFirstLapResetHotKey + kMaxRacers) {
    int index = first + command - kFirstLapResetHotKey;
    if (index < kMaxRacers) lapResetPressed(racers[index], racers[index].page);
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
  for (int i = 0; i < shownRacers(); ++i) {
    RacerRecord& racer = racers[i];
    if (racer.state == Ready) {
      start(racer, now);
    } else if (racer.state == Stopped) {
      racer.pausedTotal = racer.pausedTotal + (now - racer.stopTime);
      showRunningTime(racer, now);
      showButtons(racer, u"STOP", u"LAP");
      racer.state = Running;
      setTimer(racer.refreshTimerId);
    } else {
      continue;
    }
    changed |= racerBit(racer);
  }
  if (changed) journalRaceEvent(kStartAllEvent, now, changed);
}

void stopAll() {
  Centiseconds now = pressStamp();
  unsigned changed = 0;
  for (int i = 0; i < shownRacers(); ++i) {
    RacerRecord& racer = racers[i];
    if (racer.state != Running) continue;
    racer.stopTime = now;
    showRunningTime(racer, now);
    racer.lapStamp = racer.lastTick;
    killTimer(racer.refreshTimerId);
    endLap(racer);
    showCounter(racer, kStopAllCounterFormat);
    showButtons(racer, u"START", u"RESET");
    racer.state = Stopped;
    changed |= racerBit(racer);
  }
  if (changed) journalRaceEvent(kStopAllEvent, now, changed);
}

void resetAll() {
  Centiseconds now = pressStamp();
  unsigned changed = 0;
  for (int i = 0; i < shownRacers(); ++i) {
    RacerRecord& racer = racers[i];
    killTimer(racer.refreshTimerId);
    killTimer(racer.holdTimerId);
    resetRacer(racer, now);
    setText(racer, kRunningTimeControl, kResetDisplayText);
    showButtons(racer, u"START", u"RESET");
    showZeroLaps(racer);
    showZeroSpeeds(racer);
    setText(racer, kLapCounterControl, kResetCounterText);
    freeLapList(racer);
    changed |= racerBit(racer);
  }
  if (changed) journalRaceEvent(kResetAllEvent, now, changed);
}

void showRestoredRacer(RacerRecord& racer, Centiseconds now, const WCHAR* counterFormat) {
  WCHAR text[kTimeTextUnits];
  formatRunningTime(text, racer.elapsed);
  setText(racer, kRunningTimeControl, text);
  if (racer.state == Running)
    showButtons(racer, u"STOP", u"LAP");
  else
    showButtons(racer, u"START", u"RESET");
  if (counterFormat) showCounter(racer, counterFormat);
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
