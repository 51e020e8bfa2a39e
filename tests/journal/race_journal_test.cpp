// The race journal in the whole program: WinMain's own window procedure and loop, virtual time and
// the headless screen. A race is run in a forked child that is killed with SIGKILL in the middle,
// so nothing of its exit steps runs; the test process then starts the program afresh and answers
// the question. What the child's racers, pages and sheet held when it was killed is written to a
// file first, line by line, and compared with what the restored program shows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/race_mends.h"
#include "app/racer_page.h"
#include "app/shell.h"
#include "journal/race_journal_format.h"
#include "platform/core/device_state.h"
#include "platform/system/clock.h"
#include "platform/system/clock_testing.h"
#include "platform/system/journal_testing.h"
#include "res/resource.h"
#include "stopwatch/lap_statistics.h"
#include "stopwatch/race_mend.h"
#include "stopwatch/state_machine.h"
#include "store/settings.h"
#include "store/track_library.h"
#include "tests/app/race_steps.h"
#include "tests/support/child_process.h"
#include "tests/support/device_test.h"

namespace {

namespace fs = std::filesystem;
using namespace race_steps;
using testing_device::ChildOutcome;

// The race of the killed child, in seconds of virtual time.
constexpr double kKilledAt = 52;
constexpr Centiseconds kLastEntry = 5000;  // racer 1's LAP at 50 s is the journal's last entry

std::string narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
  return out;
}

