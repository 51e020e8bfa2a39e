// Reading the race journal at start, and the race taken back into the records once the user said
// so. The entries are read once, before the message loop; an entry that is not what its kind says
// (short, or with values no record can have) is passed over.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "journal/race_journal.h"
#include "journal/race_restore.h"
#include "journal/race_journal_format.h"
#include "store/settings.h"

namespace {

struct JournaledLap {
  Centiseconds lapTime;
  double speed;
};

struct JournaledRacer {
  bool hasRecord = false;
  RacerRecord record{};  // its timing fields only
  int32_t unit = -1;
  uint32_t shown = 0;
  std::vector<JournaledLap> laps;
  bool hasText[3] = {};
  WCHAR text[3][kTextUnits] = {};
};

struct JournaledRace {
  bool sameBoot = false;
  bool any = false;
  Centiseconds lastClock = 0;  // of the latest entry: the race was still going on then
  int32_t count = 0;
  bool hasSpeedUnit = false;
  int32_t speedUnit = 0;
  bool hasTrack = false;
  WCHAR trackName[kTrackTextUnits] = {};
  WCHAR lapLengthText[kTrackTextUnits] = {};
  double lapLength = 0;
  int32_t distanceUnit = 0;
  JournaledRacer racers[kMaxRacers];
};

// Read at start; gone once the question is answered and the race is back.
std::unique_ptr<JournaledRace> journaled;

bool isKind(const char* kind, const char* name) {
  return std::strcmp(kind, name) == 0;
}

// The change a record entry's kind names; kRecordEntry, a checkpoint's record, is none.
constexpr int kNoChange = -1;
constexpr int kNotARecord = -2;
int changeOfKind(const char* kind) {
  if (isKind(kind, kRecordEntry)) return kNoChange;
  for (int i = 0; i < static_cast<int>(std::size(kEventKinds)); ++i)
    if (isKind(kind, kEventKinds[i])) return i;
  return kNotARecord;
}

// A terminated text of at most limit - 1 units; false when the bytes end before the terminator.
bool readText(ByteReader& in, WCHAR* text, int limit) {
  int length = 0;
  for (WCHAR unit; in.ok && (unit = in.get<WCHAR>()) != 0;)
    if (length + 1 < limit) text[length++] = unit;
  text[length] = 0;
  return in.ok;
}

void readRacerCount(ByteReader in, JournaledRace& race) {
  int32_t count = in.get<int32_t>(), speedUnit = in.get<int32_t>();
  if (!in.ok || in.left || count < 1 || count > kMaxRacers) return;
  race.count = count;
  race.speedUnit = speedUnit;
  race.hasSpeedUnit = true;
}

void readTrack(ByteReader in, JournaledRace& race) {
  int32_t distanceUnit = in.get<int32_t>();
  double lapLength = in.get<double>();
  WCHAR name[kTrackTextUnits], lapLengthText[kTrackTextUnits];
  if (!readText(in, name, kTrackTextUnits) || !readText(in, lapLengthText, kTrackTextUnits)) return;
  race.hasTrack = true;
  race.distanceUnit = distanceUnit;
  race.lapLength = lapLength;
  std::memcpy(race.trackName, name, sizeof name);
  std::memcpy(race.lapLengthText, lapLengthText, sizeof lapLengthText);
}

// A record as it stands after an event; false when it is not one a racer can have.
bool readRecord(ByteReader& in, JournaledRacer& into) {
  RacerRecord record{};
  const int32_t state = in.get<int32_t>(), unit = in.get<int32_t>();
  const uint32_t shown = in.get<uint32_t>();
  visitRecordFields(record,
                    [&in](auto& field) { field = in.get<std::remove_reference_t<decltype(field)>>(); });
  // Counts that the next lap increments and divides by must leave room for it.
  constexpr int32_t kMostLaps = 1'000'000'000;
  if (!in.ok || (state != Ready && state != Running && state != Stopped) || unit < -1 || unit > 5 ||
      record.holdActive < 0 || record.holdActive > 1 || record.lapCount < 0 || record.lapCount > kMostLaps ||
      record.lapsTimed < 0 || record.lapsTimed > kMostLaps || record.lapsSpeeded < 0 ||
      record.lapsSpeeded > kMostLaps)
    return false;
  record.state = static_cast<RacerState>(state);
  into.hasRecord = true;
  into.record = record;
  into.unit = unit;
  into.shown = shown;
  return true;
}

void readRacerEntry(const char* kind, ByteReader in, JournaledRace& race, JournaledRacer& racer) {
  for (int field = 0; field < 3; ++field) {
    if (!isKind(kind, kTextEntries[field])) continue;
    if (in.left % sizeof(WCHAR) || in.left / sizeof(WCHAR) >= kTextUnits) return;
    std::memset(racer.text[field], 0, sizeof racer.text[field]);
    if (in.left) std::memcpy(racer.text[field], in.at, in.left);  // an empty blob may have no bytes
    racer.hasText[field] = true;
    return;
  }
  if (isKind(kind, kLapsEntry)) {
    if (in.left % kLapBytes) return;
    racer.laps.clear();
    while (in.left) {
      JournaledLap lap{};
      lap.lapTime = in.get<Centiseconds>();
      lap.speed = in.get<double>();
      racer.laps.push_back(lap);
    }
    return;
  }
  const int change = changeOfKind(kind);
  if (change == kNotARecord || (in.left != kRecordBytes && in.left != kRecordAndLapBytes)) return;
  if (!readRecord(in, racer)) return;
  const auto event = static_cast<RaceEvent>(change);
  if (change != kNoChange && (event == RaceEvent::Reset || event == RaceEvent::ResetAll)) racer.laps.clear();
  if (in.left == kLapBytes) {
    JournaledLap lap{};
    lap.lapTime = in.get<Centiseconds>();
    lap.speed = in.get<double>();
    racer.laps.push_back(lap);
  }
  // A page's unit choice is also the setting the next new page takes.
  if (change != kNoChange && event == RaceEvent::Unit) {
    race.speedUnit = racer.unit;
    race.hasSpeedUnit = true;
  }
}

BOOL takeEntry(const DEVICEJOURNALENTRY* entry, LPARAM parameter) {
  JournaledRace& race = *reinterpret_cast<JournaledRace*>(parameter);
  race.any = true;
  race.lastClock = entry->clock;
  ByteReader in{entry->data, entry->data ? entry->size : 0};
  if (entry->subject == kSheetSubject) {
    if (isKind(entry->kind, kRacersEntry)) readRacerCount(in, race);
    if (isKind(entry->kind, kTrackEntry)) readTrack(in, race);
  } else if (entry->subject >= 0 && entry->subject < kMaxRacers) {
    readRacerEntry(entry->kind, in, race, race.racers[entry->subject]);
  }
  return TRUE;
}

// A racer of the journaled race is running or stopped.
bool notAllReset(const JournaledRace& race) {
  for (int i = 0; i < race.count; ++i) {
    const JournaledRacer& racer = race.racers[i];
    if (racer.hasRecord && racer.record.state != Ready) return true;
  }
  return false;
}

// The timing fields of the journal's record; the page, timers, lap list and texts stay.
void takeTiming(const RacerRecord& from, RacerRecord& racer) {
  RacerRecord kept = racer;
  racer = from;
  racer.page = kept.page;
  racer.refreshTimerId = kept.refreshTimerId;
  racer.holdTimerId = kept.holdTimerId;
  racer.firstLap = kept.firstLap;
  racer.lastLapNode = kept.lastLapNode;
  std::memcpy(racer.driver, kept.driver, sizeof racer.driver);
  std::memcpy(racer.vehicle, kept.vehicle, sizeof racer.vehicle);
  std::memcpy(racer.comments, kept.comments, sizeof racer.comments);
}

// After a reboot the clock counts from another origin and the time in between is not known: a
// running racer stops at the journal's last reading, and every reading moves to the new origin so
// that the next START or RESET works as before.
void carryOverReboot(RacerRecord& racer, Centiseconds last, Centiseconds now) {
  if (racer.state == Running) {
    racer.stopTime = last;
    racer.lastTick = last;
    racer.elapsed = last - racer.pausedTotal - racer.startTime;
    TimeParts parts = splitCentiseconds(racer.elapsed);
    racer.shownHours = parts.hours;
    racer.shownMinutes = parts.minutes;
    racer.shownSeconds = parts.seconds;
    racer.shownHundredths = parts.hundredths;
    racer.state = Stopped;
  }
  const Centiseconds shift = now - last;
  for (Centiseconds* reading :
       {&racer.startTime, &racer.stopTime, &racer.holdStart, &racer.lapStamp, &racer.lastTick})
    *reading += shift;
}

// The journal's racer into its record, without writing its page.
bool restoreRacer(int index, const JournaledRace& race, Centiseconds now) {
  RacerRecord& racer = racers[index];
  const JournaledRacer& journaledRacer = race.racers[index];
  if (!racer.page || !journaledRacer.hasRecord) return false;
  takeTiming(journaledRacer.record, racer);
  if (!race.sameBoot) carryOverReboot(racer, race.lastClock, now);
  for (const JournaledLap& lap : journaledRacer.laps) appendLapNode(racer, lap.lapTime, lap.speed);
  racer.speedUnit = journaledRacer.unit;
  racer.pageShown = journaledRacer.shown;
  return true;
}

}  // namespace

