// The device's journal: entries kept in order across a close, replaced as one, the boot they were
// written in, what is set aside, a second process, a write that fails, and what the writer commits
// by itself before a kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/system/clock_testing.h"
#include "platform/system/journal_testing.h"
#include "platform/system/loop_wait.h"
#include "tests/platform/system_test_helpers.h"
#include "tests/support/registry_notices.h"

namespace {

namespace fs = std::filesystem;

struct Kept {
  DWORD clock;
  LONG subject;
  std::string kind;
  std::string data;
  bool operator==(const Kept&) const = default;
};

void PrintTo(const Kept& k, std::ostream* os) {
  *os << "{" << k.clock << ", " << k.subject << ", " << k.kind << ", " << k.data.size() << " bytes}";
}

std::vector<Kept> readAllEntries() {
  std::vector<Kept> kept;
  EXPECT_TRUE(DeviceReadJournal(
      [](const DEVICEJOURNALENTRY* e, LPARAM parameter) -> BOOL {
        reinterpret_cast<std::vector<Kept>*>(parameter)->push_back(
            {e->clock, e->subject, e->kind,
             e->data ? std::string(reinterpret_cast<const char*>(e->data), e->size) : std::string()});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&kept)));
  return kept;
}

DEVICEJOURNALENTRY entryOf(const Kept& k) {
  return DEVICEJOURNALENTRY{k.clock, k.subject, k.kind.c_str(), reinterpret_cast<const BYTE*>(k.data.data()),
                            static_cast<DWORD>(k.data.size())};
}

std::string takeNotices() {
  return testing_device::takeNotices(DeviceTakeJournalNotice);
}

using system_test::execOn;

class Journal : public system_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    path = root + "/device/journal.db";
    device::setJournalPath("");
    takeNotices();
  }
  void TearDown() override {
    DeviceCloseJournal();
    device::setVirtualBootId("");
    takeNotices();
    FolderTest::TearDown();
  }
  std::string path;
};

TEST_F(Journal, EntriesComeBackInOrderAfterAReopenAndAReplaceTakesThePlaceOfAll) {
  EXPECT_EQ(device::journalPath(), path) << "beside the registry";
  BOOL sameBoot = TRUE;
  ASSERT_TRUE(DeviceOpenJournal(&sameBoot));
  EXPECT_FALSE(sameBoot) << "a new journal holds nothing of any boot";
  const std::vector<Kept> first = {{1, 0, "start", std::string("\x01\x00\xff", 3)},
                                   {4294967295u, -1, "racers", ""},
                                   {7, 7, "a kind far too long", std::string(5000, 'x')}};
  std::vector<DEVICEJOURNALENTRY> entries;
  for (const Kept& k : first) entries.push_back(entryOf(k));
  ASSERT_TRUE(DeviceAppendJournal(entries.data(), 2));
  ASSERT_TRUE(DeviceAppendJournal(&entries[2], 1));
  DeviceCloseJournal();
  EXPECT_TRUE(fs::exists(path));
  EXPECT_FALSE(fs::exists(path + "-wal")) << "a closed journal is all in its file";
  std::string header = readAll(path);
  ASSERT_GE(header.size(), 100u);
  EXPECT_EQ(header[18], 2) << "WAL";
  EXPECT_EQ(header.substr(68, 4), "KlvJ") << "marked as a journal of ours";

  ASSERT_TRUE(DeviceOpenJournal(&sameBoot));
  EXPECT_TRUE(sameBoot);
  std::vector<Kept> expected = first;
  expected[2].kind = "a kind far too ";  // 15 characters are kept
  EXPECT_EQ(readAllEntries(), expected);

  const Kept checkpoint{9, -1, "record", "state"};
  DEVICEJOURNALENTRY replacement = entryOf(checkpoint);
  ASSERT_TRUE(DeviceReplaceJournal(&replacement, 1));
  EXPECT_EQ(readAllEntries(), std::vector<Kept>{checkpoint});
  ASSERT_TRUE(DeviceReplaceJournal(nullptr, 0));
  EXPECT_TRUE(readAllEntries().empty());
  EXPECT_EQ(takeNotices(), "");
}

TEST_F(Journal, ABootOfAnotherIdSaysTheReadingsCountFromAnotherOrigin) {
  const Kept entry{5, 0, "lap", "x"};
  DEVICEJOURNALENTRY e = entryOf(entry);
  ASSERT_TRUE(DeviceOpenJournal(nullptr));
  ASSERT_TRUE(DeviceAppendJournal(&e, 1));
  DeviceCloseJournal();
  device::setVirtualBootId("a later boot");
  BOOL sameBoot = TRUE;
  ASSERT_TRUE(DeviceOpenJournal(&sameBoot));
  EXPECT_FALSE(sameBoot);
  EXPECT_EQ(readAllEntries(), std::vector<Kept>{entry}) << "the entries are still there to read";
  ASSERT_TRUE(DeviceReplaceJournal(&e, 1));  // written again in this boot
  DeviceCloseJournal();
  ASSERT_TRUE(DeviceOpenJournal(&sameBoot));
  EXPECT_TRUE(sameBoot);
}

