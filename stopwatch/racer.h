// The racer records, the lap lists hanging off them, the clock in hundredths of a second, the
// text forms of times, and the numbering of each racer's two timers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/api.h"
#include "stopwatch/race_ids.h"
#include "store/settings.h"

// Hundredths of a second. Clock readings have an arbitrary origin; every duration is a difference
// of readings taken modulo 2^32.
typedef uint32_t Centiseconds;

enum RacerState : int32_t {
  Blank = 0,    // never reset: no page yet
  Ready = 1,    // reset; buttons "START" / "RESET"
  Running = 2,  // timing; buttons "STOP" / "LAP"
  Stopped = 3,  // stopped; buttons "START" / "RESET"
};

// The presses that begin and end a lap. A lap begun by Lap begins at the press that ended the lap
// before it. Unknown: a lap taken back from a journal that did not say.
enum class LapPress : uint8_t {
  Unknown = 0,
  Start,     // START of a Ready racer
  Resume,    // START of a stopped racer
  StartAll,  // Start All, of a Ready or stopped racer
  Lap,       // LAP
  Stop,      // STOP
  StopAll,   // Stop All
};

// One recorded lap, a node of the doubly linked list its racer owns. Nodes are made with `new` and
// released together by freeLapList with `delete`.
struct LapNode {
  double speed;  // in the selected speed unit; rewritten by the export and the lap viewer
  Centiseconds lapTime;
  LapNode* prev;                         // older lap; null for the first
  LapNode* next;                         // newer lap; null for the last
  Centiseconds pressClock = 0;           // clock reading of the press that ended the lap
  LapPress begunBy = LapPress::Unknown;  // the press that began it
  LapPress endedBy = LapPress::Unknown;  // the press that ended it
};

// How a lap came to be: the press that ended it, at which clock reading, and the one that began it.
struct LapEnd {
  Centiseconds pressClock = 0;
  LapPress begunBy = LapPress::Unknown;
  LapPress endedBy = LapPress::Unknown;
};

struct RacerRecord {
  Centiseconds startTime;  // clock reading of the latest reset
  int32_t shownHours;      // parts of the running time last shown
  int32_t shownMinutes;
  int32_t shownSeconds;
  int32_t shownHundredths;
  Centiseconds holdStart;  // clock reading of the latest LAP; the display hold ends 500 later
  Centiseconds elapsed;    // running time last shown: clock - pausedTotal - startTime
  Centiseconds lastLap;
  Centiseconds prevLap;
  Centiseconds lapMark;   // running time at the end of the latest lap
  Centiseconds lapStamp;  // clock reading of the latest LAP or stop
  Centiseconds stopTime;  // clock reading of the latest stop
  Centiseconds lastTick;  // clock reading of the latest display or hold tick
  RacerState state;
  Centiseconds pausedTotal;  // time spent Stopped since the latest reset
  int32_t holdActive;        // 1 from LAP until the next START/STOP press
  int32_t lapsTimed;
  int32_t lapsSpeeded;
  double lastLapSpeed;
  double prevLapSpeed;
  double bestLapSpeed;
  double avgSpeed;
  double lapLength;      // track lap length used for the latest speeds
  int32_t distanceUnit;  // unit of lapLength: 0 meters, 1 yards, 2 kilometers, 3 miles
  int32_t speedUnit;     // the speeds' unit, as chosen on the page (0 to 5); -1 without one
  uint32_t pageShown;    // what the page has been given that the fields above do not say (below)
  LapPress lapBegunBy;   // the press that began the lap being run
  LapPress pressKind;    // the press being made, and its clock reading: the lap it ends says so
  Centiseconds pressClock;
  uint32_t timersSet;  // kRefreshTimerSet, kHoldTimerSet: the racer's timers that tick
  int32_t lapCount;
  Centiseconds bestLap;  // 0 means none yet
  Centiseconds avgLap;   // totalLapTime / lapCount
  Centiseconds totalLapTime;
  HWND page;                // the racer's page; null until the page is created
  uint32_t refreshTimerId;  // 3i + 1
  uint32_t holdTimerId;     // 3i + 3
  LapNode* firstLap;        // head of the lap list; null when empty
  LapNode* lastLapNode;     // tail of the lap list; null when empty
  WCHAR driver[kTextUnits];
  WCHAR vehicle[kTextUnits];
  WCHAR comments[kTextUnits];
};

extern RacerRecord racers[kMaxRacers];

// Timer identifier -> index of the racer whose timer it is: entry id holds (id - 1) / 3 for ids 1 to
// 24, entry 0 holds 0. Only ids 3i + 1 (refresh) and 3i + 3 (hold) are real timers (race_ids.h).
extern uint32_t timerOwner[kTimerIdCount];

