// Writing the race journal: the entries of each event, the checkpoints, and emptying the journal
// once the race is reset. Everything here runs on the user-interface thread and only fills small
// buffers: the device copies them into its queue and its writer thread does the rest.
#include "journal/race_journal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "journal/race_journal_format.h"
#include "stopwatch/race_mend.h"
#include "store/settings.h"

RaceJournalState raceJournal;

namespace {

// "A few thousand events": past this many entries the next event writes a checkpoint instead.
constexpr int kCheckpointAfter = 4000;
// The laps a checkpoint makes room for at once: far more than a day's race of 20-second laps.
constexpr int32_t kReservedLaps = 1 << 16;

bool endsLap(RaceEvent event) {
  return event == RaceEvent::Lap || event == RaceEvent::Stop || event == RaceEvent::StopAll;
}

// Every racer held is reset (a racer without a page yet counts as reset).
bool raceIsReset() {
  for (int i = 0; i < journaledRacerCount(); ++i)
    if (racers[i].state == Running || racers[i].state == Stopped) return false;
  return true;
}

// A failed write has been told on the error output; the user is told once.
void handedOver(BOOL queued) {
  if (queued || raceJournal.troubleHandedOn) return;
  raceJournal.troubleHandedOn = true;
  if (raceJournal.troubleSeen) raceJournal.troubleSeen();
}

void append(const DEVICEJOURNALENTRY* entries, UINT count) {
  if (DeviceAppendJournal(entries, count)) {
    raceJournal.sinceCheckpoint += static_cast<int>(count);
    return;
  }
  // The file was deleted while the race ran: made again at once, with the whole race (this change
  // in it), and the user told.
  if (GetLastError() == ERROR_FILE_NOT_FOUND) {
    writeCheckpoint(count ? entries[0].clock : readClock());
    if (raceJournal.troubleSeen) raceJournal.troubleSeen();
    return;
  }
  handedOver(FALSE);
}

// The racer's record into data (kPressRecordAndLapBytes), with the lap at the tail of its list when
// withLap.
DEVICEJOURNALENTRY recordEntry(const char* kind, Centiseconds now, const RacerRecord& racer, BYTE* data,
                               bool withLap) {
  const int index = static_cast<int>(&racer - racers);
  ByteWriter out{data};
  // A kept racer has the unit its page had where it was shown.
  putRecord(out, racer, racer.page || index >= shownRacerCount() ? racer.speedUnit : -1);
  if (withLap && racer.lastLapNode) putLap(out, *racer.lastLapNode);
  return DEVICEJOURNALENTRY{now, index, kind, data, static_cast<DWORD>(out.at - data)};
}

// Bytes of a checkpoint's entries, each kept until the journal has copied them.
struct EntryList {
  std::vector<std::vector<BYTE>> bytes;
  std::vector<DEVICEJOURNALENTRY> entries;
  Centiseconds now;