std::string hexOf(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

class RaceJournal : public program_testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    seedTrack();
  }
  void TearDown() override {
    device::setVirtualBootId("");
    ProgramTest::TearDown();
  }
  void TestBody() override {}

  // The application's memory as at process start.
  static void resetProcess() { program_testing::resetProgram(); }
  // A 400 m track is the current one, so every lap has a speed.
  static void seedTrack() {
    TrackInfo oval{};
    lstrcpyW(oval.name, u"Oval");
    lstrcpyW(oval.lapLengthText, u"400");
    oval.lapLength = 400;
    oval.distanceUnit = Meters;
    saveTrack(oval.name, oval);
    AppSettings settings{};
    settings.track = oval;
    settings.timerCount = 1;
    saveSettings(settings, racerTexts());
  }

  // Steps at this many seconds of virtual time after origin.
  void at(double seconds, std::function<void()> step) { ProgramTest::at(origin + seconds, std::move(step)); }
  void check(double seconds, std::function<void()> body) {
    ProgramTest::check(origin + seconds, std::move(body));
  }
  void answerTimerCount(double seconds, int count) {
    at(seconds, [count] {
      HWND edit = GetFocus();
      ASSERT_EQ(GetDlgCtrlID(edit), kTimerCountEdit) << "the timer-count question is asked";
      SetWindowTextW(edit, std::u16string(1, static_cast<char16_t>(u'0' + count)).c_str());
      testing_device::click(GetDlgItem(GetParent(edit), IDOK));
    });
  }
  // The restore question is on top: answered with Yes (Enter takes the default) or No.
  void answerRestore(double seconds, bool yes) {
    at(seconds, [this, yes] {
      HWND box = GetActiveWindow();
      ASSERT_NE(GetDlgItem(box, IDYES), nullptr) << "the restore question is asked";
      EXPECT_EQ(testing_device::windowText(box), u"Kalvora");
      EXPECT_NE(screen().findText(u"Restore the race that was running when kalvora last stopped?"), nullptr);
      EXPECT_EQ(GetFocus(), GetDlgItem(box, IDYES)) << "Yes is the default";
      if (yes)
        testing_device::pressKey(VK_RETURN);
      else
        testing_device::click(GetDlgItem(box, IDNO));
    });
  }
  // The race journal's box, on top: closed with OK.
  void answerJournalNotice(double seconds) {
    at(seconds, [] {
      HWND box = GetActiveWindow();
      EXPECT_EQ(testing_device::windowText(box), u"Race journal");
      ASSERT_NE(GetDlgItem(box, IDOK), nullptr);
      testing_device::click(GetDlgItem(box, IDOK));
    });
  }
  void closeAt(double seconds) {
    at(seconds, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  }
  // The program from its start to its exit; then the device and the application are as at power-on,
  // with the clock going on and the files kept.
  void runProgram() {
    WinMain(nullptr, nullptr, nullptr, SW_SHOW);
    expectAllChecksRan();
    resetProcess();
    device::resetDeviceState();
    useScreen(SIZE{640, 480});
    InitCommonControls();
  }

  // The entries the journal holds now (the program's journal, read in its own process).
  static std::vector<std::string> journalKinds() {
    std::vector<std::string> kinds;
    DeviceReadJournal(
        [](const DEVICEJOURNALENTRY* entry, LPARAM parameter) -> BOOL {
          reinterpret_cast<std::vector<std::string>*>(parameter)->push_back(entry->kind);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&kinds));
    return kinds;
  }
  // The same from a closed journal.
  static std::vector<std::string> keptKinds() {
    EXPECT_TRUE(DeviceOpenJournal(nullptr));
    std::vector<std::string> kinds = journalKinds();
    DeviceCloseJournal();
    return kinds;
  }

  // Everything a racer's record, lap list, texts and page hold, one fact per line; what a running
  // racer's refresh timer moves on (its running time and the clock of its latest display) is left
  // out, so that a race restored on the same boot compares equal.
  static std::vector<std::string> describeRace() {
    std::vector<std::string> lines;
    auto add = [&lines](const std::string& line) { lines.push_back(line); };
    add("racers " + std::to_string(appSettings.timerCount) + " unit setting " +
        std::to_string(appSettings.speedUnit) + " track " + narrow(appSettings.track.name) + " " +
        narrow(appSettings.track.lapLengthText) + " " + hexOf(appSettings.track.lapLength));
    WCHAR title[kTextUnits] = {};
    GetWindowTextW(shell.sheetWindow, title, kTextUnits);
    add("sheet " + narrow(title));
    for (int i = 0; i < appSettings.timerCount; ++i) {
      RacerRecord& r = racers[i];
      const bool running = r.state == Running;
      std::string p = "racer " + std::to_string(i) + " ";
      std::ostringstream fields;
      fields << "state " << r.state << " start " << r.startTime << " paused " << r.pausedTotal << " stop "
             << r.stopTime << " hold " << r.holdStart << " held " << r.holdActive << " stamp " << r.lapStamp
             << " mark " << r.lapMark << " last " << r.lastLap << " prev " << r.prevLap << " best "
             << r.bestLap << " avg " << r.avgLap << " total " << r.totalLapTime << " count " << r.lapCount
             << " timed " << r.lapsTimed << " speeded " << r.lapsSpeeded << " unit " << r.distanceUnit
             << " speeds " << hexOf(r.lastLapSpeed) << " " << hexOf(r.prevLapSpeed) << " "
             << hexOf(r.bestLapSpeed) << " " << hexOf(r.avgSpeed) << " length " << hexOf(r.lapLength);
      if (!running)
        fields << " elapsed " << r.elapsed << " tick " << r.lastTick << " shown " << r.shownHours << ":"
               << r.shownMinutes << ":" << r.shownSeconds << "." << r.shownHundredths;
      add(p + fields.str());
      std::string lapLines;
      for (LapNode* n = r.firstLap; n; n = n->next)
        lapLines += " " + std::to_string(n->lapTime) + "/" + hexOf(n->speed);
      add(p + "laps" + lapLines);
      add(p + "texts " + narrow(r.driver) + "|" + narrow(r.vehicle) + "|" + narrow(r.comments));
      for (int id :
           {kRunningTimeControl, kStartStopButton, kLapResetButton, kLapCounterControl, 2000, 2001, 2002,
            2003, kDriverEdit, kVehicleEdit, kCommentsEdit, kLapLengthControl, kDistanceUnitControl})
        if (!(running && id == kRunningTimeControl)) add(p + std::to_string(id) + " " + narrow(text(i, id)));
      for (int list : {kLastLapList, kPrevLapList}) {
        std::string rows = p + std::to_string(list);
        int count = static_cast<int>(SendDlgItemMessageW(r.page, list, LB_GETCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
          WCHAR item[64] = {};
          SendDlgItemMessageW(r.page, list, LB_GETTEXT, static_cast<WPARAM>(row),
                              reinterpret_cast<LPARAM>(item));
          rows += " [" + narrow(item) + "]";
        }
        add(rows);
      }
      add(p + "unit choice " +
          std::to_string(SendDlgItemMessageW(r.page, kSpeedUnitCombo, CB_GETCURSEL, 0, 0)));
    }
    return lines;
  }
  static std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // The journal's files gone from the device folder, and what was set aside beside them.
  void removeJournalFiles() const {
    for (const auto& entry : fs::directory_iterator(folder() + "/device"))
      if (entry.path().filename().string().rfind("journal.db", 0) == 0) fs::remove(entry.path());
  }
  // One journal was set aside under journal.db.<label>-DATE-TIME, and holds what the journal did;
  // it is removed then.
  void expectSetAsideOnce(const std::string& label, const std::string& before) const {
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(folder() + "/device")) {
      std::string name = entry.path().filename().string();
      if (name.rfind("journal.db." + label + "-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos)
        aside.push_back(name);
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(fileText(folder() + "/device/" + aside[0]) == before) << "moved aside unchanged";
    fs::remove(folder() + "/device/" + aside[0]);
  }
  std::string dumpPath() const { return folder() + "/killed-race.txt"; }
  std::vector<std::string> dumped() const {
    std::vector<std::string> lines;
    std::ifstream in(dumpPath());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Three racers with laps, pauses, a Stop All, a reset of one racer, texts, a unit changed and a
  // racer added: racer 1 is inside the hold of a LAP when the process is killed at kKilledAt.
  // With hotKeys, Edit > Hot Keys is switched on after the last text is typed.
  void runKilledRace(bool hotKeys = false) {
    ChildOutcome outcome = testing_device::runInChild(
        [this, hotKeys] {
          if (hotKeys) at(50.5, [] { program_testing::chooseMenu(u'E', u'H'); });
          answerTimerCount(0.1, 2);
          at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
          at(2, [] { program_testing::typeIntoPage(0, kDriverEdit, u"Ann"); });
          at(11, [] { lapReset(0); });
          at(16, [] { lapReset(1); });
          at(20, [] { program_testing::chooseMenu(u'F', u'A'); });
          at(20.5, [] { program_testing::typeIntoPage(2, kVehicleEdit, u"Kart 7"); });
          at(21, [] { startStop(2); });
          at(25, [] { program_testing::chooseSpeedUnit(1, KilometersPerHour); });
          at(31,
             [] { program_testing::clickBarButton(kCmdStopAll); });  // every racer stopped: counters "%02d"
          at(36, [] { startStop(1); });                              // racer 1 paused for 5 s
          at(40, [] { lapReset(2); });                               // racer 2 reset
          at(46, [] { startStop(0); });  // racer 0 paused for 15 s, then stopped again
          at(47, [] { startStop(0); });
          at(50, [] { lapReset(1); });  // racer 1 held until 55 s
          at(kKilledAt, [this] {
            std::ofstream out(dumpPath());
            for (const std::string& line : describeRace()) out << line << "\n";
            out.close();
            DeviceFlushJournal();  // what the writer has committed on its own by now
            raise(SIGKILL);
          });
          WinMain(nullptr, nullptr, nullptr, SW_SHOW);
        },
        nullptr);
    ASSERT_EQ(outcome, ChildOutcome::Crashed) << "the race was to be killed";
    ASSERT_GT(dumped().size(), 10u);
    useScreen(SIZE{640, 480});  // the child's script stays behind
  }

  // The journal of a sheet of one racer, stopped at record.lapStamp: the count and speed unit, the
  // record with its page's unit and what the page showed, and its laps (time and speed).
  static void storeStoppedRacer(const RacerRecord& record, int32_t unit, uint32_t shown,
                                const std::vector<std::pair<Centiseconds, double>>& laps) {
    BYTE recordBytes[kRecordBytes];
    ByteWriter out{recordBytes};
    out.put<int32_t>(Stopped);
    out.put<int32_t>(unit);
    out.put<uint32_t>(shown);
    visitRecordFields(record, [&out](const auto& field) { out.put(field); });
    BYTE racersBytes[8];
    ByteWriter count{racersBytes};
    count.put<int32_t>(1);
    count.put<int32_t>(unit);
    std::vector<BYTE> lapBytes(laps.size() * kLapBytes);
    ByteWriter lap{lapBytes.data()};
    for (const auto& [time, speed] : laps) {
      lap.put<Centiseconds>(time);
      lap.put<double>(speed);
    }
    const Centiseconds clock = record.lapStamp;
    const DEVICEJOURNALENTRY entries[] = {
        {clock, kSheetSubject, kRacersEntry, racersBytes, sizeof racersBytes},
        {clock, 0, kRecordEntry, recordBytes, sizeof recordBytes},
        {clock, 0, kLapsEntry, lapBytes.data(), static_cast<DWORD>(lapBytes.size())}};
    ASSERT_TRUE(DeviceOpenJournal(nullptr));
    ASSERT_TRUE(DeviceReplaceJournal(entries, 3));
    DeviceCloseJournal();
  }

  double origin = 0;
};

// The lines without those the predicate picks.
std::vector<std::string> without(std::vector<std::string> lines,
                                 const std::function<bool(const std::string&)>& drop) {
  std::erase_if(lines, drop);
  return lines;
}

TEST_F(RaceJournal, AKilledRaceIsRestoredExactlyAndItsRunningRacerRunsOnWithTheGap) {
  runKilledRace();
  constexpr double restart = kKilledAt + 60;
  device::setVirtualClock(static_cast<int64_t>(restart * 1e6));
  answerRestore(restart + 0.1, true);
  check(restart + 0.2, [this] {
    EXPECT_EQ(describeRace(), dumped());
    EXPECT_EQ(laps(0), (std::vector<Centiseconds>{1000, 2000, 100}));
    EXPECT_EQ(laps(1), (std::vector<Centiseconds>{1500, 1500, 1400}));
    EXPECT_EQ(text(2, kVehicleEdit), u"Kart 7");
    EXPECT_EQ(shell.hotKeysOn, 0) << "off when the race was journaled, off again";
    // Racer 1 ran from 1 s with a pause of 5 s: its time includes the minute the program was gone.
    const RacerRecord& r = racers[1];
    EXPECT_EQ(r.state, Running);
    EXPECT_GE(r.elapsed, static_cast<Centiseconds>((restart - 1 - 5) * 100));
    WCHAR running[kTimeTextUnits];
    formatRunningTime(running, r.elapsed);
    EXPECT_EQ(text(1, kRunningTimeControl), std::u16string(running));
  });
  check(restart + 0.5, [] {
    const RacerRecord& r = racers[1];
    EXPECT_EQ(r.elapsed, r.lastTick - r.pausedTotal - r.startTime) << "the refresh timer runs";
    EXPECT_GT(r.lastTick, static_cast<Centiseconds>((restart + 0.4) * 100));
  });
  // The race goes on: the next lap of racer 1 counts from its lap at 50 s, gap included.
  at(restart + 1, [] { lapReset(1); });
  check(restart + 1.1, [] {
    EXPECT_EQ(laps(1), (std::vector<Centiseconds>{1500, 1500, 1400,
                                                  static_cast<Centiseconds>((restart + 1 - 50) * 100)}));
    EXPECT_EQ(text(1, kLapCounterControl), u"004");
  });
  closeAt(restart + 2);
  runProgram();
}

// Hot Keys comes back as it was when the race was journaled: an operator who timed by keys goes on
// by keys after the crash (the racer's lap key laps it). Off, it comes back off (the test above).
TEST_F(RaceJournal, ARaceTakenBackComesBackWithHotKeysAsTheyWere) {
  runKilledRace(true);
  constexpr double restart = kKilledAt + 60;
  device::setVirtualClock(static_cast<int64_t>(restart * 1e6));
  answerRestore(restart + 0.1, true);
  check(restart + 0.2, [] { EXPECT_EQ(shell.hotKeysOn, 1); });
  at(restart + 1, [] { testing_device::pressKey('W'); });  // racer 2's lap key
  check(restart + 1.1, [] { EXPECT_EQ(laps(1).size(), 4u) << "the key lapped racer 2"; });
  closeAt(restart + 2);
  runProgram();
}

// A mended race is journaled mended: killed, it comes back with its mended laps, and the mends
// can still be undone after the restart, each as it was made.
TEST_F(RaceJournal, AMendedRaceKilledComesBackMendedAndItsMendsAreUndoneAfterTheRestart) {
  ChildOutcome outcome = testing_device::runInChild(
      [this] {
        answerTimerCount(0.1, 2);
        at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
        at(11, [] { lapReset(0); });
        at(12, [] { lapReset(0); });  // pressed twice
        at(18, [] { lapReset(1); });
        at(25, [] { lapReset(0); });
        at(30, [] { EXPECT_TRUE(takeBackLapPress(currentRaceSetup(), 0, 2).changed); });
        at(31,
           [] { EXPECT_TRUE(splitLap(currentRaceSetup(), 1, 1, 800).changed); });  // a missed press at 9 s
        at(32, [] { lapReset(0); });
        at(40, [this] {
          std::ofstream out(dumpPath());
          for (const std::string& line : describeRace()) out << line << "\n";
          out.close();
          DeviceFlushJournal();
          raise(SIGKILL);
        });
        WinMain(nullptr, nullptr, nullptr, SW_SHOW);
      },
      nullptr);
  ASSERT_EQ(outcome, ChildOutcome::Crashed) << "the race was to be killed";
  useScreen(SIZE{640, 480});
  constexpr double restart = 100;
  device::setVirtualClock(static_cast<int64_t>(restart * 1e6));
  answerRestore(restart + 0.1, true);
  check(restart + 0.2, [this] {
    EXPECT_EQ(describeRace(), dumped());
    EXPECT_EQ(laps(0), (std::vector<Centiseconds>{1000, 1400, 700}));
    EXPECT_EQ(laps(1), (std::vector<Centiseconds>{800, 900}));
    ASSERT_EQ(undoSteps().size(), 2u);
    EXPECT_TRUE(undoLastChange(currentRaceSetup()).changed);
    EXPECT_EQ(laps(1), (std::vector<Centiseconds>{1700}));
    const MendResult undone = undoLastChange(currentRaceSetup());
    EXPECT_TRUE(undone.changed);
    const std::u16string note = mendSentence(undone);
    EXPECT_EQ(std::string(note.begin(), note.end()), "Undone: Racer 1: laps 2 and 3 joined: 00:14.00");
    EXPECT_EQ(laps(0), (std::vector<Centiseconds>{1000, 100, 1300, 700}));
    EXPECT_EQ(text(0, kLapCounterControl), u"004");
    EXPECT_FALSE(canUndo());
  });
  closeAt(restart + 1);
  runProgram();
}

// Six racers killed on the landscape screen, taken back on the narrow one: four pages, and a box
// that names racers 5 and 6. They are out of reach there (their hot keys do nothing) and out of
// Reset All, so the journal goes on holding them, with their laps, for a larger screen.
TEST_F(RaceJournal, RacersTheNarrowScreenCannotShowAreToldOfAndKept) {
  ChildOutcome outcome = testing_device::runInChild(
      [this] {
        answerTimerCount(0.1, 6);
        at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
        at(11, [] { lapReset(4); });
        at(12, [] { lapReset(5); });
        at(13, [] {
          DeviceFlushJournal();
          raise(SIGKILL);
        });
        WinMain(nullptr, nullptr, nullptr, SW_SHOW);
      },
      nullptr);
  ASSERT_EQ(outcome, ChildOutcome::Crashed) << "the race was to be killed";
  useScreen(SIZE{240, 320});
  device::setVirtualClock(20'000'000);
  at(20.1, [] { testing_device::click(GetDlgItem(GetActiveWindow(), IDYES)); });
  check(20.2, [this] {
    ASSERT_EQ(appSettings.timerCount, 4);
    // The narrow box wraps its sentence into lines.
    std::u16string shown;
    for (const auto& line : screen().texts) shown += line.text + u" ";
    EXPECT_NE(shown.find(u"Racers 5 and 6 of the race taken back"), std::u16string::npos);
    testing_device::click(GetDlgItem(GetActiveWindow(), IDOK));
  });
  at(21, [] {
    program_testing::chooseMenu(u'E', u'H');  // Hot Keys on: Y would lap racer 6, 6 stop it
    testing_device::pressKey('Y');
    testing_device::pressKey('6');
    program_testing::clickBarButton(kCmdResetAll);
  });
  check(21.1, [] {
    EXPECT_EQ(racers[5].state, Running);
    EXPECT_EQ(laps(5), (std::vector<Centiseconds>{1100}));
    EXPECT_FALSE(journalKinds().empty()) << "racers 5 and 6 still run";
  });
  closeAt(22);
  runProgram();

  useScreen(SIZE{640, 480});
  device::setVirtualClock(30'000'000);
  answerRestore(30.1, true);
  check(30.2, [] {
    ASSERT_EQ(appSettings.timerCount, 6);
    EXPECT_EQ(racers[0].state, Ready) << "reset on the narrow screen";
    EXPECT_EQ(laps(4), (std::vector<Centiseconds>{1000}));
    EXPECT_EQ(laps(5), (std::vector<Centiseconds>{1100}));
    EXPECT_EQ(racers[5].state, Running);
    EXPECT_GE(racers[5].elapsed, 2900u) << "it ran on all along, from 1 s";
  });
  closeAt(31);
  runProgram();
}

// --report=FILE: the killed race is written as a report without a window, and neither the journal
// nor the settings change; with no race in the journal nothing is written and the status says so.
TEST_F(RaceJournal, TheJournaledRaceIsWrittenAsAReportWithoutAWindow) {
  runKilledRace();
  const std::vector<std::string> kept = keptKinds();
  WCHAR report[] = u"--report=\\My Documents\\race.html";
  EXPECT_EQ(WinMain(nullptr, nullptr, report, SW_HIDE), 0);
  EXPECT_EQ(shell.mainWindow, nullptr) << "no window was made";
  EXPECT_EQ(keptKinds(), kept);
  const std::string page = document("race.html");
  ASSERT_FALSE(page.empty());
  // Ann and racer 2 have raced two laps each, Ann's done first: 10 s, then 21 s (the 20 s Stop All
  // cut and the second she ran on after it); racer 2's second is 29 s; racer 3 was reset.
  for (const char* text : {">Ann<", "00:10.00", "00:21.00", "00:29.00", "Kart 7", "kil/hour"})
    EXPECT_NE(page.find(text), std::string::npos) << text;
  EXPECT_LT(page.find(">Ann<"), page.find(">Racer 2<"));
  resetProcess();

  ASSERT_TRUE(DeviceOpenJournal(nullptr));  // the race is over: the journal is empty
  ASSERT_TRUE(DeviceReplaceJournal(nullptr, 0));
  DeviceCloseJournal();
  WCHAR again[] = u"--report=\\My Documents\\none.html";
  EXPECT_EQ(WinMain(nullptr, nullptr, again, SW_HIDE), 1);
  EXPECT_EQ(document("none.html"), "");
  resetProcess();
}

TEST_F(RaceJournal, AfterARebootTheRunningRacerComesBackStoppedAtTheLastJournaledTime) {
  runKilledRace();
  device::setVirtualBootId("a later boot");
  device::setVirtualClock(5'000'000);  // the new boot's clock counts from its own start
  answerRestore(5.1, true);
  check(5.2, [this] {
    // The records' clock readings moved to the new boot's origin, and racer 1 stopped; the rest,
    // laps, statistics and texts, is as it was.
    auto changed = [](const std::string& line) {
      return line.find(" state ") != std::string::npos || line.rfind("racer 1 3000 ", 0) == 0 ||
             line.rfind("racer 1 1004 ", 0) == 0 || line.rfind("racer 1 1002 ", 0) == 0;
    };
    EXPECT_EQ(without(describeRace(), changed), without(dumped(), changed));
    const RacerRecord& r = racers[1];
    EXPECT_EQ(r.state, Stopped);
    // Started at 1 s and paused for 5 s: 44 s at the journal's last entry, the LAP at 50 s.
    EXPECT_EQ(r.elapsed, kLastEntry - 100 - 500);
    EXPECT_EQ(text(1, kRunningTimeControl), u"0:00:44.00");
    EXPECT_EQ(text(1, kStartStopButton), u"START");
    EXPECT_EQ(text(1, kLapResetButton), u"RESET");
    EXPECT_EQ(laps(1), (std::vector<Centiseconds>{1500, 1500, 1400})) << "the stop is no lap";
    EXPECT_EQ(racers[0].state, Stopped);
    EXPECT_EQ(racers[2].state, Ready);
  });
  // START goes on from the stopped time; the paused time counts from the restore.
  at(10, [] { startStop(1); });
  check(12.005, [] { EXPECT_EQ(text(1, kRunningTimeControl), u"0:00:46.00"); });
  at(13, [] { startStop(1); });
  check(13.1, [] { EXPECT_EQ(laps(1), (std::vector<Centiseconds>{1500, 1500, 1400, 300})); });
  closeAt(14);
  runProgram();
}

TEST_F(RaceJournal, NoEmptiesTheJournalAndStartsAsWithoutOne) {
  runKilledRace();
  device::setVirtualClock(static_cast<int64_t>((kKilledAt + 5) * 1e6));
  answerRestore(kKilledAt + 5.1, false);
  check(kKilledAt + 5.15, [] {
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kTimerCountEdit) << "the timer-count question follows";
    EXPECT_EQ(testing_device::windowText(GetFocus()), u"1") << "offering the stored count";
    EXPECT_TRUE(journalKinds().empty());
  });
  answerTimerCount(kKilledAt + 5.2, 2);
  check(kKilledAt + 5.3, [] {
    ASSERT_EQ(appSettings.timerCount, 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(racers[i].state, Ready);
      EXPECT_EQ(racers[i].firstLap, nullptr);
      EXPECT_EQ(text(i, kRunningTimeControl), u"0:00:00.00");
      EXPECT_EQ(text(i, kDriverEdit), u"");
    }
  });
  closeAt(kKilledAt + 6);
  runProgram();
  EXPECT_TRUE(keptKinds().empty());
}

// The race is kept only while it is not reset: each racer's RESET, then Reset All, empty it, and
// the next start writes the whole race again.
TEST_F(RaceJournal, ResettingEveryRacerEmptiesTheJournal) {
  answerTimerCount(0.1, 2);
  at(1, [] { startStop(0); });
  check(1.1, [] {
    std::vector<std::string> kinds = journalKinds();
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), "racers") << "the first event writes the whole race";
  });
  at(2, [] { startStop(1); });
  at(3, [] { startStop(0); });
  at(4, [] { lapReset(0); });
  check(4.1, [] { EXPECT_EQ(journalKinds().back(), "reset") << "racer 1 still runs"; });
  at(5, [] { startStop(1); });
  at(6, [] { lapReset(1); });
  check(6.1, [] { EXPECT_TRUE(journalKinds().empty()); });
  at(7, [] { program_testing::clickBarButton(kCmdStartAll); });
  check(7.1, [] { EXPECT_FALSE(journalKinds().empty()); });
  at(8, [] { program_testing::clickBarButton(kCmdResetAll); });
  check(8.1, [] { EXPECT_TRUE(journalKinds().empty()); });
  at(9, [] { startStop(0); });
  closeAt(10);
  runProgram();
  EXPECT_FALSE(keptKinds().empty()) << "a normal exit keeps a race that is not reset";
}

// Past a few thousand events the journal is one checkpoint and the events after it; the whole race
// comes back from it after a normal exit.
TEST_F(RaceJournal, ALongRaceIsCompactedAndComesBackWhole) {
  static constexpr int kLaps = 4100;
  answerTimerCount(0.1, 1);
  at(1, [] { startStop(0); });
  for (int k = 1; k <= kLaps; ++k) at(1 + k, [] { lapReset(0); });
  check(kLaps + 1.5, [] {
    std::vector<std::string> kinds = journalKinds();
    EXPECT_EQ(kinds.front(), "racers");
    EXPECT_LT(kinds.size(), 200u) << "compacted after 4000 events";
    EXPECT_EQ(kinds.back(), "lap");
  });
  closeAt(kLaps + 2);
  runProgram();

  device::setVirtualClock(static_cast<int64_t>((kLaps + 10) * 1e6));
  answerRestore(kLaps + 10.1, true);
  check(kLaps + 10.2, [] {
    std::vector<Centiseconds> times = laps(0);
    ASSERT_EQ(times.size(), static_cast<size_t>(kLaps));
    for (Centiseconds t : times) ASSERT_EQ(t, 100u);
    EXPECT_EQ(racers[0].lapCount, kLaps);
    EXPECT_EQ(text(0, kLapCounterControl), u"4100");
    EXPECT_EQ(racers[0].state, Running);
  });
  closeAt(kLaps + 11);
  runProgram();
}

// An undo step journaled before mends' facts were kept ends with its sentence alone: it is taken
// back, undone as it was made, and its undo tells that sentence. Here racer 1's RESET, its two
// presses before it kept, beside racer 2 running.
TEST_F(RaceJournal, AnUndoStepOfAnOlderJournalIsUndoneWithItsOwnSentence) {
  auto record = [](int32_t state, Centiseconds start) {
    RacerRecord racer{};
    racer.state = static_cast<RacerState>(state);
    racer.startTime = start;
    std::vector<BYTE> bytes(kPressRecordBytes);
    ByteWriter out{bytes.data()};
    putRecord(out, racer, 0);
    return bytes;
  };
  const std::u16string note = u"Racer 1 reset";
  std::vector<BYTE> undo(4 + 4 + 4 + 4 + 1 + 4 + note.size() * sizeof(WCHAR) + 4 + 2 + kPressRecordBytes + 4 +
                         2 * 5);
  ByteWriter out{undo.data()};
  out.put<uint8_t>(static_cast<uint8_t>(UndoKind::Reset));
  out.put<uint8_t>(0);  // racer
  out.put<uint8_t>(0);  // toRacer
  out.put<uint8_t>(0);
  out.put<int32_t>(0);  // index
  out.put<int32_t>(0);  // toIndex
  out.put<Centiseconds>(0);
  out.put<uint8_t>(0);
  out.put<uint32_t>(static_cast<uint32_t>(note.size()));
  for (char16_t unit : note) out.put(unit);
  out.put<uint32_t>(1);
  out.put<uint8_t>(0);  // the racer reset
  out.put<uint8_t>(1);  // its presses known
  const std::vector<BYTE> base = record(Ready, 100);
  std::memcpy(out.at, base.data(), base.size());
  out.at += base.size();
  out.put<uint32_t>(2);
  out.put<Centiseconds>(100);
  out.put(static_cast<uint8_t>(LapPress::Start));
  out.put<Centiseconds>(1100);
  out.put(static_cast<uint8_t>(LapPress::Stop));
  BYTE count[8];
  ByteWriter counted{count};
  counted.put<int32_t>(2);
  counted.put<int32_t>(0);
  const std::vector<BYTE> reset = record(Ready, 1200), running = record(Running, 100);
  const DEVICEJOURNALENTRY entries[] = {{1300, kSheetSubject, kRacersEntry, count, sizeof count},
                                        {1300, 0, kRecordEntry, reset.data(), kPressRecordBytes},
                                        {1300, 0, kBaseEntry, reset.data(), kPressRecordBytes},
                                        {1300, 1, kRecordEntry, running.data(), kPressRecordBytes},
                                        {1300, kSheetSubject, kUndoEntry, undo.data(), DWORD(undo.size())}};
  ASSERT_TRUE(DeviceOpenJournal(nullptr));
  ASSERT_TRUE(DeviceReplaceJournal(entries, 5));
  DeviceCloseJournal();

  device::setVirtualClock(20'000'000);
  answerRestore(20.1, true);
  check(20.2, [] {
    ASSERT_EQ(undoSteps().size(), 1u);
    const MendResult undone = undoLastChange(currentRaceSetup());
    EXPECT_TRUE(undone.changed);
    EXPECT_EQ(mendSentence(undone), u"Undone: Racer 1 reset");
    EXPECT_EQ(laps(0), std::vector<Centiseconds>{1000});
    EXPECT_EQ(racers[0].state, Stopped);
  });
  closeAt(21);
  runProgram();
}

// A damaged journal may hold a record whose lap count is far past the laps it holds (any count a
// record can have is up to a thousand million): restored, the race is written back to the journal
// at once, and that checkpoint must take the memory of the laps there are, not of the count. In a
// child whose address space is kept to what it has and 2 GiB more, a checkpoint sized by the count
// (12 GB) fails and ends the program.
TEST_F(RaceJournal, ALapCountFarPastItsLapsIsRestoredWithoutTheMemoryOfThatMany) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer holds most of the address space: no limit can be set under it";
#else
  static constexpr int32_t kCount = 1'000'000'000;
  RacerRecord record{};
  record.startTime = 100;
  record.stopTime = record.lapStamp = record.lastTick = 2600;
  record.elapsed = record.lapMark = record.lastLap = record.bestLap = record.avgLap = record.totalLapTime =
      2500;
  record.lapCount = record.lapsTimed = record.lapsSpeeded = kCount;
  storeStoppedRacer(record, 0, 0, {{2500, 0.0}});

  std::string why;
  const ChildOutcome outcome = testing_device::runInChild(
      [this] {
        std::ifstream status("/proc/self/status");
        unsigned long long sizeKiB = 0;
        for (std::string line; std::getline(status, line);)
          if (line.rfind("VmSize:", 0) == 0) sizeKiB = std::stoull(line.substr(7));
        ASSERT_GT(sizeKiB, 0u);
        const rlim_t limit = (sizeKiB << 10) + (rlim_t(2) << 30);
        const rlimit kept{limit, limit};
        ASSERT_EQ(setrlimit(RLIMIT_AS, &kept), 0);
        origin = static_cast<double>(device::clockMicros()) / 1e6;
        answerRestore(0.1, true);
        check(0.2, [] {
          EXPECT_EQ(racers[0].lapCount, kCount);
          EXPECT_EQ(laps(0), std::vector<Centiseconds>{2500});
          EXPECT_EQ(journalKinds(),
                    (std::vector<std::string>{"racers", "track", "hot keys", "record", "pressed laps",
                                              "driver", "vehicle", "comments"}));
        });
        closeAt(0.3);
        runProgram();
      },
      &why);
  EXPECT_EQ(outcome, ChildOutcome::Passed) << why;
#endif
}

