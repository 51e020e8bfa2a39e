// The race journal's file of any bytes, opened and read as the program's start does: a file that is
// no journal of ours, or a damaged one, is set aside and a new journal started; every entry read
// has a terminated kind of at most 15 characters and bytes there to read. Whatever happened, the
// journal then opens again and reads to its end, and what the first reading gave, a second gives.
// Its seeds began as journals the program wrote (see restore_fuzzer.cpp).
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/program_device.h"
#include "journal/race_journal.h"
#include "journal/race_journal_format.h"
#include "journal/race_restore.h"
#include "platform/api.h"

using namespace fuzzing;

namespace {

struct ReadEntry {
  DWORD clock;
  LONG subject;
  std::string kind;
  std::vector<BYTE> data;
  bool operator==(const ReadEntry&) const = default;
};

BOOL collect(const DEVICEJOURNALENTRY* entry, LPARAM parameter) {
  FUZZ_CHECK(entry->kind != nullptr);
  FUZZ_CHECK(entry->data != nullptr || entry->size == 0);
  auto& entries = *reinterpret_cast<std::vector<ReadEntry>*>(parameter);
  entries.push_back(
      {entry->clock, entry->subject, entry->kind, std::vector<BYTE>(entry->data, entry->data + entry->size)});
  return TRUE;
}

std::vector<ReadEntry> readAll() {
  std::vector<ReadEntry> entries;
  FUZZ_CHECK(DeviceReadJournal(collect, reinterpret_cast<LPARAM>(&entries)));
  return entries;
}

// Only the file of this case: what an earlier one set aside is gone.
void placeFile(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = std::filesystem::path(journalFile()).parent_path();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const int fd = open(journalFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(write(fd, data, size) == ssize_t(size));
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  prepareProgramDevice(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  placeFile(data, size);
  resetProgramMemory();
  openRaceJournal(nullptr);
  if (!raceJournal.open) return 0;  // the file could not be had: the program goes on without
  const std::vector<ReadEntry> first = readAll();
  DeviceCloseJournal();

  BOOL sameBoot = FALSE;
  FUZZ_CHECK(DeviceOpenJournal(&sameBoot));
  FUZZ_CHECK(readAll() == first);
  DeviceCloseJournal();
  return 0;
}
