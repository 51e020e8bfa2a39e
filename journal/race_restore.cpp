// Reading the race journal at start, and the race taken back into the records once the user said
// so. The entries are read once, before the message loop. A journal with an entry that is not what
// its kind says (short, of a kind or a racer no race has, with values no record can have), or with
// laps whose racer has no record, cannot be used: it is set aside as a damaged one is.
#include "journal/race_restore.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "journal/race_journal.h"
#include "journal/race_journal_format.h"
#include "stopwatch/lap_statistics.h"
#include "stopwatch/race_mend.h"
#include "store/settings.h"

namespace {

struct JournaledLap {
  Centiseconds lapTime;
  double speed;
  LapEnd end;  // Unknown presses in a journal from before mends
};

struct JournaledRacer {
  bool hasRecord = false;
  RacerRecord record{};  // its timing fields only
  int32_t unit = -1;
  uint32_t shown = 0;
  bool hasBase = false;  // its start for mends
  RacerRecord base{};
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
  bool hotKeysOn = false;  // a journal from before hot keys were kept: off, as at any start
  JournaledRacer racers[kMaxRacers];
  std::vector<UndoStep> undoSteps;
  std::string fault;           // why it cannot be used, for the user; empty when it can
  bool settingsTaken = false;  // the user said Yes: the settings are the race's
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

// Each reader of an entry returns false when the entry cannot be used.
bool readRacerCount(ByteReader in, JournaledRace& race) {
  int32_t count = in.get<int32_t>(), speedUnit = in.get<int32_t>();
  if (!in.ok || in.left) return false;
  if (count < 1 || count > kMaxRacers) {
    if (race.fault.empty()) race.fault = "it gives a race of " + std::to_string(count) + " racers";
    return false;
  }
  race.count = count;
  race.speedUnit = speedUnit;
  race.hasSpeedUnit = true;
  return true;
}

bool readHotKeys(ByteReader in, JournaledRace& race) {
  const int32_t on = in.get<int32_t>();
  if (!in.ok || in.left || (on != 0 && on != 1)) return false;
  race.hotKeysOn = on == 1;
  return true;
}

bool readTrack(ByteReader in, JournaledRace& race) {
  int32_t distanceUnit = in.get<int32_t>();
  double lapLength = in.get<double>();
  WCHAR name[kTrackTextUnits], lapLengthText[kTrackTextUnits];
  if (!readText(in, name, kTrackTextUnits) || !readText(in, lapLengthText, kTrackTextUnits)) return false;
  race.hasTrack = true;
  race.distanceUnit = distanceUnit;
  race.lapLength = lapLength;
  std::memcpy(race.trackName, name, sizeof name);
  std::memcpy(race.lapLengthText, lapLengthText, sizeof lapLengthText);
  return true;
}

bool validPress(uint8_t kind) {
  return kind <= static_cast<uint8_t>(LapPress::StopAll);
}

// A record (kRecordBytes, or kPressRecordBytes withPress) with its unit and what its page showed;
// false when it is not one a racer can have.
bool readRecord(ByteReader& in, bool withPress, RacerRecord& record, int32_t& unit, uint32_t& shown) {
  record = RacerRecord{};
  const int32_t state = in.get<int32_t>();
  unit = in.get<int32_t>();
  shown = in.get<uint32_t>();
  visitRecordFields(record,
                    [&in](auto& field) { field = in.get<std::remove_reference_t<decltype(field)>>(); });
  const int32_t begunBy = withPress ? in.get<int32_t>() : 0;
  // Counts that the next lap increments and divides by must leave room for it.
  constexpr int32_t kMostLaps = 1'000'000'000;
  if (!in.ok || (state != Ready && state != Running && state != Stopped) || unit < -1 || unit > 5 ||
      record.holdActive < 0 || record.holdActive > 1 || record.lapCount < 0 || record.lapCount > kMostLaps ||
      record.lapsTimed < 0 || record.lapsTimed > kMostLaps || record.lapsSpeeded < 0 ||
      record.lapsSpeeded > kMostLaps || begunBy < 0 || !validPress(static_cast<uint8_t>(begunBy)))
    return false;
  record.state = static_cast<RacerState>(state);
  record.lapBegunBy = static_cast<LapPress>(begunBy);
  // As the speeds are computed now, whatever an earlier build journaled.
  for (double* speed : {&record.lastLapSpeed, &record.prevLapSpeed, &record.bestLapSpeed, &record.avgSpeed})
    *speed = finiteSpeed(*speed);
  return true;
}

// A lap (kLapBytes, or kPressLapBytes withPress); false when its presses are not ones a lap has.
bool readLap(ByteReader& in, bool withPress, JournaledLap& lap) {
  lap = JournaledLap{};
  lap.lapTime = in.get<Centiseconds>();
  lap.speed = finiteSpeed(in.get<double>());
  if (!withPress) return in.ok;
  lap.end.pressClock = in.get<Centiseconds>();
  const auto begunBy = in.get<uint8_t>(), endedBy = in.get<uint8_t>();
  if (!in.ok || !validPress(begunBy) || !validPress(endedBy)) return false;
  lap.end.begunBy = static_cast<LapPress>(begunBy);
  lap.end.endedBy = static_cast<LapPress>(endedBy);
  return true;
}

bool readLaps(ByteReader in, bool withPress, JournaledRacer& racer) {
  if (in.left % (withPress ? kPressLapBytes : kLapBytes)) return false;
  racer.laps.clear();
  for (JournaledLap lap{}; in.left;) {
    if (!readLap(in, withPress, lap)) return false;
    racer.laps.push_back(lap);
  }
  return true;
}

bool readRacerEntry(const char* kind, ByteReader in, JournaledRace& race, JournaledRacer& racer) {
  for (int field = 0; field < 3; ++field) {
    if (!isKind(kind, kTextEntries[field])) continue;
    if (in.left % sizeof(WCHAR) || in.left / sizeof(WCHAR) >= kTextUnits) return false;
    std::memset(racer.text[field], 0, sizeof racer.text[field]);
    if (in.left) std::memcpy(racer.text[field], in.at, in.left);  // an empty blob may have no bytes
    racer.hasText[field] = true;
    return true;
  }
  if (isKind(kind, kLapsEntry) || isKind(kind, kPressedLapsEntry))
    return readLaps(in, isKind(kind, kPressedLapsEntry), racer);
  if (isKind(kind, kBaseEntry)) {
    RacerRecord base{};
    int32_t unit = -1;
    uint32_t shown = 0;
    if (in.left != kPressRecordBytes || !readRecord(in, true, base, unit, shown)) return false;
    base.speedUnit = unit;
    base.pageShown = shown;
    racer.base = base;
    racer.hasBase = true;
    return true;
  }
  const int change = changeOfKind(kind);
  const bool withPress = in.left == kPressRecordBytes || in.left == kPressRecordAndLapBytes;
  if (change == kNotARecord || (!withPress && in.left != kRecordBytes && in.left != kRecordAndLapBytes))
    return false;
  RacerRecord record{};
  int32_t unit = -1;
  uint32_t shown = 0;
  if (!readRecord(in, withPress, record, unit, shown)) return false;
  racer.hasRecord = true;
  racer.record = record;
  racer.unit = unit;
  racer.shown = shown;
  const auto event = static_cast<RaceEvent>(change);
  // A checkpoint's record comes with its own start, if the journal knew it.
  if (change == kNoChange) racer.hasBase = false;
  if (change != kNoChange && (event == RaceEvent::Reset || event == RaceEvent::ResetAll)) {
    racer.laps.clear();
    racer.base = record;
    racer.base.speedUnit = unit;
    racer.base.pageShown = shown;
    racer.hasBase = true;
  }
  JournaledLap lap{};
  if (in.left) {
    if (!readLap(in, withPress, lap)) return false;
    racer.laps.push_back(lap);
  }
  // A page's unit choice is also the setting the next new page takes.
  if (change != kNoChange && event == RaceEvent::Unit) {
    race.speedUnit = racer.unit;
    race.hasSpeedUnit = true;
  }
  return true;
}

// An undo step as the journal writes it; nothing when it is not whole.
bool readUndoStep(ByteReader in, JournaledRace& race) {
  UndoStep step;
  const auto kind = in.get<uint8_t>();
  step.racer = in.get<uint8_t>();
  step.toRacer = in.get<uint8_t>();
  in.get<uint8_t>();
  step.index = in.get<int32_t>();
  step.toIndex = in.get<int32_t>();
  step.press.clock = in.get<Centiseconds>();
  const auto pressKind = in.get<uint8_t>();
  const auto noteUnits = in.get<uint32_t>();
  if (!in.ok || kind > static_cast<uint8_t>(UndoKind::Reset) || !validPress(pressKind) ||
      step.racer >= kMaxRacers || step.toRacer >= kMaxRacers || step.index < 0 || step.toIndex < 0 ||
      noteUnits > in.left / sizeof(WCHAR))
    return false;
  step.kind = static_cast<UndoKind>(kind);
  step.press.kind = static_cast<LapPress>(pressKind);
  for (uint32_t i = 0; i < noteUnits; ++i) step.note += in.get<WCHAR>();
  const auto resetCount = in.get<uint32_t>();
  if (!in.ok || resetCount > kMaxRacers) return false;
  for (uint32_t r = 0; r < resetCount; ++r) {
    ResetRacer kept{in.get<uint8_t>(), in.get<uint8_t>() != 0, {}, {}};
    int32_t unit = -1;
    uint32_t shown = 0;
    if (kept.racer >= kMaxRacers || !readRecord(in, true, kept.base, unit, shown)) return false;
    kept.base.speedUnit = unit;
    kept.base.pageShown = shown;
    const auto count = in.get<uint32_t>();
    if (!in.ok || count > in.left / 5) return false;
    kept.presses.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      RacerPress press{in.get<Centiseconds>(), LapPress::Unknown};
      const auto pressed = in.get<uint8_t>();
      if (!validPress(pressed)) return false;
      press.kind = static_cast<LapPress>(pressed);
      kept.presses.push_back(press);
    }
    step.reset.push_back(std::move(kept));
  }
  if (!in.ok) return false;
  if (!in.left) {
    step.done.fact = MendFact::Told;  // an older journal's step: its note says what it did
  } else {
    const auto fact = in.get<uint8_t>();
    step.done.racer = in.get<uint8_t>();
    step.done.lap = in.get<int32_t>();
    step.done.toRacer = in.get<uint8_t>();
    step.done.toLap = in.get<int32_t>();
    step.done.time = in.get<Centiseconds>();
    step.done.time2 = in.get<Centiseconds>();
    if (!in.ok || in.left || fact > static_cast<uint8_t>(MendFact::Told) || step.done.racer >= kMaxRacers ||
        step.done.toRacer >= kMaxRacers)
      return false;
    step.done.fact = static_cast<MendFact>(fact);
  }
  race.undoSteps.push_back(std::move(step));
  return true;
}

bool readSheetEntry(const char* kind, ByteReader in, JournaledRace& race) {
  if (isKind(kind, kRacersEntry)) return readRacerCount(in, race);
  if (isKind(kind, kTrackEntry)) return readTrack(in, race);
  if (isKind(kind, kHotKeysEntry)) return readHotKeys(in, race);
  if (isKind(kind, kUndoEntry)) return readUndoStep(in, race);
  return false;
}

// The kind as the user may read it: the journal's own names are short words; anything else is cut.
std::string kindText(const char* kind) {
  std::string text;
  for (const char* c = kind; *c && text.size() < 15; ++c) text += *c >= ' ' && *c < 0x7F ? *c : '?';
  return text;
}

BOOL takeEntry(const DEVICEJOURNALENTRY* entry, LPARAM parameter) {
  JournaledRace& race = *reinterpret_cast<JournaledRace*>(parameter);
  race.any = true;
  race.lastClock = entry->clock;
  ByteReader in{entry->data, entry->data ? entry->size : 0};
  const LONG subject = entry->subject;
  if (subject != kSheetSubject && (subject < 0 || subject >= kMaxRacers)) {
    if (race.fault.empty())
      race.fault = "it holds an entry of racer " + std::to_string(subject + 1LL) + ", which no race has";
    return TRUE;
  }
  const bool read = subject == kSheetSubject ? readSheetEntry(entry->kind, in, race)
                                             : readRacerEntry(entry->kind, in, race, race.racers[subject]);
  if (!read && race.fault.empty())
    race.fault = "its entry \"" + kindText(entry->kind) + "\"" +
                 (subject == kSheetSubject ? std::string() : " of racer " + std::to_string(subject + 1)) +
                 " cannot be read";
  return TRUE;
}

// Laps, or a start for mends, belong to a racer whose record the journal holds.
void checkRacersWhole(JournaledRace& race) {
  for (int i = 0; i < kMaxRacers && race.fault.empty(); ++i) {
    const JournaledRacer& racer = race.racers[i];
    if (!racer.hasRecord && (!racer.laps.empty() || racer.hasBase))
      race.fault = "it holds laps of racer " + std::to_string(i + 1) + " without the racer's record";
  }
}

// A racer of the journaled race is running or stopped.
bool notAllReset(const JournaledRace& race) {
  for (int i = 0; i < race.count; ++i) {
    const JournaledRacer& racer = race.racers[i];
    if (racer.hasRecord && racer.record.state != Ready) return true;
  }
  return false;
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

// The journal's racer into its record, without writing its page; a racer needs one unless it is
// only read for a report.
bool restoreRacer(int index, const JournaledRace& race, Centiseconds now, bool withPage = true) {
  RacerRecord& racer = racers[index];
  const JournaledRacer& journaledRacer = race.racers[index];
  if ((withPage && !racer.page) || !journaledRacer.hasRecord) return false;
  copyTiming(journaledRacer.record, racer);
  racer.timersSet = 0;
  if (!race.sameBoot) carryOverReboot(racer, race.lastClock, now);
  for (const JournaledLap& lap : journaledRacer.laps) appendLapNode(racer, lap.lapTime, lap.speed, lap.end);
  racer.speedUnit = journaledRacer.unit;
  racer.pageShown = journaledRacer.shown;
  // The presses are readings of this boot's clock only.
  if (journaledRacer.hasBase && race.sameBoot)
    setRaceBase(racer, journaledRacer.base);
  else
    forgetRaceBase(racer);
  return true;
}

std::string journalFault;

}  // namespace

void openRaceJournal(void (*troubleSeen)(), JournalUse use) {
  BOOL sameBoot = FALSE;
  raceJournal = RaceJournalState{};
  raceJournal.troubleSeen = troubleSeen;
  journaled.reset();  // what an earlier opening read is not this journal's race
  journalFault.clear();
  raceJournal.open = DeviceOpenJournal(&sameBoot) != FALSE;
  if (!raceJournal.open) return;
  auto race = std::make_unique<JournaledRace>();
  race->sameBoot = sameBoot != FALSE;
  // A journal that cannot be read is left as it is, and this run goes on without one.
  if (!DeviceReadJournal(takeEntry, reinterpret_cast<LPARAM>(race.get()))) {
    closeRaceJournal();
    return;
  }
  checkRacersWhole(*race);
  if (!race->fault.empty()) {
    journalFault = race->fault;
    if (use == JournalUse::ReadOnly) return;
    raceJournal.open = DeviceSetAsideJournal(journalFault.c_str()) != FALSE;
    return;
  }
  if (race->any) journaled = std::move(race);
}

const std::string& journaledRaceFault() {
  return journalFault;
}

bool hasRaceToRestore() {
  return raceJournal.open && journaled && notAllReset(*journaled);
}

bool latestJournaledLap(int& racer, int& lap) {
  if (!journaled) return false;
  bool found = false;
  Centiseconds youngest = 0;  // the age at the latest entry, which the clock may have wrapped across
  for (int i = 0; i < kMaxRacers; ++i) {
    const std::vector<JournaledLap>& laps = journaled->racers[i].laps;
    if (!journaled->racers[i].hasRecord || laps.empty()) continue;
    const Centiseconds age = journaled->lastClock - laps.back().end.pressClock;
    if (found && age >= youngest) continue;
    found = true;
    youngest = age;
    racer = i;
    lap = static_cast<int>(laps.size());
  }
  return found;
}

void discardJournaledRace() {
  followRaceInJournal();  // this run's race, from its first change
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
  // A racer past the shown ones keeps its texts too: the journal holds them with its record.
  for (int i = 0; i < std::max(race.count, appSettings.timerCount); ++i) {
    WCHAR* fields[3] = {racers[i].driver, racers[i].vehicle, racers[i].comments};
    for (int field = 0; field < 3; ++field)
      if (race.racers[i].hasText[field])
        std::memcpy(fields[field], race.racers[i].text[field], kTextUnits * sizeof(WCHAR));
  }
  raceJournal.hotKeysOn = race.hotKeysOn;
  raceJournal.keptRacers = race.count;
  journaled->settingsTaken = true;
}

bool journaledHotKeys() {
  return raceJournal.hotKeysOn;
}

namespace {

RestoredRace takeBackRecords(Centiseconds now, bool withPages) {
  RestoredRace restored;
  if (!journaled || !journaled->settingsTaken) return restored;
  const JournaledRace& race = *journaled;
  // The lap length the speeds were computed with, whatever the library holds now.
  if (race.hasTrack) {
    appSettings.track.lapLength = race.lapLength;
    std::memcpy(appSettings.track.lapLengthText, race.lapLengthText, sizeof race.lapLengthText);
    appSettings.track.distanceUnit = race.distanceUnit;
    restored.lapLength = true;
  }
  // Racers the screen has no page for are taken back without one, and kept as they were.
  for (int i = 0; i < std::max(race.count, shownRacerCount()); ++i) {
    const bool shown = i < shownRacerCount();
    if (!restoreRacer(i, race, now, withPages && shown)) continue;
    restored.racers |= 1u << i;
    if (!shown && racers[i].state != Ready) restored.notShown |= 1u << i;
  }
  setUndoSteps(race.sameBoot ? race.undoSteps : std::vector<UndoStep>{});
  return restored;
}

}  // namespace

RestoredRace takeBackRace(Centiseconds now) {
  return takeBackRecords(now, true);
}

RestoredRace takeBackRaceForReport(Centiseconds now) {
  return takeBackRecords(now, false);
}

void finishRaceRestore(Centiseconds now) {
  if (!journaled || !journaled->settingsTaken) return;
  journaled.reset();
  // From here on the journal holds this run's race, in this boot's clock readings, and follows it.
  writeCheckpoint(now);
  followRaceInJournal();
}