// A race journaled by a build that let a tiny lap length overflow its paces: every speed that is no
// finite number comes back as 0, on the page and in the lap list.
TEST_F(RaceJournal, SpeedsJournaledAsNoFiniteNumberComeBackAsZero) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  RacerRecord record{};
  record.startTime = 100;
  record.stopTime = record.lapStamp = record.lastTick = 5100;
  record.elapsed = record.lapMark = record.totalLapTime = 5000;
  record.lastLap = record.prevLap = record.bestLap = record.avgLap = 2500;
  record.lapCount = record.lapsTimed = record.lapsSpeeded = 2;
  record.lastLapSpeed = kInfinity;
  record.prevLapSpeed = -kInfinity;
  record.bestLapSpeed = kInfinity;
  record.avgSpeed = std::numeric_limits<double>::quiet_NaN();
  record.lapLength = 1e-320;
  storeStoppedRacer(record, MinPer100Meters, kAllStatisticsShown | kCounterThreeDigits,
                    {{2500, kInfinity}, {2500, std::numeric_limits<double>::quiet_NaN()}});

  answerRestore(0.1, true);
  check(0.2, [] {
    const RacerRecord& r = racers[0];
    ASSERT_EQ(laps(0), (std::vector<Centiseconds>{2500, 2500}));
    for (LapNode* lap = r.firstLap; lap; lap = lap->next) EXPECT_EQ(lap->speed, 0.0);
    for (double speed : {r.lastLapSpeed, r.prevLapSpeed, r.bestLapSpeed, r.avgSpeed}) EXPECT_EQ(speed, 0.0);
    EXPECT_EQ(text(0, 2001), u"0");
    EXPECT_EQ(text(0, 2003), u"0");
    for (int list : {kLastLapList, kPrevLapList}) {
      WCHAR row[32] = {};
      SendDlgItemMessageW(r.page, list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(row));
      EXPECT_EQ(std::u16string(row), u"0") << list;
    }
  });
  closeAt(0.3);
  runProgram();
}