// Performance-counter counts per hundredth of a second; 0 when the counter is unusable.
extern int64_t countsPerCentisecond;

// pageShown: the statistics texts the page has been given since it was made (a new page shows
// none of them), and the form of its lap counter.
constexpr uint32_t kLapTimesShown = 1;     // the best and average lap times
constexpr uint32_t kSpeedsShown = 2;       // the best and average speeds
constexpr uint32_t kLastLapRowsShown = 4;  // both rows of the "Last" column
constexpr uint32_t kPrevLapRowsShown = 8;  // both rows of the "Prev" column
constexpr uint32_t kAllStatisticsShown = 15;
constexpr uint32_t kCounterThreeDigits = 1u << 8;  // "%03d", as START/STOP and LAP/RESET write it
constexpr uint32_t kCounterTwoDigits = 1u << 9;    // "%02d", as Stop All writes it

// timersSet.
constexpr uint32_t kRefreshTimerSet = 1;
constexpr uint32_t kHoldTimerSet = 2;

constexpr BYTE kIdleKey = VK_F4;  // released once a minute by the running-time display

// Text forms.
constexpr int kTimeTextUnits = 32;  // room for any formatted time or counter
inline constexpr WCHAR kRunningTimeFormat[] = u"%01d:%02d:%02d.%02d";
inline constexpr WCHAR kLapTimeFormat[] = u"%02d:%02d.%02d";
inline constexpr WCHAR kLapCounterFormat[] = u"%03d";
inline constexpr WCHAR kStopAllCounterFormat[] = u"%02d";
inline constexpr WCHAR kResetDisplayText[] = u"0:00:00.00";
inline constexpr WCHAR kResetCounterText[] = u"000";

struct TimeParts {
  int32_t hours;  // not reduced: up to 11930
  int32_t minutes;
  int32_t seconds;
  int32_t hundredths;
};

// Gives every record its timer identifiers and clears its page and lap list; no racer has a start
// for mends yet, and there is nothing to undo.
void initRacers();
// Computes countsPerCentisecond from the performance-counter frequency.
void prepareClock();
// The current clock reading.
Centiseconds readClock();

TimeParts splitCentiseconds(Centiseconds value);

// "%01d:%02d:%02d.%02d" of the value into buffer (at least kTimeTextUnits); returns the length.
int formatRunningTime(WCHAR* buffer, Centiseconds value);
// "%02d:%02d.%02d" (minutes within the hour) into buffer (at least kTimeTextUnits); returns the length.
int formatLapTime(WCHAR* buffer, Centiseconds value);
// minutes:seconds.hundredths with every minute, as a time into a lap is typed.
int formatSplitTime(WCHAR* buffer, Centiseconds value);
// The same three as strings.
std::u16string runningTimeText(Centiseconds value);
std::u16string lapTimeText(Centiseconds value);
std::u16string splitTimeText(Centiseconds value);

// The racer that owns a timer identifier, or -1 for 0, 3i + 2 and anything above 24.
int racerOfTimer(UINT_PTR timerId);

// The racer's bit in a set of racers.
constexpr unsigned racerBit(const RacerRecord& racer) {
  return 1u << (&racer - racers);
}
// What the race model is given of the settings, as values: how many racers are shown, and the
// current track's lap length and its unit, from which every speed is computed.
struct RaceSetup {
  int32_t shownRacers = 0;  // bounded by the records there are
  double lapLength = 0;
  int32_t distanceUnit = 0;
};
RaceSetup raceSetupOf(const AppSettings& settings);
// Where the settings read and keep the racers' texts.
RacerTexts racerTexts();

// Starts the record afresh at clock reading now; leaves the page, its unit, what it shows, the
// timers, the lap list and the texts alone.
void resetRacer(RacerRecord& racer, Centiseconds now);
// Computes and stores the running time at clock reading now, for the page to show.
void updateRunningTime(RacerRecord& racer, Centiseconds now);
// The same, reported as what the racer's page shows.
void showRunningTime(RacerRecord& racer, Centiseconds now);
// Releases every lap of the racer; the list is empty afterwards.
void freeLapList(RacerRecord& racer);
// Appends a lap at the tail of the racer's list; false when no node could be made, which leaves
// the list as it was.
bool appendLapNode(RacerRecord& racer, Centiseconds lapTime, double speed, LapEnd end = {});
// The timing fields of from into racer: its page, timers, lap list and texts stay.
void copyTiming(const RacerRecord& from, RacerRecord& racer);
// The record's fields agree with each other and with its lap list, as every press leaves a racer
// that they agreed on before: for asserts. The running time against the clock readings (a held
// display excepted), a Ready racer empty, the lap list no longer than the laps counted, and, when
// it holds them all, the last, best, total and average lap its own.
bool racerSane(const RacerRecord& racer);
