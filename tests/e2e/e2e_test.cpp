// The real program in a real X window (the test script starts a private Xvfb), driven with real
// X input through xdotool, checked by what it wrote to its registry.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/api.h"
#include "platform/system/registry.h"

extern char** environ;

namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, p)) out += buffer;
  pclose(p);
  return out;
}

// A null-terminated list of the strings' characters, as exec takes them.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = getenv("KALVORA_TEST_DISPLAY");
    if (!display || !*display)
      GTEST_SKIP() << "no X server for the end-to-end test (scripts/test.sh starts one)";
    display_ = display;
    char pattern[] = "/tmp/kalvora-e2e-XXXXXX";
    folder_ = mkdtemp(pattern);
    for (const char* sub : {"documents", "device"}) std::filesystem::create_directories(folder_ + "/" + sub);
  }
  void TearDown() override {
    for (pid_t* pid : {&pid_, &holder_})
      if (*pid > 0) {
        kill(*pid, SIGKILL);
        waitpid(*pid, nullptr, 0);
      }
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  std::string x(const std::string& args) {
    return run("DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null");
  }

  void start() {
    std::vector<std::string> env = {"DISPLAY=" + display_, "KALVORA_DOCUMENTS_DIR=" + folder_ + "/documents",
                                    "KALVORA_DEVICE_DIR=" + folder_ + "/device", "SDL_AUDIODRIVER=dummy",
                                    "HOME=" + folder_};
    // A stand-in for the desktop's opener records what the help button asks it to open.
    std::filesystem::create_directories(folder_ + "/bin");
    std::string opener = folder_ + "/bin/xdg-open";
    FILE* f = fopen(opener.c_str(), "w");
    fprintf(f, "#!/bin/sh\nprintf '%%s' \"$1\" > '%s/opened'\n", folder_.c_str());
    fclose(f);
    chmod(opener.c_str(), 0755);
    for (const char* name : {"LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* value = getenv(name)) env.push_back(std::string(name) + "=" + value);
    const char* path = getenv("PATH");
    env.push_back("PATH=" + folder_ + "/bin:" + (path ? path : "/usr/bin:/bin"));
    std::vector<char*> envp = pointersTo(env);
    std::string program = KALVORA_PROGRAM;
    std::vector<std::string> args = {program, "--zoom=1", "--screen=640x480"};
    std::vector<char*> argv = pointersTo(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (folder_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    ASSERT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The window appears once the device is up.
    for (int i = 0; i < 100 && window_.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      window_ = x("search --name '^kalvora$'");
      while (!window_.empty() && (window_.back() == '\n' || window_.back() == ' ')) window_.pop_back();
      if (window_.find('\n') != std::string::npos) window_ = window_.substr(0, window_.find('\n'));
    }
    ASSERT_FALSE(window_.empty()) << "the program's window did not appear";
    std::string geometry = x("getwindowgeometry --shell " + window_);
    sscanf(geometry.c_str() + geometry.find("X="), "X=%d", &left_);
    sscanf(geometry.c_str() + geometry.find("Y="), "Y=%d", &top_);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
  }

  // Device pixels to screen coordinates (zoom 1); the pointer also gives the window the keyboard.
  void pointAt(int deviceX, int deviceY) {
    x("mousemove " + std::to_string(left_ + deviceX) + " " + std::to_string(top_ + deviceY));
  }
  void clickAt(int deviceX, int deviceY) {
    pointAt(deviceX, deviceY);
    x("click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  void keys(const std::string& names) {
    x("key --delay 60 " + names);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void type(const std::string& text) {
    x("type --delay 60 '" + text + "'");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

  int waitForExit(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

  std::u16string registryText(LPCWSTR name) {
    device::setRegistryPath(folder_ + "/device/registry.db");
    HKEY key = nullptr;
    WCHAR buffer[256] = {0};
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Drelstan\\kalvora", 0, KEY_ALL_ACCESS, &key) ==
        ERROR_SUCCESS) {
      DWORD size = sizeof buffer - sizeof(WCHAR);
      RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
      RegCloseKey(key);
    }
    return buffer;
  }

  DWORD registryNumber(LPCWSTR name) {
    device::setRegistryPath(folder_ + "/device/registry.db");
    HKEY key = nullptr;
    DWORD value = 0xFFFFFFFF;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Drelstan\\kalvora", 0, KEY_ALL_ACCESS, &key) ==
        ERROR_SUCCESS) {
      DWORD size = sizeof value;
      RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
      RegCloseKey(key);
    }
    return value;
  }

  // A second process (python3's sqlite3) that runs sql on the registry and holds what it took for
  // holdSeconds; returns once it holds it.
  void holdRegistry(const std::string& sql, double holdSeconds) {
    std::string script =
        "import sqlite3, time, sys\n"
        "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
        "cur = db.cursor()\n"
        "for s in sys.argv[2].split(';'):\n"
        "    s.strip() and cur.execute(s).fetchall()\n"
        "open(sys.argv[3], 'w').close()\n"
        "time.sleep(float(sys.argv[4]))\n"
        "db.commit()\n";
    std::string ready = folder_ + "/held";
    std::filesystem::remove(ready);
    std::vector<std::string> args = {
        "python3", "-c", script, folder_ + "/device/registry.db", sql, ready, std::to_string(holdSeconds)};
    std::vector<char*> argv = pointersTo(args);
    ASSERT_EQ(posix_spawnp(&holder_, "python3", nullptr, nullptr, argv.data(), environ), 0);
    for (int i = 0; i < 100 && !std::filesystem::exists(ready); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(ready)) << "the second process did not take the registry";
  }
  void awaitHolder() {
    if (holder_ > 0) waitpid(holder_, nullptr, 0);
    holder_ = -1;
  }
  std::string programErrors() {
    std::ifstream in(folder_ + "/stderr");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string display_, folder_, window_;
  pid_t pid_ = -1;
  pid_t holder_ = -1;
  int left_ = 0, top_ = 0;
};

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
