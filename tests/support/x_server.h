// A private X server for a test: Xvfb of a chosen size, bare or with the openbox window manager,
// so tests of what the desktop shows can run side by side and at any zoom.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/x_pixels.h"

extern char** environ;

namespace kalvora_e2e {

// Whether program is a file that can be run somewhere on PATH.
inline bool onPath(const std::string& program) {
  const char* path = getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (size_t start = 0, end; start <= folders.size(); start = end + 1) {
    end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// An X display number that no server holds: no socket, lock file or abstract socket. Far above
// the numbers Xvfb -displayfd and scripts/test.sh take. Empty when none is free.
inline std::string freeDisplay() {
  std::ifstream in("/proc/net/unix");
  const std::string sockets(std::istreambuf_iterator<char>(in), {});
  for (int n = 700; n < 1000; ++n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (access(socket.c_str(), F_OK) == 0 ||
        access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0)
      continue;
    if (sockets.find("@" + socket + "\n") == std::string::npos) return ":" + std::to_string(n);
  }
  return "";
}

class PrivateXServer {
 public:
  PrivateXServer() = default;
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  ~PrivateXServer() { stop(); }

  // Starts the server (and the window manager) with the options added to Xvfb's own; false with
  // error set when either does not come up.
  bool start(int width, int height, bool withWindowManager, const std::string& home, std::string* error,
             const std::vector<std::string>& options = {}) {
    int ready[2];
    if (pipe(ready) != 0) return fail(error, "no pipe for the X server");
    std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {
        "Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", size, "-nolisten", "tcp", "-noreset"};
    args.insert(args.end(), options.begin(), options.end());
    bool spawned = spawn(args, environ, &server_);
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    // Xvfb writes its display number and a newline once it takes connections.
    while (spawned && number.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
      char buffer[16];
      ssize_t got = read(ready[0], buffer, sizeof buffer);
      if (got <= 0) break;
      number.append(buffer, size_t(got));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) return fail(error, "Xvfb did not start (is it installed?)");
    display = ":" + number.substr(0, number.find('\n'));
    if (!withWindowManager) return true;
    std::vector<std::string> env = {"DISPLAY=" + display, "HOME=" + home};
    if (const char* path = getenv("PATH")) env.push_back(std::string("PATH=") + path);
    std::vector<char*> envp = pointers(env);
    if (!spawn({"openbox", "--sm-disable"}, envp.data(), &windowManager_))
      return fail(error, "openbox could not be started (is it installed?)");
    for (int i = 0; i < 100 && !windowManagerRuns(display); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return windowManagerRuns(display) || fail(error, "openbox did not take the screen");
  }

  void stop() {
    for (pid_t* pid : {&windowManager_, &server_})
      if (*pid > 0) {
        kill(*pid, SIGTERM);
        waitpid(*pid, nullptr, 0);
        *pid = -1;
      }
  }

  std::string display;  // ":N" once started

 private:
  static bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
  }
  static std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  }
  // Started with its output silenced: both tell of every font and extension they load.
  static bool spawn(std::vector<std::string> args, char** envp, pid_t* pid) {
    std::vector<char*> argv = pointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    bool ok = posix_spawnp(pid, argv[0], &actions, nullptr, argv.data(), envp) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ok;
  }

  pid_t server_ = -1;
  pid_t windowManager_ = -1;
};

}  // namespace kalvora_e2e