// A journal that is not one to read gives a clean start: it is moved aside unchanged (the user is
// told where), and the program starts with the timer-count question and a new journal.
TEST_F(RaceJournal, ADamagedTruncatedOrNewerJournalIsSetAsideAndTheStartGoesOn) {
  const std::string path = folder() + "/device/journal.db";
  auto writeJournal = [&path] {
    ASSERT_TRUE(DeviceOpenJournal(nullptr));
    std::vector<BYTE> bytes(200, 7);
    for (int i = 0; i < 100; ++i) {
      DEVICEJOURNALENTRY entry{static_cast<DWORD>(i), 0, "lap", bytes.data(),
                               static_cast<DWORD>(bytes.size())};
      ASSERT_TRUE(DeviceAppendJournal(&entry, 1));
    }
    DeviceCloseJournal();
  };
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"random bytes",
       [&path] {
         std::mt19937 random(15);
         std::ofstream out(path, std::ios::binary);
         for (int i = 0; i < 8192; ++i) out.put(static_cast<char>(random()));
       }},
      {"a truncated journal",
       [&] {
         writeJournal();
         fs::resize_file(path, fs::file_size(path) / 2);
       }},
      {"a journal of a newer version",
       [&] {
         writeJournal();
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    removeJournalFiles();
    c.make();
    origin = static_cast<double>(device::clockMicros()) / 1e6;
    const std::string before = fileText(path);
    ASSERT_FALSE(before.empty());

    answerJournalNotice(0.1);
    answerTimerCount(0.2, 1);
    at(1, [] { startStop(0); });
    check(1.1, [] { EXPECT_EQ(journalKinds().front(), "racers") << "a new journal keeps the race"; });
    closeAt(2);
    runProgram();

    expectSetAsideOnce("damaged", before);
  }
}

