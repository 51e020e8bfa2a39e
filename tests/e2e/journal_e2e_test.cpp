// What the race journal keeps across the real program's ends: a race killed with SIGKILL, then a
// start whose restore question is ended by a signal (a logout, Ctrl+C), or answered on a screen too
// narrow for every racer. Checked by the journal's own entries, read with python3's sqlite3, and by
// what the next start brings back.
#include <cstring>

#include "tests/e2e/program_test.h"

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

}  // namespace
