// The race journal's entries and their bytes, shared by the writing and the reading side.
//
// Every entry has the clock reading it was made at, a subject (the racer's index, or -1 for the
// sheet) and a kind. A racer's event (kEventKinds) and kRecordEntry hold the
// racer's record as it stands after the event; an event that ended a lap also holds the lap it
// appended, and a reset event empties the lap list and is the racer's new start for mends.
// kPressedLapsEntry (kLapsEntry before mends) holds a racer's whole lap list, kBaseEntry its start
// for mends, kRacersEntry the number of racers shown and the speed-unit setting, kTrackEntry the
// current track's name and lap length, kHotKeysEntry whether Hot Keys was on, the text entries one racer
// text, kUndoEntry one undo step (kUndoFactsBytes)
// (a checkpoint holds them all, oldest first; a reset adds its own). Numbers are little-endian,
// texts UTF-16 units.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "stopwatch/race_changes.h"
#include "stopwatch/racer.h"

// The kinds of the race's changes as they stand in the journal, in the order of RaceEvent.
// A mend writes the whole race instead (a checkpoint); its kind is never an entry's.
inline constexpr const char* kEventKinds[] = {
    "start", "stop", "resume", "lap", "reset", "start all", "stop all", "reset all", "unit", "track", "mend"};
static_assert(std::size(kEventKinds) == static_cast<size_t>(RaceEvent::Mend) + 1, "a kind for every change");
inline const char* kindOf(RaceEvent event) {
  return kEventKinds[static_cast<int>(event)];
}
inline constexpr char kRecordEntry[] = "record";
inline constexpr char kLapsEntry[] = "laps";
inline constexpr char kPressedLapsEntry[] = "pressed laps";
inline constexpr char kBaseEntry[] = "base";
inline constexpr char kUndoEntry[] = "undo";  // with subject -1
inline constexpr char kRacersEntry[] = "racers";
inline constexpr char kTrackEntry[] = "track";  // with subject -1; kTrackEvent is a racer's
inline constexpr const char* kTextEntries[3] = {"driver", "vehicle", "comments"};
inline constexpr char kHotKeysEntry[] = "hot keys";  // with subject -1: 1 when they were on
constexpr LONG kSheetSubject = -1;

static_assert(std::endian::native == std::endian::little, "the journal's numbers are little-endian");

// The record's fields after its state, its speed unit and what its page shows (pageShown), in
// their order in the journal. Visit is called with a reference to each.
template <class Record, class Visit>
void visitRecordFields(Record& r, Visit&& visit) {
  for (auto* field :
       {&r.startTime, &r.pausedTotal, &r.stopTime, &r.holdStart, &r.elapsed, &r.lastTick, &r.lapStamp,
        &r.lapMark, &r.lastLap, &r.prevLap, &r.bestLap, &r.avgLap, &r.totalLapTime})
    visit(*field);
  for (auto* field : {&r.holdActive, &r.lapCount, &r.lapsTimed, &r.lapsSpeeded, &r.distanceUnit,
                      &r.shownHours, &r.shownMinutes, &r.shownSeconds, &r.shownHundredths})
    visit(*field);
  for (auto* field : {&r.lastLapSpeed, &r.prevLapSpeed, &r.bestLapSpeed, &r.avgSpeed, &r.lapLength})
    visit(*field);
}

// State, unit and shown, then the fields above.
constexpr DWORD kRecordBytes = 3 * 4 + 13 * 4 + 9 * 4 + 5 * 8;
// A lap: its time and speed.
constexpr DWORD kLapBytes = 4 + 8;
// The record of an event that ended a lap, and that lap.
constexpr DWORD kRecordAndLapBytes = kRecordBytes + kLapBytes;
// Since mends the record ends with the press that began the lap being run, and a lap with the
// clock reading of the press that ended it and the presses that began and ended it.
constexpr DWORD kPressRecordBytes = kRecordBytes + 4;
constexpr DWORD kPressLapBytes = kLapBytes + 4 + 1 + 1;
constexpr DWORD kPressRecordAndLapBytes = kPressRecordBytes + kPressLapBytes;

// An undo step ends with the facts its undo tells (since mends' sentences are the program's):
// fact, racer, lap, toRacer, toLap, time, time2. A step of an older journal ends before them, and
// its sentence stands in its note.
constexpr DWORD kUndoFactsBytes = 1 + 1 + 4 + 1 + 4 + 4 + 4;

// Bytes written one after the other into a buffer that has room for them.
struct ByteWriter {
  BYTE* at;
  template <class T>
  void put(T value) {
    std::memcpy(at, &value, sizeof value);
    at += sizeof value;
  }
};

// The record as kPressRecordBytes, with the speed unit given.
inline void putRecord(ByteWriter& out, const RacerRecord& racer, int32_t unit) {
  out.put<int32_t>(racer.state);
  out.put<int32_t>(unit);
  out.put<uint32_t>(racer.pageShown);
  visitRecordFields(racer, [&out](auto& field) { out.put(field); });
  out.put<int32_t>(static_cast<int32_t>(racer.lapBegunBy));
}

// A lap as kPressLapBytes.
inline void putLap(ByteWriter& out, const LapNode& lap) {
  out.put(lap.lapTime);
  out.put(lap.speed);
  out.put(lap.pressClock);
  out.put(static_cast<uint8_t>(lap.begunBy));
  out.put(static_cast<uint8_t>(lap.endedBy));
}

// Bytes read one after the other; reading past the end gives zeros and clears ok.
struct ByteReader {
  const BYTE* at;
  DWORD left;
  bool ok = true;
  template <class T>
  T get() {
    T value{};
    if (left < sizeof value) {
      ok = false;
      left = 0;
      return value;
    }
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    left -= sizeof value;
    return value;
  }
};

// The application's side of the journal, shared by the writing (race_journal.cpp) and the reading
// (race_restore.cpp).
struct RaceJournalState {
  bool open;             // the device's journal is open
  bool raceHeld;         // it holds this run's race: events are added to it
  bool troubleHandedOn;  // the trouble has been handed on to be shown
  int sinceCheckpoint;   // entries added since the latest checkpoint
  bool hotKeysOn;        // Edit > Hot Keys, which a race taken back comes back with
  // The racers of a race taken back, when the screen shows fewer: those past the shown ones keep
  // their records (without a page) and stay in the journal as they were.
  int keptRacers;
  void (*troubleSeen)();
};
extern RaceJournalState raceJournal;

// The racers the journal holds: the shown ones, and any kept past them.
int journaledRacerCount();

// The whole race as it stands replaces what the journal holds.
void writeCheckpoint(Centiseconds now);
// The race is over: the journal is emptied.
void emptyRaceJournal();