// A journal whose entries no race can have is not passed over in silence: it is set aside as a
// damaged one is, unchanged, the box says why, and the start goes on as without a race. Each case
// is a running racer's whole race with one entry more.
TEST_F(RaceJournal, AJournalOfEntriesNoRaceCanHaveIsSetAsideAndTold) {
  const std::string path = folder() + "/device/journal.db";
  auto record = [](int32_t state) {
    RacerRecord racer{};
    racer.state = static_cast<RacerState>(state);
    std::vector<BYTE> bytes(kPressRecordBytes);
    ByteWriter out{bytes.data()};
    putRecord(out, racer, 0);
    return bytes;
  };
  auto count = [](int32_t racers) {
    std::vector<BYTE> bytes(8);
    ByteWriter out{bytes.data()};
    out.put(racers);
    out.put<int32_t>(0);
    return bytes;
  };
  struct Case {
    const char* reason;  // as the box gives it
    LONG subject;
    const char* kind;
    std::vector<BYTE> data;
  };
  const Case cases[] = {
      {"it holds an entry of racer 13, which no race has", 12, kRecordEntry, record(Running)},
      {"it gives a race of 1000 racers", kSheetSubject, kRacersEntry, count(1000)},
      {"it gives a race of 0 racers", kSheetSubject, kRacersEntry, count(0)},
      {"it holds laps of racer 3 without the racer's record", 2, kPressedLapsEntry,
       std::vector<BYTE>(kPressLapBytes)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    removeJournalFiles();
    const std::vector<BYTE> racers = count(1), running = record(Running);
    const DEVICEJOURNALENTRY entries[] = {{0, kSheetSubject, kRacersEntry, racers.data(), 8},
                                          {0, 0, kRecordEntry, running.data(), kPressRecordBytes},
                                          {0, c.subject, c.kind, c.data.data(), DWORD(c.data.size())}};
    ASSERT_TRUE(DeviceOpenJournal(nullptr));
    ASSERT_TRUE(DeviceReplaceJournal(entries, 3));
    DeviceCloseJournal();
    const std::string before = fileText(path);

    origin = static_cast<double>(device::clockMicros()) / 1e6;
    at(0.1, [this, &c] {
      HWND box = GetActiveWindow();
      EXPECT_EQ(testing_device::windowText(box), u"Race journal");
      std::u16string shown;
      for (const auto& line : screen().texts) shown += line.text + u" ";
      EXPECT_NE(shown.find(std::u16string(c.reason, c.reason + std::strlen(c.reason))), std::u16string::npos)
          << narrow(shown);
      testing_device::click(GetDlgItem(box, IDOK));
    });
    check(0.15, [] { EXPECT_TRUE(journalKinds().empty()) << "a new journal"; });
    answerTimerCount(0.2, 1);  // not the restore question: there is no race to take back
    closeAt(1);
    runProgram();

    expectSetAsideOnce("damaged", before);
  }
}

// The device folder on a small tmpfs that a file fills while two racers lap: the journal's first
// write that fails is told once, and what the journal held is moved aside at once (a rename needs
// no space). Closed with the disk still full, the program leaves no race to offer. Killed instead,
// the next start, with room again, offers the race that was kept and says where it stops; Yes
// brings back exactly the laps written before the failure. In a child of its own mount table.
TEST_F(RaceJournal, AFullDiskNeverLeavesAStaleRaceOfferedAsTheWholeOne) {
  if (geteuid() != 0) GTEST_SKIP() << "a tmpfs of its own needs root";
  const std::string device = folder() + "/device", filler = device + "/filler";
  const std::string partial = device + "/journal.db.partial", failedAt = folder() + "/failed-at";
  // Writes until the disk takes no more.
  auto fillDisk = [filler] {
    std::FILE* out = std::fopen(filler.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), out) == block.size() && std::fflush(out) == 0) {
    }
    std::fclose(out);
  };
  // Both racers lap every 0.2 s until the journal can no longer be written, the disk filled after
  // their third laps; how many laps were pressed goes to failedAt.
  std::function<void(double, int)> lapUntilFailure = [&](double seconds, int lap) {
    at(seconds, [] { lapReset(0); });
    at(seconds + 0.05, [] { lapReset(1); });
    at(seconds + 0.1, [&, seconds, lap] {
      if (lap == 3) fillDisk();
      if (DeviceFlushJournal() && lap < 2000)
        lapUntilFailure(seconds + 0.2, lap + 1);
      else
        std::ofstream(failedAt) << lap;
    });
  };
  // Every box at the exit closed with OK (the settings cannot be kept on a full disk).
  auto closeWithBoxes = [this](double seconds) {
    closeAt(seconds);
    for (int i = 1; i <= 3; ++i)
      at(seconds + 0.1 * i, [] {
        if (HWND ok = GetDlgItem(GetActiveWindow(), IDOK)) testing_device::click(ok);
      });
  };
  std::string why;
  const ChildOutcome outcome = testing_device::runInChild(
      [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", device.c_str(), "tmpfs", 0, "size=384k") != 0)
          GTEST_SKIP() << "no tmpfs could be mounted: " << std::strerror(errno);
        seedTrack();
        // Closed with the disk full.
        origin = static_cast<double>(device::clockMicros()) / 1e6;
        answerTimerCount(0.1, 2);
        at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
        lapUntilFailure(2, 1);
        check(500, [&] {
          EXPECT_TRUE(fs::exists(partial)) << "moved aside at the failure";
          EXPECT_FALSE(fs::exists(device + "/journal.db"));
          program_testing::clickBarButton(kCmdStopAll);  // the next change finds the journal failed
        });
        answerJournalNotice(500.1);
        closeWithBoxes(501);
        runProgram();
        EXPECT_FALSE(fs::exists(partial)) << "emptied at the close";
        fs::remove(filler);
        origin = static_cast<double>(device::clockMicros()) / 1e6;
        answerTimerCount(0.1, 2);  // no race is offered
        closeAt(1);
        runProgram();

        // Killed with the disk full: a child of the child, in the same mount table.
        const ChildOutcome killed = testing_device::runInChild([&] {
          origin = static_cast<double>(device::clockMicros()) / 1e6;
          answerTimerCount(0.1, 2);
          at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
          lapUntilFailure(2, 1);
          at(500, [] { raise(SIGKILL); });
          WinMain(nullptr, nullptr, nullptr, SW_SHOW);
        });
        ASSERT_EQ(killed, ChildOutcome::Crashed);
        resetProcess();
        device::resetDeviceState();
        useScreen(SIZE{640, 480});
        InitCommonControls();
        fs::remove(filler);
        int pressed = 0;
        std::ifstream(failedAt) >> pressed;
        ASSERT_GT(pressed, 3);
        // The write that failed held racer 2's last lap, and racer 1's too unless the writer had
        // committed that one alone, a moment before (a loaded machine wakes it between them).
        origin = static_cast<double>(device::clockMicros()) / 1e6;
        std::u16string asked;
        at(0.1, [this, &asked] {
          for (const auto& line : screen().texts) asked += line.text + u" ";
          testing_device::click(GetDlgItem(GetActiveWindow(), IDYES));
        });
        check(0.2, [&] {
          const size_t first = laps(0).size(), second = laps(1).size();
          EXPECT_EQ(second, static_cast<size_t>(pressed - 1));
          EXPECT_TRUE(first == second || first == second + 1) << first << " and " << second;
          EXPECT_NE(asked.find(u"Restore the race that was running when kalvora last stopped?"),
                    std::u16string::npos);
          const std::string note =
              "Its journal could not be written to the end: the race is kept only up to lap " +
              std::to_string(first > second ? first : second) + " of Racer " + (first > second ? "1" : "2") +
              ", at ";
          EXPECT_NE(asked.find(std::u16string(note.begin(), note.end())), std::u16string::npos)
              << narrow(asked);
          EXPECT_EQ(racers[0].state, Running);
          EXPECT_TRUE(DeviceFlushJournal());
          EXPECT_FALSE(fs::exists(partial)) << "the race is in the journal again";
        });
        closeAt(1);
        runProgram();
      },
      &why);
  EXPECT_EQ(outcome, ChildOutcome::Passed) << why;
}