  BYTE* add(LONG subject, const char* kind, size_t size) {
    std::vector<BYTE>& data = bytes.emplace_back(size);
    entries.push_back(DEVICEJOURNALENTRY{now, subject, kind, nullptr, static_cast<DWORD>(size)});
    return data.data();
  }
  // The entries point at their bytes once no more are added.
  void seal() {
    for (size_t i = 0; i < entries.size(); ++i) entries[i].data = bytes[i].data();
  }
};

size_t unitsOf(const WCHAR* text) {
  size_t length = 0;
  while (length + 1 < kTextUnits && text[length]) ++length;
  return length;
}

void putText(ByteWriter& out, const WCHAR* text, size_t units) {
  if (!units) return;  // an empty text's entry has no bytes to write into
  std::memcpy(out.at, text, units * sizeof(WCHAR));
  out.at += units * sizeof(WCHAR);
}

// The current track: its distance unit, lap length, then its name and lap length text, each
// terminated.
void addTrack(EntryList& list) {
  const TrackInfo& track = appSettings.track;
  const size_t name = unitsOf(track.name), length = unitsOf(track.lapLengthText);
  ByteWriter out{list.add(kSheetSubject, kTrackEntry, 4 + 8 + (name + 1 + length + 1) * sizeof(WCHAR))};
  out.put<int32_t>(track.distanceUnit);
  out.put(track.lapLength);
  putText(out, track.name, name);
  out.put<WCHAR>(0);
  putText(out, track.lapLengthText, length);
  out.put<WCHAR>(0);
}

void addRacerCount(EntryList& list) {
  ByteWriter out{list.add(kSheetSubject, kRacersEntry, 8)};
  out.put<int32_t>(journaledRacerCount());
  out.put<int32_t>(appSettings.speedUnit);
}

void addHotKeys(EntryList& list) {
  ByteWriter out{list.add(kSheetSubject, kHotKeysEntry, 4)};
  out.put<int32_t>(raceJournal.hotKeysOn ? 1 : 0);
}

void addText(EntryList& list, const RacerRecord& racer, int field) {
  const WCHAR* texts[3] = {racer.driver, racer.vehicle, racer.comments};
  const size_t units = unitsOf(texts[field]);
  ByteWriter out{list.add(static_cast<LONG>(&racer - racers), kTextEntries[field], units * sizeof(WCHAR))};
  putText(out, texts[field], units);
}

void addRacer(EntryList& list, const RacerRecord& racer) {
  const LONG index = static_cast<LONG>(&racer - racers);
  BYTE* record = list.add(index, kRecordEntry, kPressRecordBytes);
  list.entries.back() = recordEntry(kRecordEntry, list.now, racer, record, false);
  // One walk along the list, which lapCount sizes (a node that could not be made is not in it) up
  // to kReservedLaps: a count restored from a damaged journal may say a thousand million, and
  // what a longer list holds the walk makes room for as it goes.
  if (racer.firstLap) {
    list.add(index, kPressedLapsEntry, 0);
    std::vector<BYTE>& laps = list.bytes.back();
    laps.reserve(static_cast<size_t>(std::clamp(racer.lapCount, 0, kReservedLaps)) * kPressLapBytes);
    for (const LapNode* node = racer.firstLap; node; node = node->next) {
      const size_t end = laps.size();
      laps.resize(end + kPressLapBytes);
      ByteWriter out{laps.data() + end};
      putLap(out, *node);
    }
    list.entries.back().size = static_cast<DWORD>(laps.size());
  }
  if (hasRaceBase(racer)) {
    const RacerRecord& base = raceBaseOf(racer);
    ByteWriter out{list.add(index, kBaseEntry, kPressRecordBytes)};
    putRecord(out, base, base.speedUnit);
  }
  for (int field = 0; field < 3; ++field) addText(list, racer, field);
}

// One undo step: what it did (kind, racers, indexes, press), the sentence of a step from an older
// journal, for a reset each racer's start and presses before it, and the facts its undo tells.
void addUndoStep(EntryList& list, const UndoStep& step) {
  size_t size = 4 + 4 + 4 + 4 + 1 + 4 + step.note.size() * sizeof(WCHAR) + 4 + kUndoFactsBytes;
  for (const ResetRacer& kept : step.reset) size += 2 + kPressRecordBytes + 4 + kept.presses.size() * 5;
  ByteWriter out{list.add(kSheetSubject, kUndoEntry, size)};
  out.put(static_cast<uint8_t>(step.kind));
  out.put(static_cast<uint8_t>(step.racer));
  out.put(static_cast<uint8_t>(step.toRacer));
  out.put<uint8_t>(0);
  out.put<int32_t>(step.index);
  out.put<int32_t>(step.toIndex);
  out.put(step.press.clock);
  out.put(static_cast<uint8_t>(step.press.kind));
  out.put(static_cast<uint32_t>(step.note.size()));
  putText(out, step.note.data(), step.note.size());
  out.put(static_cast<uint32_t>(step.reset.size()));
  for (const ResetRacer& kept : step.reset) {
    out.put(static_cast<uint8_t>(kept.racer));
    out.put(static_cast<uint8_t>(kept.known));
    putRecord(out, kept.base, kept.base.speedUnit);
    out.put(static_cast<uint32_t>(kept.presses.size()));
    for (const RacerPress& press : kept.presses) {
      out.put(press.clock);
      out.put(static_cast<uint8_t>(press.kind));
    }
  }
  const MendFacts& done = step.done;
  out.put(static_cast<uint8_t>(done.fact));
  out.put(static_cast<uint8_t>(done.racer));
  out.put<int32_t>(done.lap);
  out.put(static_cast<uint8_t>(done.toRacer));
  out.put<int32_t>(done.toLap);
  out.put(done.time);
  out.put(done.time2);
}

// A change of racers; a track change also holds the track it changed to.
void journalChange(RaceEvent event, Centiseconds now, unsigned racerBits) {
  if (!raceJournal.open) return;
  if (raceIsReset()) {
    if (raceJournal.raceHeld) emptyRaceJournal();
    return;
  }
  // A mend changes laps already journaled: the race is written whole.
  if (!raceJournal.raceHeld || raceJournal.sinceCheckpoint >= kCheckpointAfter || event == RaceEvent::Mend) {
    writeCheckpoint(now);
    return;
  }
  DEVICEJOURNALENTRY entries[kMaxRacers + 2];
  BYTE data[kMaxRacers][kPressRecordAndLapBytes];
  EntryList sheet{{}, {}, now};
  UINT count = 0;
  if (event == RaceEvent::Track) addTrack(sheet);
  // The step that undoes the reset goes before it.
  if ((event == RaceEvent::Reset || event == RaceEvent::ResetAll) && !undoSteps().empty() &&
      undoSteps().back().kind == UndoKind::Reset)
    addUndoStep(sheet, undoSteps().back());
  sheet.seal();
  for (const DEVICEJOURNALENTRY& entry : sheet.entries) entries[count++] = entry;
  for (int i = 0; i < kMaxRacers; ++i)
    if (racerBits & (1u << i)) {
      entries[count] = recordEntry(kindOf(event), now, racers[i], data[i], endsLap(event));
      ++count;
    }
  append(entries, count);
}

}  // namespace

