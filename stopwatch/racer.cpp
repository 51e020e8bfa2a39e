// The eight racer records and the operations on a record shared by the state machine, the racer
// pages, start-up and exit.
#include "stopwatch/racer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "stopwatch/race_changes.h"
#include "stopwatch/race_mend.h"

// Holds the racer records and the operations that start a record afresh, advance its running time,
// own its lap list and check its consistency. Times are unsigned clock differences, so they stay
// right when the clock wraps. A record owns its lap nodes: appendLapNode adds them at the tail,
// freeLapList releases them, and the lap count and statistics are kept separately from both.
// resetRacer and copyTiming leave the list in place, so callers pair them with the list work they
// need.
RacerRecord racers[kMaxRacers];

// (id - 1) / 3 for ids 1 to 24; entry 0 is 0.
uint32_t timerOwner[kTimerIdCount] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3,
                                      4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7};

// The list pointers are cleared without deleting nodes, so this must run before any lap is
// appended.
void initRacers() {
  clearRaceMends();
  for (int i = 0; i < kMaxRacers; ++i) {
    RacerRecord& racer = racers[i];
    racer.refreshTimerId = static_cast<uint32_t>(refreshTimerOf(i));
    racer.holdTimerId = static_cast<uint32_t>(holdTimerOf(i));
    racer.page = nullptr;
    racer.speedUnit = -1;
    racer.lapMark = 0;
    racer.firstLap = nullptr;
    racer.lastLapNode = nullptr;
  }
}

// Clamping keeps loops over shownRacers inside the racers array, whatever count the settings hold.
RaceSetup raceSetupOf(const AppSettings& settings) {
  return RaceSetup{std::clamp(settings.timerCount, 0, kMaxRacers), settings.track.lapLength,
                   settings.track.distanceUnit};
}

RacerTexts racerTexts() {
  RacerTexts texts{};
  for (int i = 0; i < kMaxRacers; ++i) texts[i] = {racers[i].driver, racers[i].vehicle, racers[i].comments};
  return texts;
}

int racerOfTimer(UINT_PTR timerId) {
  // Checked first because it bounds the table index; id 0 must go too, since its entry would name
  // racer 0.
  if (timerId < 1 || timerId >= kTimerIdCount) return -1;
  const int racer = static_cast<int>(timerOwner[timerId]);
  // The table also covers ids that are no timer: id 5 maps to racer 1, whose timers are 4 and 6,
  // so it gives -1.
  return timerId == refreshTimerOf(racer) || timerId == holdTimerOf(racer) ? racer : -1;
}

// A Ready racer must have no laps to pass racerSane, so the caller also empties the list with
// freeLapList.
void resetRacer(RacerRecord& racer, Centiseconds now) {
  // The shown parts, the hold, the page, the timers, the lap list and the texts stay as they are.
  racer.startTime = now;
  racer.state = Ready;
  racer.elapsed = 0;
  racer.lastLap = 0;
  racer.prevLap = 0;
  racer.lapMark = 0;
  racer.lapStamp = 0;
  racer.stopTime = 0;
  racer.lastTick = 0;
  racer.pausedTotal = 0;
  racer.lapsTimed = 0;
  racer.lapsSpeeded = 0;
  racer.lastLapSpeed = 0;
  racer.prevLapSpeed = 0;
  racer.bestLapSpeed = 0;
  racer.avgSpeed = 0;
  racer.lapLength = 0;
  racer.distanceUnit = 0;
  racer.lapCount = 0;
  racer.bestLap = 0;
  racer.avgLap = 0;
  racer.totalLapTime = 0;
}

void updateRunningTime(RacerRecord& racer, Centiseconds now) {
  racer.lastTick = now;
  // With no pause, a start at 4294967290 and a reading of 10 give 16.
  racer.elapsed = now - racer.pausedTotal - racer.startTime;  // modulo 2^32
  TimeParts parts = splitCentiseconds(racer.elapsed);
  racer.shownHours = parts.hours;
  racer.shownMinutes = parts.minutes;
  racer.shownSeconds = parts.seconds;
  racer.shownHundredths = parts.hundredths;
  giveItem(racer, PageItem::RunningTime);
}

