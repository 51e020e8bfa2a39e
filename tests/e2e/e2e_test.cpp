// The real program in a real X window (the test script starts a private Xvfb), driven with real
// X input through xdotool, checked by what it wrote to its registry.
#include "tests/e2e/program_test.h"

namespace {

using kalvora_e2e::ProgramTest;

TEST_F(ProgramTest, TypedCountAndDriverArriveAndTheMenuCloseSavesThem) {
  start();
  pointAt(320, 240);
  // The timer-count dialog has the count edit focused with its text selected: type over it.
  keys("2 Return");
  // The sheet: focus on START of "Racer 1"; Tab, Tab reaches the Driver box.
  keys("Tab Tab");
  type("Ann");
  keys("alt+f");
  keys("c");
  EXPECT_EQ(waitForExit(10), 0);
  EXPECT_EQ(registryNumber(u"TotalTimers"), 2u);
  EXPECT_EQ(registryText(u"driver1"), u"Ann");
}

// The command bar's adornments at its right end: help at 562..585, OK at 586..614, close at 615..638.
TEST_F(ProgramTest, HelpButtonOpensTheHelpPageAndTheCloseButtonEndsTheProgram) {
  start();
  pointAt(320, 240);
  keys("4 Return");
  clickAt(573, 13);
  std::string opened;
  for (int i = 0; i < 30 && opened.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    FILE* f = fopen((folder_ + "/opened").c_str(), "r");
    if (!f) continue;
    char buffer[512] = {0};
    if (fgets(buffer, sizeof buffer, f)) opened = buffer;
    fclose(f);
  }
  EXPECT_EQ(opened, folder_ + "/device/help/kalvora.html");
  clickAt(626, 13);
  EXPECT_EQ(waitForExit(10), 0);
  EXPECT_EQ(registryNumber(u"TotalTimers"), 4u);
}

TEST_F(ProgramTest, TerminateSignalClosesTheProgramThroughItsExitSteps) {
  start();
  pointAt(320, 240);
  keys("3 Return");
  kill(pid_, SIGTERM);
  EXPECT_EQ(waitForExit(10), 0);
  EXPECT_EQ(registryNumber(u"TotalTimers"), 3u);
}

// Another program holds the fresh registry locked while kalvora starts: the user is told before
// the timer-count question, and what the run changes is saved once the lock has gone.
TEST_F(ProgramTest, ALockAtStartIsToldFirstAndTheSettingsAreStillSavedAtExit) {
  holdRegistry("BEGIN EXCLUSIVE", 4);
  start();
  pointAt(320, 240);
  keys("Return");  // the message box; without it this would answer the count question with 1
  keys("2 Return");
  EXPECT_NE(programErrors().find("locked by another program"), std::string::npos) << programErrors();
  awaitHolder();
  keys("alt+f");
  keys("c");
  EXPECT_EQ(waitForExit(10), 0);
  EXPECT_EQ(registryNumber(u"TotalTimers"), 2u);
}

// A reader in another program during exit: the save goes on beside it, without waiting.
TEST_F(ProgramTest, AReaderDuringExitDoesNotHoldUpTheSave) {
  start();
  pointAt(320, 240);
  keys("2 Return");
  keys("Tab Tab");
  type("Ann");
  holdRegistry("BEGIN; SELECT * FROM vals", 10);
  keys("alt+f");
  keys("c");
  EXPECT_EQ(waitForExit(4), 0);  // bounded: the reader still holds the file for seconds
  EXPECT_EQ(registryNumber(u"TotalTimers"), 2u);
  EXPECT_EQ(registryText(u"driver1"), u"Ann");
}

// A writer holding the file at exit: a normal close shows the message and waits for it; SIGTERM
// says it on the error output only and ends at once.
TEST_F(ProgramTest, ASaveThatCannotBeKeptIsToldInABoxOrOnlyOnTheErrorOutputForASignal) {
  for (bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "SIGTERM" : "menu close");
    start();
    pointAt(320, 240);
    keys("3 Return");
    holdRegistry("BEGIN EXCLUSIVE", 6);
    if (bySignal) {
      kill(pid_, SIGTERM);
      EXPECT_EQ(waitForExit(4), 0);
    } else {
      keys("alt+f");
      keys("c");
      EXPECT_EQ(waitForExit(4), -1) << "the program ended without showing why nothing was kept";
      keys("Return");
      EXPECT_EQ(waitForExit(4), 0);
    }
    EXPECT_NE(programErrors().find("could not keep its settings"), std::string::npos) << programErrors();
    awaitHolder();
    EXPECT_NE(registryNumber(u"TotalTimers"), 3u);
    window_.clear();
    if (pid_ > 0) kill(pid_, SIGKILL), waitForExit(2);
  }
}

TEST_F(ProgramTest, F12NeverReplacesAnEarlierScreenshot) {
  std::string earlier = folder_ + "/documents/kalvora-screenshot-1.png";
  { std::ofstream(earlier) << "an earlier run"; }
  start();
  pointAt(320, 240);
  keys("F12");
  std::string next = folder_ + "/documents/kalvora-screenshot-2.png";
  for (int i = 0; i < 30 && !std::filesystem::exists(next); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(std::filesystem::exists(next));
  std::ifstream in(earlier);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier run");
}

}  // namespace