int journaledRacerCount() {
  return std::clamp(std::max(shownRacerCount(), raceJournal.keptRacers), 0, kMaxRacers);
}

void writeCheckpoint(Centiseconds now) {
  EntryList list{{}, {}, now};
  list.bytes.reserve(4 + 6 * kMaxRacers + undoSteps().size());
  addRacerCount(list);
  addTrack(list);
  addHotKeys(list);
  for (int i = 0; i < journaledRacerCount(); ++i) addRacer(list, racers[i]);
  for (const UndoStep& step : undoSteps()) addUndoStep(list, step);
  list.seal();
  handedOver(DeviceReplaceJournal(list.entries.data(), static_cast<UINT>(list.entries.size())));
  raceJournal.raceHeld = true;
  raceJournal.sinceCheckpoint = 0;
}

void emptyRaceJournal() {
  handedOver(DeviceReplaceJournal(nullptr, 0));
  raceJournal.raceHeld = false;
  raceJournal.sinceCheckpoint = 0;
}

namespace {

void journalRacerText(const RacerRecord& racer, int field) {
  if (!raceJournal.open || !raceJournal.raceHeld || field < 0 || field > 2) return;
  EntryList list{{}, {}, readClock()};
  addText(list, racer, field);
  list.seal();
  append(list.entries.data(), 1);
}

void journalHotKeys(bool on) {
  raceJournal.hotKeysOn = on;
  if (!raceJournal.open || !raceJournal.raceHeld) return;
  EntryList list{{}, {}, readClock()};
  addHotKeys(list);
  list.seal();
  append(list.entries.data(), 1);
}

void journalRacerCount() {
  if (!raceJournal.open || !raceJournal.raceHeld) return;
  EntryList list{{}, {}, readClock()};
  addRacerCount(list);
  list.seal();
  append(list.entries.data(), 1);
}

int racerOf(unsigned racerBits) {
  for (int i = 0; i < kMaxRacers; ++i)
    if (racerBits & (1u << i)) return i;
  return -1;
}

}  // namespace

void journalRaceChange(const RaceChange& change) {
  switch (change.event) {
    case RaceEvent::Text:
      if (const int racer = racerOf(change.racers); racer >= 0) journalRacerText(racers[racer], change.field);
      return;
    case RaceEvent::RacerCount:
      journalRacerCount();
      return;
    case RaceEvent::HotKeys:
      journalHotKeys(change.field != 0);
      return;
    default:
      journalChange(change.event, change.now, change.racers);
  }
}

void followRaceInJournal() {
  listenToRace(journalRaceChange,
               kEveryRaceEvent & ~raceEventBit(RaceEvent::Press) & ~raceEventBit(RaceEvent::Display));
}

void closeRaceJournal() {
  stopListeningToRace(journalRaceChange);
  // Emptied already when the race was reset; a race not reset, or one not yet answered for, stays.
  if (raceJournal.open) DeviceCloseJournal();
  raceJournal = RaceJournalState{};
}