void showRunningTime(RacerRecord& racer, Centiseconds now) {
  updateRunningTime(racer, now);
  reportRaceChange(RaceEvent::Display, now, racerBit(racer));
}

void freeLapList(RacerRecord& racer) {
  LapNode* node = racer.firstLap;
  while (node) {
    // Read before the delete, as the node's link is gone afterwards.
    LapNode* next = node->next;
    delete node;
    node = next;
  }
  racer.firstLap = nullptr;
  racer.lastLapNode = nullptr;
}

bool appendLapNode(RacerRecord& racer, Centiseconds lapTime, double speed, LapEnd end) {
  // Failure returns null instead of throwing, and nothing has been linked yet.
  LapNode* node = new (std::nothrow) LapNode;
  if (!node) return false;
  node->speed = speed;
  node->lapTime = lapTime;
  node->pressClock = end.pressClock;
  node->begunBy = end.begunBy;
  node->endedBy = end.endedBy;
  node->next = nullptr;
  node->prev = racer.lastLapNode;
  if (racer.lastLapNode) racer.lastLapNode->next = node;
  racer.lastLapNode = node;
  if (!racer.firstLap) racer.firstLap = node;
  return true;
}

void copyTiming(const RacerRecord& from, RacerRecord& racer) {
  // The snapshot is needed because the whole-record assignment below overwrites the fields that
  // must stay.
  RacerRecord kept = racer;
  racer = from;
  racer.page = kept.page;
  racer.refreshTimerId = kept.refreshTimerId;
  racer.holdTimerId = kept.holdTimerId;
  // Without restoring these, two records would own the same nodes and freeing both would delete
  // them twice.
  racer.firstLap = kept.firstLap;
  racer.lastLapNode = kept.lastLapNode;
  std::memcpy(racer.driver, kept.driver, sizeof racer.driver);
  std::memcpy(racer.vehicle, kept.vehicle, sizeof racer.vehicle);
  std::memcpy(racer.comments, kept.comments, sizeof racer.comments);
}

bool racerSane(const RacerRecord& r) {
  if (r.state != Blank && r.state != Ready && r.state != Running && r.state != Stopped) return false;
  if (r.lapCount < 0) return false;
  if (r.state == Ready && (r.elapsed != 0 || r.lapCount != 0 || r.firstLap)) return false;
  if (r.state == Stopped && r.elapsed != r.stopTime - r.pausedTotal - r.startTime) return false;
  // While the hold timer is set, the running time may differ from the last tick, so it is not
  // compared.
  if (r.state == Running && !(r.timersSet & kHoldTimerSet) &&
      r.elapsed != r.lastTick - r.pausedTotal - r.startTime)
    return false;
  int64_t nodes = 0;
  Centiseconds best = 0, total = 0, last = 0;
  for (const LapNode* node = r.firstLap; node; node = node->next) {
    // Each node's successor must point back to it, and the node without one must be the recorded
    // tail.
    if (node->next ? node->next->prev != node : r.lastLapNode != node) return false;
    if (++nodes == 1 || node->lapTime < best) best = node->lapTime;
    total += node->lapTime;
    last = node->lapTime;
  }
  if (nodes > r.lapCount) return false;
  if (nodes == 0 || nodes < r.lapCount) return true;  // a lap that could not be kept is not in it
  // Here the list is complete and not empty, so the division is by at least 1. Laps of 300 and 500
  // need best 300, total 800, last 500 and average 400.
  return r.bestLap == best && r.totalLapTime == total && r.lastLap == last &&
         r.avgLap == total / static_cast<Centiseconds>(r.lapCount);
}
