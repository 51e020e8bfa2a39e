// The race journal's entries as the program reads them at start: entries of any kind, subject,
// clock reading and bytes (mostly of the kinds and sizes the journal writes, so that a record or a
// lap list gets past its size check) are put in the journal, and the whole program starts on it,
// on the boot that wrote it or after a reboot, takes the race back with Yes, runs on (mending it,
// and undoing, when the first byte says so) and closes.
// Whatever the entries hold, no crash and no sanitizer report; what the program kept at its exit
// is a journal it reads again.
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/race_mends.h"
#include "app/shell.h"
#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/program_device.h"
#include "journal/race_journal.h"
#include "journal/race_journal_format.h"
#include "platform/api.h"
#include "platform/system/clock_testing.h"

using namespace fuzzing;

namespace {

const char* const kKinds[] = {
    kRecordEntry,   kEventKinds[0], kEventKinds[1],  kEventKinds[2],  kEventKinds[3],  kEventKinds[4],
    kEventKinds[5], kEventKinds[6], kEventKinds[7],  kEventKinds[8],  kEventKinds[9],  kLapsEntry,
    kRacersEntry,   kTrackEntry,    kTextEntries[0], kTextEntries[1], kTextEntries[2], kPressedLapsEntry,
    kBaseEntry,     kUndoEntry,     kEventKinds[10], kHotKeysEntry};

struct Entry {
  DWORD clock;
  LONG subject;
  std::string kind;
  std::vector<BYTE> data;
};

Entry readEntry(FuzzInput& in) {
  Entry e;
  const uint8_t kind = in.byte();
  if (kind < std::size(kKinds))
    e.kind = kKinds[kind];
  else
    for (int n = kind % 17; n > 0; --n) e.kind += char(in.byte() | 1);  // no zero inside
  const uint8_t subject = in.byte();
  e.subject = subject < 0xF0 ? LONG(subject % 10) - 1 : LONG(in.u32());  // -1 the sheet, 8 past the racers
  e.clock = in.u32();
  const uint8_t shape = in.byte();
  const size_t count = shape >> 3;
  size_t size;
  switch (shape % 8) {
    case 1:
      size = kRecordAndLapBytes;
      break;
    case 2:
      size = count * kLapBytes;
      break;
    case 3:
      size = 8;  // the racers entry: the count and the speed unit
      break;
    case 4:
      size = count * sizeof(WCHAR);
      break;
    case 5:
      size = in.u16() % 600;
      break;
    case 6:
      size = count & 1 ? kPressRecordAndLapBytes : kPressRecordBytes;
      break;
    case 7:
      size = count * kPressLapBytes;
      break;
    default:
      size = kRecordBytes;
      break;
  }
  e.data = in.bytes(size);
  e.data.resize(size);  // past the input's end, zeros
  return e;
}

void writeJournal(const std::vector<Entry>& entries) {
  std::vector<DEVICEJOURNALENTRY> list;
  for (const Entry& e : entries)
    list.push_back(
        {e.clock, e.subject, e.kind.c_str(), e.data.empty() ? nullptr : e.data.data(), DWORD(e.data.size())});
  BOOL sameBoot = FALSE;
  FUZZ_CHECK(DeviceOpenJournal(&sameBoot));
  FUZZ_CHECK(DeviceReplaceJournal(list.data(), UINT(list.size())));
  DeviceCloseJournal();
}

// With KALVORA_FUZZ_JOURNAL_SEEDS set to a folder, each journal written goes there too: the seeds
// of the journal file's fuzzer were made so, by
//   KALVORA_FUZZ_JOURNAL_SEEDS=folder build-fuzz/fuzz/fuzz_restore -runs=0 fuzz/corpus/restore
void keepJournalAsSeed() {
  const char* folder = getenv("KALVORA_FUZZ_JOURNAL_SEEDS");
  if (!folder || !*folder) return;
  static int kept = 0;
  std::error_code error;
  std::filesystem::copy_file(journalFile(), std::string(folder) + "/journal-" + std::to_string(++kept),
                             std::filesystem::copy_options::overwrite_existing, error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  prepareProgramDevice(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  const uint8_t flags = in.byte();
  std::vector<Entry> entries;
  while (entries.size() < 64 && !in.empty()) entries.push_back(readEntry(in));

  device::setVirtualBootId("the boot that wrote the journal");
  writeJournal(entries);
  keepJournalAsSeed();
  // Bit 0: the computer was restarted since.
  if (flags & 1) device::setVirtualBootId("a later boot");
  // Bit 1: the race taken back is mended and undone, whatever its presses and undo steps say.
  std::function<void()> mend;
  if (flags & 2)
    mend = [flags] {
      takeBackLastLapOf(0);
      tellMend(splitLap(currentRaceSetup(), 1, 1, Centiseconds(flags >> 2) * 7));
      tellMend(giveLapPress(currentRaceSetup(), 0, 1, 1));
      for (int i = 0; i < 4; ++i) undoRaceChange();
    };
  runProgram(0.3, mend);

  // What the program left, the journal reads back.
  BOOL sameBoot = FALSE;
  FUZZ_CHECK(DeviceOpenJournal(&sameBoot));
  FUZZ_CHECK(DeviceReadJournal([](const DEVICEJOURNALENTRY*, LPARAM) -> BOOL { return TRUE; }, 0));
  DeviceCloseJournal();
  return 0;
}