// The device folder deleted while two racers run (its registry and journal with it): the next
// change finds the journal's file gone, the file is made again with the whole race at once, and
// the user is told once. Killed after, the race comes back whole.
TEST_F(RaceJournal, AJournalDeletedMidRaceIsMadeAgainWithTheWholeRace) {
  const std::string device = folder() + "/device";
  ChildOutcome outcome = testing_device::runInChild(
      [&] {
        answerTimerCount(0.1, 2);
        at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
        at(11, [] { lapReset(0); });
        at(12, [&] {
          EXPECT_TRUE(DeviceFlushJournal());
          fs::remove_all(device);
        });
        at(16, [] { lapReset(1); });  // finds the file gone
        answerJournalNotice(16.1);
        at(21, [] { lapReset(0); });
        at(22, [] {
          EXPECT_NE(testing_device::windowText(GetActiveWindow()), u"Race journal") << "told once";
          EXPECT_TRUE(DeviceFlushJournal());
          raise(SIGKILL);
        });
        WinMain(nullptr, nullptr, nullptr, SW_SHOW);
      },
      nullptr);
  ASSERT_EQ(outcome, ChildOutcome::Crashed) << "the race was to be killed";
  useScreen(SIZE{640, 480});
  device::setVirtualClock(30'000'000);
  answerRestore(30.1, true);
  check(30.2, [] {
    EXPECT_EQ(laps(0), (std::vector<Centiseconds>{1000, 1000}));
    EXPECT_EQ(laps(1), (std::vector<Centiseconds>{1500}));
    EXPECT_EQ(racers[0].state, Running);
  });
  closeAt(31);
  runProgram();
}