// What is in the journal's place and is not a journal of ours is moved aside unchanged, the user
// is told where, and a new journal is started.
TEST_F(Journal, WhatIsNotAJournalOfOursIsMovedAsideUnchanged) {
  struct Case {
    const char* what;
    const char* told;
  };
  const Case cases[] = {{"a folder", "it is not a file"},
                        {"another program's database", "not a kalvora race journal"},
                        // SQLite would start an empty file afresh and drop the log with the race.
                        {"an empty file beside a log", "it is empty while its write-ahead log holds data"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string before;
    const bool emptyWithLog = std::string(c.what) == "an empty file beside a log";
    if (std::string(c.what) == "a folder") {
      fs::create_directories(path);
      writeAll(path + "/inside", "kept");
    } else if (emptyWithLog) {
      writeAll(path, "");
      writeAll(path + "-wal", "the race's pages");
    } else {
      ASSERT_TRUE(execOn(path, "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('one')"));
      before = readAll(path);
    }
    ASSERT_TRUE(DeviceOpenJournal(nullptr));
    std::string notices = takeNotices();
    EXPECT_NE(notices.find(c.told), std::string::npos) << notices;
    size_t moved = notices.find("it was moved to ");
    ASSERT_NE(moved, std::string::npos) << notices;
    std::string aside = notices.substr(moved + 16, notices.find(" and a new", moved) - moved - 16);
    if (emptyWithLog)
      EXPECT_EQ(readAll(aside + "-wal"), "the race's pages") << "the log is kept with its file";
    else if (before.empty())
      EXPECT_EQ(readAll(aside + "/inside"), "kept");
    else
      EXPECT_TRUE(readAll(aside) == before);
    EXPECT_TRUE(readAllEntries().empty());
    DeviceCloseJournal();
    fs::remove_all(aside);
    fs::remove(aside + "-wal");
    fs::remove(path);
  }
}

// One process at a time: a second one waits briefly, is told, and goes on without a journal; once
// the first has gone the journal opens again.
TEST_F(Journal, ASecondProcessFindsTheJournalInUseAndGoesOnWithoutIt) {
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  if (child == 0) {
    char ok = DeviceOpenJournal(nullptr) ? '1' : '0';
    if (write(ready[1], &ok, 1) != 1 || read(done[0], &ok, 1) != 1) _exit(2);
    _exit(0);
  }
  char ok = '0';
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  testing::internal::CaptureStderr();
  EXPECT_FALSE(DeviceOpenJournal(nullptr));
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("locked by another program"), std::string::npos) << printed;
  EXPECT_NE(takeNotices().find("The race goes on"), std::string::npos);
  DEVICEJOURNALENTRY e{1, 0, "lap", nullptr, 0};
  EXPECT_FALSE(DeviceAppendJournal(&e, 1));
  EXPECT_FALSE(DeviceFlushJournal());
  EXPECT_FALSE(DeviceReadJournal([](const DEVICEJOURNALENTRY*, LPARAM) -> BOOL { return TRUE; }, 0));
  ASSERT_EQ(write(done[1], &ok, 1), 1);
  waitpid(child, nullptr, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
  EXPECT_TRUE(DeviceOpenJournal(nullptr));
}

// A write that fails is told once; nothing more is taken, and at the close the journal is emptied,
// so that it never offers what went on without it.
TEST_F(Journal, AWriteThatFailsIsToldOnceAndTheJournalIsEmptiedAtTheClose) {
  ASSERT_TRUE(DeviceOpenJournal(nullptr));
  DeviceCloseJournal();
  ASSERT_TRUE(execOn(path,
                     "CREATE TRIGGER refuse BEFORE INSERT ON entries WHEN NEW.kind = 'refused' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  ASSERT_TRUE(DeviceOpenJournal(nullptr));
  DEVICEJOURNALENTRY kept{1, 0, "kept", nullptr, 0}, refused{2, 0, "refused", nullptr, 0};
  ASSERT_TRUE(DeviceAppendJournal(&kept, 1));
  EXPECT_TRUE(DeviceFlushJournal());
  testing::internal::CaptureStderr();
  ASSERT_TRUE(DeviceAppendJournal(&refused, 1));
  EXPECT_FALSE(DeviceFlushJournal());
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("could not write its race journal " + path), std::string::npos) << printed;
  std::string notices = takeNotices();
  EXPECT_NE(notices.find("from now on it is not kept"), std::string::npos) << notices;
  EXPECT_FALSE(DeviceAppendJournal(&kept, 1));
  EXPECT_FALSE(DeviceReplaceJournal(nullptr, 0));
  DeviceCloseJournal();
  EXPECT_EQ(takeNotices(), "") << "told once";
  ASSERT_TRUE(DeviceOpenJournal(nullptr));
  EXPECT_TRUE(readAllEntries().empty());
}

// Without a flush or a close, the writer commits what it is handed once it is woken: by the loop
// about to wait (the wake the entries are owed), or, with a loop busy for longer than an entry may
// wait, by the next entry; before a new journal's first entry and after the journal was emptied as
// well. A process killed right after its entries were written leaves them all in the file.
TEST_F(Journal, WhatTheWriterCommitsByItselfOutlivesAKilledProcess) {
  const std::vector<Kept> first = {{1, 0, "start", "a"}, {2, 0, "lap", "b"}};
  const std::vector<Kept> afterEmptying = {{3, 1, "start", "c"}, {4, 1, "lap", "d"}};
  struct Run {
    const char* name;
    bool emptyFirst;
    bool loopWaits;  // else the loop is busy between the entries and never waits
    const std::vector<Kept>& appended;
  };
  for (const Run& run :
       {Run{"a new journal", false, true, first}, Run{"after emptying", true, true, afterEmptying},
        Run{"a busy loop", true, false, first}}) {
    SCOPED_TRACE(run.name);
    pid_t child = fork();
    if (child == 0) {
      bool ok = DeviceOpenJournal(nullptr) && (!run.emptyFirst || DeviceReplaceJournal(nullptr, 0));
      // The busy loop starts with the writer asleep, everything before written.
      if (!run.loopWaits) ok = ok && DeviceFlushJournal();
      for (const Kept& k : run.appended) {
        DEVICEJOURNALENTRY e = entryOf(k);
        ok = ok && DeviceAppendJournal(&e, 1);
        if (run.loopWaits) {
          device::wakeJournalWriterIfOwed();
          ok = ok && device::awaitJournalWriter();
        } else {
          usleep(60'000);  // longer than an entry waits for its wake
        }
      }
      // The busy loop's last entry, queued after the first had waited too long, woke the writer.
      if (!run.loopWaits) ok = ok && device::awaitJournalWriter();
      if (ok) kill(getpid(), SIGKILL);
      _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_TRUE(DeviceOpenJournal(nullptr));
    EXPECT_EQ(readAllEntries(), run.appended);
    DeviceCloseJournal();
  }
}

// Once the journal is open, the writer's wake is the message loop's to give: an entry handed to it
// reaches the disk when the loop is next about to wait, with no flush and no entry after it.
TEST_F(Journal, AnEntryIsWrittenWhenTheLoopIsNextAboutToWait) {
  ASSERT_TRUE(DeviceOpenJournal(nullptr));
  // A first entry written: the writer is asleep, and no wake is owed.
  const Kept start{1, 0, "start", "a"}, lap{2, 0, "lap", "b"};
  DEVICEJOURNALENTRY first = entryOf(start);
  ASSERT_TRUE(DeviceAppendJournal(&first, 1) && DeviceFlushJournal());
  DEVICEJOURNALENTRY e = entryOf(lap);
  ASSERT_TRUE(DeviceAppendJournal(&e, 1));
  device::runLoopWaitHooks();
  EXPECT_TRUE(device::awaitJournalWriter()) << "the loop's wait did not wake the writer";
}

TEST_F(Journal, CallsWithoutAnOpenJournalOrWithoutTheirBytesDoNothing) {
  DEVICEJOURNALENTRY e{1, 0, "lap", nullptr, 0};
  EXPECT_FALSE(DeviceAppendJournal(&e, 1));
  EXPECT_FALSE(DeviceReplaceJournal(&e, 1));
  EXPECT_FALSE(DeviceFlushJournal());
  ASSERT_TRUE(DeviceOpenJournal(nullptr));
  EXPECT_FALSE(DeviceAppendJournal(nullptr, 1));
  DEVICEJOURNALENTRY noBytes{1, 0, "lap", nullptr, 4};
  EXPECT_FALSE(DeviceAppendJournal(&noBytes, 1));
  EXPECT_FALSE(DeviceReadJournal(nullptr, 0));
  EXPECT_TRUE(DeviceAppendJournal(nullptr, 0));
  EXPECT_TRUE(readAllEntries().empty());
}

}  // namespace
