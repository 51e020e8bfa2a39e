// The real program in a real X window (the test script starts a private Xvfb), driven with real
// X input through xdotool, checked by what it wrote to its registry.
#include <cstring>
#include <utility>

#include "tests/e2e/program_test.h"

namespace {

using kalvora_e2e::Picture;
using kalvora_e2e::ProgramTest;

TEST_F(ProgramTest, TypedCountAndDriverArriveAndTheMenuCloseSavesThem) {
  start();
  pointAt(320, 240);
  expectShown("the racer count question");
  // The timer-count dialog has the count edit focused with its text selected: type over it.
  keys("2 Return");
  // The sheet: focus on START of "Racer 1"; Tab, Tab reaches the Driver box.
  keys("Tab Tab");
  type("Ann");
  expectShown("the driver typed");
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
  expectShown("the sheet of four racers");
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

// With no browser the desktop's opener fails, and without one there is no opener at all: either
// way the help button says so in a box (and on the error output), and the program goes on.
TEST_F(ProgramTest, HelpThatNothingCanOpenIsToldInABox) {
  for (Opener opener : {Opener::Fails, Opener::None}) {
    SCOPED_TRACE(opener == Opener::Fails ? "the opener fails" : "no opener");
    opener_ = opener;
    start();
    pointAt(320, 240);
    keys("2 Return");
    clickAt(573, 13);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_NE(programErrors().find("could open the help page"), std::string::npos) << programErrors();
    expectShown("the message that the help page could not be opened");
    keys("Return");  // the box closes; the sheet takes the keys again
    keys("alt+f c");
    EXPECT_EQ(waitForExit(10), 0);
  }
}

// SIGTERM, SIGINT (Ctrl+C) and SIGHUP (a closed terminal, a logout) each end it as a close does.
TEST_F(ProgramTest, TerminateSignalsCloseTheProgramThroughItsExitSteps) {
  for (const auto& [signal, count] : {std::pair{SIGTERM, "3"}, {SIGINT, "2"}, {SIGHUP, "4"}}) {
    SCOPED_TRACE(strsignal(signal));
    start();
    pointAt(320, 240);
    keys(std::string(count) + " Return");
    kill(pid_, signal);
    EXPECT_EQ(waitForExit(10), 0) << programErrors();
    EXPECT_EQ(registryNumber(u"TotalTimers"), static_cast<DWORD>(std::stoul(count)));
  }
}

// Another program holds the fresh registry locked while kalvora starts: the user is told before
// the timer-count question, and what the run changes is saved once the lock has gone.
TEST_F(ProgramTest, ALockAtStartIsToldFirstAndTheSettingsAreStillSavedAtExit) {
  holdRegistry("BEGIN EXCLUSIVE", 4);
  start();
  pointAt(320, 240);
  expectShown("the message box of the locked registry");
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
      expectShown("the message that the settings could not be kept");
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

// A link planted where a screenshot was once written before its rename is not written through,
// and one at the name of --screenshot keeps being the link, its target replaced by the picture.
TEST_F(ProgramTest, ScreenshotsAreNeverWrittenThroughALinkAndALinkAtTheNameStaysOne) {
  namespace fs = std::filesystem;
  const std::string victim = folder_ + "/home/victim", kept = folder_ + "/home/kept.png";
  { std::ofstream(victim) << "not to be touched"; }
  { std::ofstream(kept) << "an earlier picture"; }
  fs::create_symlink(victim, folder_ + "/documents/kalvora-screenshot-1.png.part");
  fs::create_symlink(kept, folder_ + "/shot.png");
  fs::create_symlink(victim, folder_ + "/shot.png.part");
  options_ = {"--screenshot=" + folder_ + "/shot.png", "--screenshot-delay=100"};
  start();
  pointAt(320, 240);
  keys("F12");
  const std::string pressed = folder_ + "/documents/kalvora-screenshot-1.png";
  auto isPng = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    return head == "\x89PNG\r\n\x1a\n";
  };
  for (int i = 0; i < 30 && !(isPng(pressed) && isPng(kept)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(isPng(pressed)) << programErrors();
  EXPECT_FALSE(fs::is_symlink(pressed));
  EXPECT_TRUE(isPng(kept)) << programErrors();
  EXPECT_TRUE(fs::is_symlink(folder_ + "/shot.png"));
  std::ifstream in(victim);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == "not to be touched")
      << "the file a planted link points to was written";
}

// The X server goes away with eight racers running: the program ends through what its exit keeps
// (the settings saved, the race journal's writer stopped), with status 1 and a line saying why,
// instead of aborting half torn down.
TEST_F(ProgramTest, AnXServerThatGoesAwayEndsTheProgramWithTheSettingsKept) {
  useOwnServer(1024, 768, false);
  start();
  pointAt(320, 240);
  keys("8 Return");
  keys("Tab Tab");
  type("Kim");
  keys("alt+e h");
  keys("z");  // Start All
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ownServer_.stop();
  EXPECT_EQ(waitForExit(10), 1) << programErrors();
  EXPECT_NE(programErrors().find("the display has gone away"), std::string::npos) << programErrors();
  EXPECT_EQ(programErrors().find("terminate called"), std::string::npos) << programErrors();
  EXPECT_EQ(registryNumber(u"TotalTimers"), 8u);
  EXPECT_EQ(registryText(u"driver1"), u"Kim");
}

// A documents folder that cannot be made (a plain file has its name): F12 says why in a box, as a
// failed export does, and on the error output; the box goes with Return.
TEST_F(ProgramTest, F12IntoADocumentsFolderThatCannotBeMadeSaysWhyInABox) {
  start();
  std::filesystem::remove_all(folder_ + "/documents");
  { std::ofstream(folder_ + "/documents") << "a file, not a folder"; }
  pointAt(320, 240);
  Picture before, told, after;
  expectShown("before F12");
  ASSERT_TRUE(loadPng(probePath(), before));
  keys("F12");
  expectShown("the box that tells why");
  ASSERT_TRUE(loadPng(probePath(), told));
  EXPECT_GT(differenceOf(before, told).pixels, 2000) << "no box on the screen";
  EXPECT_NE(programErrors().find("Not a directory"), std::string::npos) << programErrors();
  keys("Return");
  expectShown("the box gone");
  ASSERT_TRUE(loadPng(probePath(), after));
  EXPECT_EQ(differenceOf(before, after).pixels, 0);
  std::ifstream in(folder_ + "/documents");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a file, not a folder");
}

// A race killed with SIGKILL: the next start asks, Yes brings back the laps and the racer that was
// running, and Save Data then writes what was timed before the kill, the running racer's time
// having gone on through the gap.
TEST_F(ProgramTest, ARaceKilledMidwayComesBackAfterYesAndItsExportHoldsWhatWasTimed) {
  auto saveData = [this] {
    keys("alt+f");
    keys("s");
    keys("Return");  // the Save dialog offers race.csv
  };
  auto readDocument = [this](const std::string& name) {
    std::ifstream in(folder_ + "/documents/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (size_t start = 0, end; start < text.size(); start = end + 2) {
      end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      out.push_back(text.substr(start, end - start));
    }
    return out;
  };
  auto finalTime = [](const std::vector<std::string>& csv) {
    for (const std::string& line : csv)
      if (line.rfind("FinalTime,", 0) == 0) return line.substr(10);
    return std::string();
  };

  start();
  pointAt(320, 240);
  keys("2 Return");
  keys("space");  // START of racer 1, which has the focus
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  keys("Tab space");  // LAP
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  keys("space");  // LAP again
  expectShown("two laps of racer 1");
  saveData();
  std::string before = readDocument("race.csv");
  ASSERT_NE(before.find("Laps,Split,Speed"), std::string::npos) << before;
  std::filesystem::rename(folder_ + "/documents/race.csv", folder_ + "/documents/before.csv");
  kill(pid_, SIGKILL);
  EXPECT_EQ(waitForExit(10), 128 + SIGKILL);
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/device/journal.db"));

  window_.clear();
  start();
  pointAt(320, 240);
  expectShown("the restore question");
  keys("Return");  // Yes, the default: no timer-count question follows
  // Past the five seconds the last LAP holds the display for, so the running time shows again.
  std::this_thread::sleep_for(std::chrono::milliseconds(5000));
  saveData();
  keys("alt+f");
  keys("c");
  EXPECT_EQ(waitForExit(10), 0);
  std::string after = readDocument("race.csv");
  EXPECT_EQ(programErrors().find("race journal"), std::string::npos) << programErrors();

  // Two laps of racer 1 and an untouched racer 2, as before the kill; only the running time moved on.
  std::vector<std::string> was = lines(before), is = lines(after);
  ASSERT_EQ(is.size(), was.size()) << after;
  int laps = 0;
  for (size_t i = 0; i < was.size(); ++i) {
    if (was[i].rfind("FinalTime,", 0) == 0) break;  // racer 1's own; racer 2's follows
    EXPECT_EQ(is[i], was[i]);
    if (i > 0 && was[i - 1] == "Laps,Split,Speed")
      laps = 1;
    else if (laps && was[i].find(',') != std::string::npos)
      ++laps;
  }
  EXPECT_EQ(laps, 2) << before;
  EXPECT_GT(finalTime(is), finalTime(was)) << "racer 1 ran on: " << before << "\n" << after;
  EXPECT_EQ(registryNumber(u"TotalTimers"), 2u);
}

}  // namespace
