// Start-up to the first frame: the time from fork to the program's window being mapped on the X
// server, over several runs. Usage: kalvora_startup_to_map RUNS PROGRAM [ARGS...]. Prints the
// median, minimum and maximum in milliseconds. DISPLAY names the X server.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for a top-level window to be mapped; false after ten seconds.
bool waitForMap(::Display* x) {
  auto giveUp = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < giveUp) {
    while (XPending(x)) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type == MapNotify) return true;
    }
    usleep(200);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RUNS PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  int runs = std::max(1, std::atoi(argv[1]));
  ::Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "cannot open the X display\n");
    return 1;
  }
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, True);
  std::vector<double> millis;
  for (int run = 0; run < runs; ++run) {
    auto forked = Clock::now();
    pid_t child = fork();
    if (child == 0) {
      execvp(argv[2], argv + 2);
      _exit(127);
    }
    bool mapped = waitForMap(x);
    auto seen = Clock::now();
    kill(child, SIGKILL);  // the exit of either program is not what is measured
    waitpid(child, nullptr, 0);
    XSync(x, True);  // the unmapping and destruction of this run's window
    if (!mapped) {
      std::fprintf(stderr, "the window of %s was not mapped\n", argv[2]);
      return 1;
    }
    millis.push_back(std::chrono::duration<double, std::milli>(seen - forked).count());
  }
  std::sort(millis.begin(), millis.end());
  std::printf("startup_to_map_ms median=%.1f min=%.1f max=%.1f runs=%d\n", millis[millis.size() / 2],
              millis.front(), millis.back(), runs);
  XCloseDisplay(x);
  return 0;
}
