// What the race journal keeps across the real program's ends: a race killed with SIGKILL, then a
// start whose restore question is ended by a signal (a logout, Ctrl+C), or answered on a screen too
// narrow for every racer. Checked by the journal's own entries, read with python3's sqlite3, and by
// what the next start brings back.
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include "tests/e2e/program_test.h"
#include "tests/support/child_process.h"

namespace {

using kalvora_e2e::ProgramTest;

class JournalTest : public ProgramTest {
 protected:
  // Every entry of the journal, one line each, in order: what a start reads back.
  std::string journalEntries() {
    return kalvora_e2e::run(
        "python3 -c \"import sqlite3, sys\n"
        "db = sqlite3.connect(sys.argv[1])\n"
        "for row in db.execute('SELECT clock, subject, kind, hex(data) FROM entries ORDER BY seq'):\n"
        "    print(*row)\n\" '" +
        folder_ + "/device/journal.db' 2>&1");
  }
  // A race of `racers` racers on the sheet, each started with its hot key and given a lap with
  // its lap key, then the program killed with SIGKILL.
  void timeAndKill(int racers) {
    start();
    pointAt(screen_ == "640x480" ? 320 : 120, screen_ == "640x480" ? 240 : 160);
    keys(std::to_string(racers) + " Return");
    keys("alt+e h");  // Hot Keys on
    const char lapKeys[] = "qwertyui";
    std::string starts, laps;
    for (int i = 0; i < racers; ++i) {
      starts += std::to_string(i + 1) + " ";
      laps += std::string(1, lapKeys[i]) + " ";
    }
    keys(starts);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    keys(laps);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well past the journal's few ms
    kill(pid_, SIGKILL);
    ASSERT_EQ(waitForExit(10), 128 + SIGKILL);
  }
};

// A signal while the restore question is shown ends the program as a close does (status 0), and
// the race stays in the journal entry for entry; the question comes again at the next start.
TEST_F(JournalTest, ASignalAtTheRestoreQuestionKeepsTheRace) {
  timeAndKill(2);
  const std::string journaled = journalEntries();
  ASSERT_NE(journaled.find("lap"), std::string::npos) << journaled;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    start();
    pointAt(320, 240);
    expectShown("the restore question");
    kill(pid_, signal);
    EXPECT_EQ(waitForExit(10), 0) << programErrors();
    EXPECT_EQ(journalEntries(), journaled);
  }
  // An explicit No is what gives the race up.
  start();
  pointAt(320, 240);
  keys("Tab space");  // No
  keys("Return");     // the racer count
  keys("alt+f c");
  EXPECT_EQ(waitForExit(10), 0) << programErrors();
  EXPECT_EQ(journalEntries(), "");
}

// Eight racers timed on the landscape screen come back on the narrow one as four pages; the other
// four are told of and kept, so that a later start on the landscape screen brings all eight back,
// each with the lap it was given.
TEST_F(JournalTest, ARestoreOnTheNarrowScreenKeepsTheRacersItCannotShow) {
  timeAndKill(8);
  screen_ = "240x320";
  start();
  pointAt(120, 160);
  keys("Return");  // Yes
  expectShown("the racers that are not shown, told", "not-shown.png");
  keys("Return");
  expectShown("four racers taken back");
  keys("alt+f c");
  ASSERT_EQ(waitForExit(10), 0) << programErrors();
  const std::string journaled = journalEntries();
  EXPECT_NE(journaled.find(" -1 racers 08000000"), std::string::npos) << journaled;
  for (int racer = 4; racer < 8; ++racer)
    EXPECT_NE(journaled.find(" " + std::to_string(racer) + " pressed laps "), std::string::npos)
        << "racer " << racer + 1 << "'s lap is kept: " << journaled;

  screen_ = "640x480";
  start();
  pointAt(320, 240);
  keys("Return");  // Yes: no racer is left out here
  keys("alt+f s");
  keys("Return");  // the Save dialog offers race.csv
  keys("alt+f c");
  ASSERT_EQ(waitForExit(10), 0) << programErrors();
  std::ifstream in(folder_ + "/documents/race.csv", std::ios::binary);
  std::vector<int> laps;  // of each racer in the file
  for (std::string line, previous; std::getline(in, line); previous = line) {
    if (line.rfind("Racer", 0) == 0) laps.push_back(0);
    if (!laps.empty() && line.rfind("1,", 0) == 0 && previous.rfind("Laps,Split,Speed", 0) == 0)
      ++laps.back();
  }
  EXPECT_EQ(laps, std::vector<int>(8, 1));
}

// The device folder on a small tmpfs, filled by a file while two racers lap: the journal's write
// that fails is told at the next press, Stop All and File > Close end the program (the settings
// cannot be kept either), and once there is room again the next start offers no race: it asks for
// the number of racers. In a child with a mount table of its own, so root only.
TEST_F(JournalTest, AFullDiskAtTheCloseLeavesNoRaceToOffer) {
  if (geteuid() != 0) GTEST_SKIP() << "a tmpfs of its own needs root";
  const std::string device = folder_ + "/device", filler = device + "/filler";
  std::string why;
  const testing_device::ChildOutcome outcome = testing_device::runInChild(
      [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", device.c_str(), "tmpfs", 0, "size=384k") != 0)
          GTEST_SKIP() << "no tmpfs could be mounted: " << std::strerror(errno);
        start();
        pointAt(320, 240);
        keys("2 Return");
        keys("alt+e h");
        keys("1 2");
        for (int lap = 0; lap < 2; ++lap) keys("q w");
        {
          std::FILE* out = std::fopen(filler.c_str(), "wb");
          ASSERT_NE(out, nullptr);
          std::vector<char> block(4096, 'x');
          while (std::fwrite(block.data(), 1, block.size(), out) == block.size() && std::fflush(out) == 0) {
          }
          std::fclose(out);
        }
        for (int lap = 0;
             lap < 60 && programErrors().find("could not write its race journal") == std::string::npos; ++lap)
          keys("q w");
        ASSERT_NE(programErrors().find("the disk is full"), std::string::npos) << programErrors();
        keys("x");  // Stop All: the journal's trouble is told at this change
        expectShown("the race journal that cannot be written, told");
        keys("Return");
        keys("alt+f c");
        for (int box = 0; box < 3 && waitForExit(1) == -1; ++box) keys("Return");  // the settings not kept
        EXPECT_EQ(waitForExit(10), 0) << programErrors();
        EXPECT_FALSE(std::filesystem::exists(device + "/journal.db.partial"));
        std::filesystem::remove(filler);
        start();
        pointAt(320, 240);
        keys("3 Return");  // the number of racers: a restore question would take "3" for nothing
        keys("alt+f c");
        EXPECT_EQ(waitForExit(10), 0) << programErrors();
        EXPECT_EQ(registryNumber(u"TotalTimers"), 3u) << "no race was offered";
        if (pid_ > 0) kill(pid_, SIGKILL);
      },
      &why);
  EXPECT_NE(outcome, testing_device::ChildOutcome::Failed) << why;
  EXPECT_NE(outcome, testing_device::ChildOutcome::Crashed) << why;
}

}  // namespace