// A journal folder nobody may write in (for root: a read-only mount in the child's own mount
// table): one message before the timer-count question, and the program works as without it.
TEST_F(RaceJournal, AnUnwritableJournalFolderGivesOneMessageAndAWorkingProgram) {
  const std::string locked = folder() + "/locked";
  fs::create_directories(locked);
  ChildOutcome outcome = testing_device::runInChild([&] {
    if (geteuid() == 0) {
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount(locked.c_str(), locked.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          mount(nullptr, locked.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        GTEST_SKIP() << "no read-only mount could be made: " << std::strerror(errno);
    } else {
      ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    }
    device::setJournalPath(locked + "/journal.db");
    answerJournalNotice(0.1);
    answerTimerCount(0.2, 2);
    at(1, [] { startStop(0); });
    at(2, [] { lapReset(0); });
    at(3, [] { program_testing::clickBarButton(kCmdStopAll); });
    check(3.1, [] {
      EXPECT_EQ(laps(0), (std::vector<Centiseconds>{100, 100}));
      EXPECT_EQ(text(0, kLapCounterControl), u"02");
      EXPECT_NE(testing_device::windowText(GetActiveWindow()), u"Race journal") << "no further message";
    });
    closeAt(4);
    testing::internal::CaptureStderr();
    runProgram();
    std::string printed = testing::internal::GetCapturedStderr();
    size_t told = 0;
    for (size_t pos = printed.find("race journal"); pos != std::string::npos;
         pos = printed.find("race journal", pos + 1))
      ++told;
    EXPECT_EQ(told, 1u) << printed;
    EXPECT_NE(printed.find("the folder is write-protected"), std::string::npos) << printed;
    WCHAR notice[256];
    EXPECT_FALSE(DeviceTakeJournalNotice(notice, 256)) << "nothing left to tell";
    EXPECT_TRUE(fs::is_empty(locked));
  });
  EXPECT_NE(outcome, ChildOutcome::Failed);
  EXPECT_NE(outcome, ChildOutcome::Crashed);
}

}  // namespace
