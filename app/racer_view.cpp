// What a page shows of its racer. Times are the record's, in their text forms; speeds show ten
// significant digits, of which a page has room for the first eight characters; each lap list
// holds the time in row 0 and the speed in row 1.
#include "app/racer_view.h"

#include <bit>

#include "app/racer_page.h"
#include "app/shell.h"
#include "stopwatch/lap_statistics.h"

int32_t lastShownMinutes = 0;

namespace {

constexpr int kTimeRow = 0;
constexpr int kSpeedRow = 1;
constexpr UINT kTimerPeriodMs = 10;

// Deleting a row the box does not have does nothing, and inserting past the end fails: a row 1 only
// appears once row 0 exists.
void replaceRow(HWND page, int listId, int row, const WCHAR* text) {
  SendDlgItemMessageW(page, listId, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  SendDlgItemMessageW(page, listId, LB_INSERTSTRING, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(text));
}

void speedText(double speed, WCHAR* text) {
  char digits[20] = {};
  _gcvt(speed, 10, digits);
  widenText(digits, text, 8);
}

void showLapTime(HWND page, int controlId, Centiseconds time) {
  WCHAR text[kTimeTextUnits];
  formatLapTime(text, time);
  SetDlgItemTextW(page, controlId, text);
}

void showSpeed(HWND page, int controlId, double speed) {
  WCHAR text[20];
  speedText(speed, text);
  SetDlgItemTextW(page, controlId, text);
}

void showLapTimeRow(HWND page, int listId, Centiseconds time) {
  WCHAR text[kTimeTextUnits];
  formatLapTime(text, time);
  replaceRow(page, listId, kTimeRow, text);
}

void showSpeedRow(HWND page, int listId, double speed) {
  WCHAR text[20];
  speedText(speed, text);
  replaceRow(page, listId, kSpeedRow, text);
}

void showCounter(const RacerRecord& racer, const WCHAR* format) {
  WCHAR text[kTimeTextUnits];
  wsprintfW(text, format, racer.lapCount);
  SetDlgItemTextW(racer.page, kLapCounterControl, text);
}

void showRunningTimeText(HWND page, Centiseconds shown) {
  if (!page) return;
  WCHAR text[kTimeTextUnits];
  formatRunningTime(text, shown);
  SetDlgItemTextW(page, kRunningTimeControl, text);
}

// A synthetic key once a minute resets the device's idle timer. The minutes are shared by all
// racers, so the key is sent whenever the racer shown has other minutes than the one before it.
void keepAwake(int32_t minutes) {
  if (minutes == lastShownMinutes) return;
  lastShownMinutes = minutes;
  keybd_event(kIdleKey, 0, KEYEVENTF_KEYUP, 0);
}

void showTimer(const RacerRecord& racer, uint32_t timer, bool set) {
  const UINT_PTR id = timer == kRefreshTimerSet ? racer.refreshTimerId : racer.holdTimerId;
  if (set)
    SetTimer(shell.mainWindow, id, kTimerPeriodMs, nullptr);
  else
    KillTimer(shell.mainWindow, id);
}

}  // namespace

void showRacerChanges(const RacerRecord& racer) {
  const int index = static_cast<int>(&racer - racers);
  for (const PageStep& step : pageStepsOf(index)) {
    switch (step.kind) {
      case PageStepKind::Item:
        if (step.item != PageItem::RunningTime) {
          showRacerItem(racer, step.item);
          break;
        }
        showRunningTimeText(racer.page, step.shownTime);
        keepAwake(step.shownMinutes);
        break;
      case PageStepKind::SetTimer:
      case PageStepKind::KillTimer:
        showTimer(racer, step.timer, step.kind == PageStepKind::SetTimer);
        break;
      case PageStepKind::WholePage:
        showRacer(racer);
        break;
    }
  }
  clearPageSteps(index);
}

void showRaceChange(const RaceChange& change) {
  for (unsigned bits = change.racers & ((1u << kMaxRacers) - 1); bits; bits &= bits - 1)
    showRacerChanges(racers[std::countr_zero(bits)]);
}

void showRacerItem(const RacerRecord& racer, PageItem item) {
  HWND page = racer.page;
  if (!page) return;
  const bool running = racer.state == Running;
  switch (item) {
    case PageItem::RunningTime:
      showRunningTimeText(page, racer.elapsed);
      break;
    case PageItem::ResetDisplay:
      SetDlgItemTextW(page, kRunningTimeControl, kResetDisplayText);
      break;
    case PageItem::StartStopButton:
      SetDlgItemTextW(page, kStartStopButton, running ? u"STOP" : u"START");
      break;
    case PageItem::LapResetButton:
      SetDlgItemTextW(page, kLapResetButton, running ? u"LAP" : u"RESET");
      break;
    case PageItem::LapCounter:
      showCounter(racer, kLapCounterFormat);
      break;
    case PageItem::StopAllCounter:
      showCounter(racer, kStopAllCounterFormat);
      break;
    case PageItem::LastLapTime:
      showLapTimeRow(page, kLastLapList, racer.lastLap);
      break;
    case PageItem::LastLapSpeed:
      showSpeedRow(page, kLastLapList, racer.lastLapSpeed);
      break;
    case PageItem::PrevLapTime:
      showLapTimeRow(page, kPrevLapList, racer.prevLap);
      break;
    case PageItem::PrevLapSpeed:
      showSpeedRow(page, kPrevLapList, racer.prevLapSpeed);
      break;
    case PageItem::BestLapTime:
      showLapTime(page, kBestLapControl, racer.bestLap);
      break;
    case PageItem::BestLapSpeed:
      showSpeed(page, kBestSpeedControl, racer.bestLapSpeed);
      break;
    case PageItem::AvgLapTime:
      showLapTime(page, kAvgLapControl, racer.avgLap);
      break;
    case PageItem::AvgLapSpeed:
      showSpeed(page, kAvgSpeedControl, racer.avgSpeed);
      break;
  }
}

namespace {

// A pair of page items, or the texts a new page has in their place.
void showOrClear(const RacerRecord& racer, bool shown, PageItem first, PageItem second, int firstId,
                 int secondId) {
  if (shown) {
    showRacerItem(racer, first);
    showRacerItem(racer, second);
  } else {
    SetDlgItemTextW(racer.page, firstId, u"");
    SetDlgItemTextW(racer.page, secondId, u"");
  }
}

// Row 0 first: a row 1 needs it. A list not shown is empty, as on a new page.
void showOrClearRows(const RacerRecord& racer, bool shown, PageItem time, PageItem speed, int listId) {
  if (shown) {
    showRacerItem(racer, time);
    showRacerItem(racer, speed);
  } else {
    SendDlgItemMessageW(racer.page, listId, LB_RESETCONTENT, 0, 0);
  }
}

}  // namespace

void showRacer(const RacerRecord& racer) {
  if (!racer.page) return;
  const uint32_t shown = racer.pageShown;
  showOrClear(racer, shown & kLapTimesShown, PageItem::BestLapTime, PageItem::AvgLapTime, kBestLapControl,
              kAvgLapControl);
  showOrClear(racer, shown & kSpeedsShown, PageItem::BestLapSpeed, PageItem::AvgLapSpeed, kBestSpeedControl,
              kAvgSpeedControl);
  showOrClearRows(racer, shown & kLastLapRowsShown, PageItem::LastLapTime, PageItem::LastLapSpeed,
                  kLastLapList);
  showOrClearRows(racer, shown & kPrevLapRowsShown, PageItem::PrevLapTime, PageItem::PrevLapSpeed,
                  kPrevLapList);
  showRacerItem(racer, PageItem::RunningTime);
  showRacerItem(racer, PageItem::StartStopButton);
  showRacerItem(racer, PageItem::LapResetButton);
  if (shown & kCounterThreeDigits)
    showRacerItem(racer, PageItem::LapCounter);
  else if (shown & kCounterTwoDigits)
    showRacerItem(racer, PageItem::StopAllCounter);
  else
    SetDlgItemTextW(racer.page, kLapCounterControl, kResetCounterText);
}

void showSpeedUnit(const RacerRecord& racer) {
  if (racer.page)
    SendDlgItemMessageW(racer.page, kSpeedUnitCombo, CB_SETCURSEL, static_cast<WPARAM>(racer.speedUnit), 0);
}
