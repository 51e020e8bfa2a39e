// The end-to-end tests' fixture: the real program in a real X window (the test script starts a
// private Xvfb; a test may start one of its own), driven with real X input through xdotool, and
// read back through its registry, its files and the window's pixels on the X server.
#pragma once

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
#include "platform/system/registry_testing.h"
#include "tests/support/x_pixels.h"
#include "tests/support/x_server.h"

extern char** environ;

namespace kalvora_e2e {

inline std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, p)) out += buffer;
  pclose(p);
  return out;
}

// A null-terminated list of the strings' characters, as exec takes them.
inline std::vector<char*> pointersTo(std::vector<std::string>& strings) {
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
    makeFolder();
  }
  void TearDown() override {
    for (pid_t* pid : {&pid_, &holder_})
      if (*pid > 0) {
        kill(*pid, SIGKILL);
        waitpid(*pid, nullptr, 0);
      }
    ownServer_.stop();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  void makeFolder() {
    char pattern[] = "/tmp/kalvora-e2e-XXXXXX";
    folder_ = mkdtemp(pattern);
    for (const char* sub : {"documents", "device", "home"})
      std::filesystem::create_directories(folder_ + "/" + sub);
  }
  // An X server of the test's own instead of the shared one: Xvfb of this size, bare or under
  // openbox, with sharedMemory false one that shares no memory with its clients, as a server on
  // another machine cannot.
  void useOwnServer(int width, int height, bool windowManager, bool sharedMemory = true) {
    if (run("command -v Xvfb").empty())
      GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    std::string error;
    ASSERT_TRUE(ownServer_.start(
        width, height, windowManager, folder_ + "/home", &error,
        sharedMemory ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "MIT-SHM"}))
        << error;
    display_ = ownServer_.display;
  }

  std::string x(const std::string& args) {
    return run("DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null");
  }

  void start() {
    window_.clear();
    std::vector<std::string> env = {"DISPLAY=" + display_,
                                    "KALVORA_DOCUMENTS_DIR=" + folder_ + "/documents",
                                    "KALVORA_DEVICE_DIR=" + folder_ + "/device",
                                    "SDL_AUDIODRIVER=dummy",
                                    "HOME=" + folder_,
                                    "KALVORA_SCREEN_PROBE=" + probePath()};
    // A stand-in for the desktop's opener records what the help button asks it to open; or fails
    // as the real one does with no browser (status 3); or there is none at all.
    std::filesystem::create_directories(folder_ + "/bin");
    std::string opener = folder_ + "/bin/xdg-open";
    std::filesystem::remove(opener);
    if (opener_ != Opener::None) {
      FILE* f = fopen(opener.c_str(), "w");
      if (opener_ == Opener::Records)
        fprintf(f, "#!/bin/sh\nprintf '%%s' \"$1\" > '%s/opened'\n", folder_.c_str());
      else
        fprintf(f, "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
      fclose(f);
      chmod(opener.c_str(), 0755);
    }
    env.insert(env.end(), extraEnv_.begin(), extraEnv_.end());
    const char* path = getenv("PATH");
    // Without an opener of its own the program finds none: only the test's folder is searched.
    env.push_back(
        "PATH=" + folder_ + "/bin" +
        (opener_ == Opener::None ? std::string() : std::string(":") + (path ? path : "/usr/bin:/bin")));
    std::vector<std::string> args = {"--zoom=" + std::to_string(zoom_), "--screen=" + screen_};
    args.insert(args.end(), options_.begin(), options_.end());
    ASSERT_NO_FATAL_FAILURE(spawnProgram(env, args));
    // The window appears once the device is up and the desktop (a window manager, maybe still
    // starting) has mapped it.
    for (int i = 0; i < 300 && window_.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // openbox just started on a loaded machine was seen to hold a map request until its next
      // event: a property of the root window changed now and then gives it one.
      if (i % 20 == 19)
        run("DISPLAY=" + display_ + " xprop -root -f _KALVORA_NUDGE 32c -set _KALVORA_NUDGE " +
            std::to_string(i) + " 2>/dev/null");
      window_ = x("search --onlyvisible --name '^kalvora$'");
      while (!window_.empty() && (window_.back() == '\n' || window_.back() == ' ')) window_.pop_back();
      if (window_.find('\n') != std::string::npos) window_ = window_.substr(0, window_.find('\n'));
    }
    ASSERT_FALSE(window_.empty()) << "the program's window did not appear within 30 s";
    std::string geometry = x("getwindowgeometry --shell " + window_);
    sscanf(geometry.c_str() + geometry.find("X="), "X=%d", &left_);
    sscanf(geometry.c_str() + geometry.find("Y="), "Y=%d", &top_);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
  }

  // The program with these options and only this environment (and the test's own sanitizer
  // options), its error output kept for programErrors().
  void spawnProgram(std::vector<std::string> env, std::vector<std::string> args) {
    for (const char* name : {"LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* value = getenv(name)) env.push_back(std::string(name) + "=" + value);
    std::vector<char*> envp = pointersTo(env);
    // KALVORA_TEST_PROGRAM runs the tests against another build of the program (an earlier one, say).
    const char* other = getenv("KALVORA_TEST_PROGRAM");
    std::string program = other && *other ? other : KALVORA_PROGRAM;
    args.insert(args.begin(), program);
    std::vector<char*> argv = pointersTo(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (folder_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    ASSERT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // Device pixels to screen coordinates, the middle of the device pixel at any zoom; the pointer
  // also gives the window the keyboard.
  void pointAt(int deviceX, int deviceY) {
    x("mousemove " + std::to_string(left_ + deviceX * zoom_ + zoom_ / 2) + " " +
      std::to_string(top_ + deviceY * zoom_ + zoom_ / 2));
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

  std::string probePath() const { return folder_ + "/probe.png"; }

  // What the X server shows of the window is what the device drew, pixel for pixel. The program
  // is asked (SIGUSR1) for its screen at a moment it has painted and presented everything; it
  // writes it and stops itself, so a running time cannot change between the two pictures. With
  // KALVORA_PICTURES_DIR set, the desktop's picture is also kept there under picture's name.
  void expectShown(const std::string& step, const std::string& picture = "") {
    SCOPED_TRACE("step: " + step);
    ASSERT_GT(pid_, 0) << "the program is not running";
    std::filesystem::remove(probePath());
    ASSERT_EQ(kill(pid_, SIGUSR1), 0);
    bool stopped = false;
    for (int i = 0; i < 400 && !stopped; ++i) {
      int status = 0;
      pid_t got = waitpid(pid_, &status, WNOHANG | WUNTRACED);
      if (got == pid_ && !WIFSTOPPED(status)) {
        pid_ = -1;
        FAIL() << "the program ended instead of answering the probe: " << programErrors();
      }
      stopped = got == pid_;
      if (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(stopped) << "the program did not answer the screen probe within 20 s; where it was:\n"
                         << run("gdb -p " + std::to_string(pid_) +
                                " -batch -ex 'thread apply all bt 25' 2>/dev/null | grep -E '^(#|Thread)'");
    Picture device, desktop;
    std::string error;
    bool drawn = loadPng(probePath(), device);
    bool captured = captureWindow(display_, std::stoul(window_), desktop, &error);
    kill(pid_, SIGCONT);
    ASSERT_TRUE(drawn) << "no screen written to " << probePath();
    ASSERT_TRUE(captured) << error;
    const char* pictures = getenv("KALVORA_PICTURES_DIR");
    if (!picture.empty() && pictures && *pictures) savePng(desktop, std::string(pictures) + "/" + picture);
    EXPECT_EQ(desktop.width, device.width);
    EXPECT_EQ(desktop.height, device.height);
    PictureDifference d = differenceOf(desktop, device);
    if (d.pixels == 0) return;
    std::string name = kept(step);
    savePng(desktop, name + "-desktop.png");
    savePng(device, name + "-device.png");
    ADD_FAILURE() << d.pixels << " of " << long(device.width) * device.height
                  << " pixels on the X server differ from the device's screen, in the box " << d.left << ","
                  << d.top << " to " << d.right << "," << d.bottom
                  << " (window pixels); both pictures: " << name << "-*.png";
  }

  enum class Opener { Records, Fails, None };
  Opener opener_ = Opener::Records;  // the desktop's opener the next start() finds
  int zoom_ = 1;
  std::string screen_ = "640x480";
  std::vector<std::string> extraEnv_;  // "NAME=value" more for the next start()
  std::vector<std::string> options_;   // more options for the next start()
  std::string display_, folder_, window_;
  pid_t pid_ = -1;
  pid_t holder_ = -1;
  int left_ = 0, top_ = 0;
  PrivateXServer ownServer_;

 private:
  // A path for the pictures of a failed step, kept after the test in screen-failures/.
  std::string kept(const std::string& step) {
    std::filesystem::create_directories("screen-failures");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + "-" + step;
    for (char& c : name)
      if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
    return "screen-failures/" + name;
  }
};

}  // namespace kalvora_e2e