void openRaceJournal(void (*troubleSeen)()) {
  BOOL sameBoot = FALSE;
  raceJournal = RaceJournalState{};
  raceJournal.troubleSeen = troubleSeen;
  raceJournal.open = DeviceOpenJournal(&sameBoot) != FALSE;
  if (!raceJournal.open) return;
  auto race = std::make_unique<JournaledRace>();
  race->sameBoot = sameBoot != FALSE;
  // A journal that cannot be read is left as it is, and this run goes on without one.
  if (!DeviceReadJournal(takeEntry, reinterpret_cast<LPARAM>(race.get()))) {
    closeRaceJournal();
    return;
  }
  if (race->any) journaled = std::move(race);
}

bool hasRaceToRestore() {
  return raceJournal.open && journaled && notAllReset(*journaled);
}

void discardJournaledRace() {
  if (!raceJournal.open || !journaled) return;
  emptyRaceJournal();
  journaled.reset();
}

void takeBackRaceSettings(int maxRacers) {
  if (!journaled) return;
  const JournaledRace& race = *journaled;
  appSettings.timerCount = std::clamp(race.count, 1, static_cast<int32_t>(std::max(maxRacers, 1)));
  if (race.hasSpeedUnit) appSettings.speedUnit = race.speedUnit;
  // The pages read the rest of the track from the library by this name.
  if (race.hasTrack) std::memcpy(appSettings.track.name, race.trackName, sizeof race.trackName);
  for (int i = 0; i < appSettings.timerCount; ++i) {
    WCHAR* fields[3] = {racers[i].driver, racers[i].vehicle, racers[i].comments};
    for (int field = 0; field < 3; ++field)
      if (race.racers[i].hasText[field])
        std::memcpy(fields[field], race.racers[i].text[field], kTextUnits * sizeof(WCHAR));
  }
  raceJournal.restoring = true;
}

RestoredRace takeBackRace(Centiseconds now) {
  RestoredRace restored;
  if (!raceJournal.restoring || !journaled) return restored;
  const JournaledRace& race = *journaled;
  // The lap length the speeds were computed with, whatever the library holds now.
  if (race.hasTrack) {
    appSettings.track.lapLength = race.lapLength;
    std::memcpy(appSettings.track.lapLengthText, race.lapLengthText, sizeof race.lapLengthText);
    appSettings.track.distanceUnit = race.distanceUnit;
    restored.lapLength = true;
  }
  for (int i = 0; i < appSettings.timerCount && i < kMaxRacers; ++i)
    if (restoreRacer(i, race, now)) restored.racers |= 1u << i;
  return restored;
}

void finishRaceRestore(Centiseconds now) {
  if (!raceJournal.restoring || !journaled) return;
  raceJournal.restoring = false;
  journaled.reset();
  // From here on the journal holds this run's race, in this boot's clock readings.
  writeCheckpoint(now);
}
