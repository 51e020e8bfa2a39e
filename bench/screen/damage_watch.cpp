// Whether every hundredth a program shows reaches the screen, seen from the X server: a Damage
// object on the program's window reports each drawing the server does into it, and this records
// when each batch of damage arrives (CLOCK_MONOTONIC) over a number of seconds. Damage that arrives
// in one read, or within --join-ms (default 1, at most 9) of the batch's first event, is one
// update: the program presents once per frame, in one or several rectangles. It prints the
// updates, the updates per second, the median, 99th percentile and longest interval between
// updates, and how many intervals were at least --skip-ms (15 ms: a hundredth that was never on
// the screen) with their share of all intervals.
//
// Usage: kalvora_damage_watch [--name=NAME | --window=ID] [--seconds=N]
//          [--rect=X,Y,W,H | --rect=most-seen] [--level=raw|nonempty] [--join-ms=MS] [--skip-ms=MS]
//          [--boxes] [--trace=FILE]
// The window is the first viewable one whose WM_CLASS (instance or class) or title is NAME
// (default "kalvora"), waited for up to ten seconds, or the window ID. --rect counts only the
// updates that touch that rectangle of the window (window pixels); "most-seen" takes the bounding
// box updates had most often (with a running time shown, the running time's changing digits).
// --level picks how the server reports: every rectangle drawn (raw, the default), or once each
// time the damage stops being empty, its rectangles then fetched. --boxes prints the most frequent
// bounding boxes on stderr; --trace writes every update to FILE, one a line: its arrival in ms from
// the start, its rectangles' bounding box, how many rectangles it had. DISPLAY names the X server.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool touches(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  Box joined(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    int left = std::min(x, o.x), top = std::min(y, o.y);
    return {left, top, std::max(x + w, o.x + o.w) - left, std::max(y + h, o.y + o.h) - top};
  }
  bool operator<(const Box& o) const { return std::tie(x, y, w, h) < std::tie(o.x, o.y, o.w, o.h); }
};

struct Update {
  double ms = 0;  // arrival of the batch's first event
  std::vector<Box> boxes;
  Box bounds() const {
    Box all;
    for (const Box& b : boxes) all = all.joined(b);
    return all;
  }
};

double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

bool windowGone = false;

int onXError(::Display*, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable) windowGone = true;
  return 0;
}

bool named(::Display* x, Window w, const std::string& name) {
  XClassHint hint{};
  bool match = false;
  if (XGetClassHint(x, w, &hint)) {
    match = (hint.res_name && name == hint.res_name) || (hint.res_class && name == hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  char* title = nullptr;
  if (!match && XFetchName(x, w, &title) && title) match = name == title;
  XFree(title);
  if (!match) return false;
  XWindowAttributes a{};
  return XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable;
}

// The first viewable window under top, depth first, that bears the name; 0 when none.
Window findNamed(::Display* x, Window top, const std::string& name) {
  if (named(x, top, name)) return top;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, top, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = findNamed(x, children[i], name);
  XFree(children);
  return found;
}

double percentile(const std::vector<double>& sorted, double share) {
  if (sorted.empty()) return 0;
  size_t rank = size_t(std::ceil(share * double(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

double median(const std::vector<double>& sorted) {
  if (sorted.empty()) return 0;
  size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = "kalvora", rect, level = "raw";
  Window window = 0;
  double seconds = 10, joinMs = 1, skipMs = 15;
  bool printBoxes = false;
  std::string trace;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* v = nullptr;
    auto given = [&](const char* key) {
      size_t n = std::strlen(key);
      if (std::strncmp(arg, key, n)) return false;
      v = arg + n;
      return true;
    };
    if (given("--name=")) {
      name = v;
    } else if (given("--window=")) {
      window = Window(std::strtoul(v, nullptr, 0));
    } else if (given("--seconds=")) {
      seconds = std::max(0.1, std::atof(v));
    } else if (given("--rect=")) {
      rect = v;
    } else if (given("--level=")) {
      level = v;
    } else if (given("--join-ms=")) {
      joinMs = std::clamp(std::atof(v), 0.0, 9.0);
    } else if (given("--skip-ms=")) {
      skipMs = std::atof(v);
    } else if (given("--trace=")) {
      trace = v;
    } else if (!std::strcmp(arg, "--boxes")) {
      printBoxes = true;
    } else {
      std::fprintf(stderr, "damage_watch: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  Box area;
  bool mostSeen = rect == "most-seen";
  if (!rect.empty() && !mostSeen &&
      (std::sscanf(rect.c_str(), "%d,%d,%d,%d", &area.x, &area.y, &area.w, &area.h) != 4 || area.empty())) {
    std::fprintf(stderr, "damage_watch: --rect wants X,Y,W,H or most-seen\n");
    return 2;
  }
  if (level != "raw" && level != "nonempty") {
    std::fprintf(stderr, "damage_watch: --level wants raw or nonempty\n");
    return 2;
  }

  ::Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "damage_watch: cannot open the X display\n");
    return 1;
  }
  int damageEvent = 0, damageError = 0, fixesEvent = 0, fixesError = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(x, &damageEvent, &damageError) || !XDamageQueryVersion(x, &major, &minor) ||
      !XFixesQueryExtension(x, &fixesEvent, &fixesError) || !XFixesQueryVersion(x, &major, &minor)) {
    std::fprintf(stderr, "damage_watch: the X server has no DAMAGE or XFIXES extension\n");
    return 1;
  }
  XSetErrorHandler(onXError);
  for (double giveUp = nowMs() + 10000; !window && nowMs() < giveUp;) {
    window = findNamed(x, DefaultRootWindow(x), name);
    if (!window) {
      timespec pause{0, 100'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  if (!window) {
    std::fprintf(stderr, "damage_watch: no viewable window named %s\n", name.c_str());
    return 1;
  }
  XSelectInput(x, window, StructureNotifyMask);
  Damage damage =
      XDamageCreate(x, window, level == "raw" ? XDamageReportRawRectangles : XDamageReportNonEmpty);
  XserverRegion parts = XFixesCreateRegion(x, nullptr, 0);
  // The server reports the whole window as damaged when the Damage object is made: not an update.
  XSync(x, True);
  XDamageSubtract(x, damage, None, None);
  if (windowGone) {
    std::fprintf(stderr, "damage_watch: the window 0x%lx is gone\n", window);
    return 1;
  }

  std::vector<Update> updates;
  pollfd connection{ConnectionNumber(x), POLLIN, 0};
  // Takes every event already read or readable now into the update; true when one was damage.
  auto drain = [&](Update& update) {
    bool damaged = false;
    while (XEventsQueued(x, QueuedAfterReading) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type == damageEvent + XDamageNotify) {
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (level == "raw")
          update.boxes.push_back({notify.area.x, notify.area.y, notify.area.width, notify.area.height});
        damaged = true;
      } else if (event.type == DestroyNotify) {
        windowGone = true;
      }
    }
    return damaged;
  };
  const double start = nowMs(), end = start + seconds * 1000;
  for (double now = start; now < end && !windowGone; now = nowMs()) {
    if (XEventsQueued(x, QueuedAlready) == 0 && poll(&connection, 1, std::max(1, int(end - now))) <= 0)
      continue;
    Update update{nowMs(), {}};
    if (!drain(update)) continue;
    // What arrives within --join-ms of the first event still belongs to the same present.
    for (double left = joinMs; left > 0; left = joinMs - (nowMs() - update.ms)) {
      if (XEventsQueued(x, QueuedAfterReading) == 0) {
        timespec rest{0, long(left * 1e6)};
        if (ppoll(&connection, 1, &rest, nullptr) <= 0) break;
      }
      drain(update);
    }
    if (level == "raw") {
      XDamageSubtract(x, damage, None, None);  // keeps the server's record of the damage empty
      XFlush(x);
    } else {
      XDamageSubtract(x, damage, None, parts);
      int count = 0;
      XRectangle* rects = XFixesFetchRegion(x, parts, &count);
      for (int i = 0; i < count; ++i)
        update.boxes.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
      XFree(rects);
    }
    updates.push_back(std::move(update));
  }
  const double measured = std::min(nowMs(), end) - start;

  std::map<Box, long> seen;
  for (const Update& u : updates) ++seen[u.bounds()];
  std::vector<std::pair<long, Box>> often;
  for (const auto& [box, times] : seen) often.push_back({times, box});
  std::sort(often.begin(), often.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (printBoxes) {
    for (size_t i = 0; i < often.size() && i < 8; ++i) {
      const Box& b = often[i].second;
      std::fprintf(stderr, "box=%d,%d,%d,%d seen=%ld\n", b.x, b.y, b.w, b.h, often[i].first);
    }
  }
  if (mostSeen && !often.empty()) area = often.front().second;
  if (FILE* out = trace.empty() ? nullptr : std::fopen(trace.c_str(), "w")) {
    for (const Update& u : updates) {
      Box b = u.bounds();
      std::fprintf(out, "%.3f %d,%d,%d,%d %zu\n", u.ms - start, b.x, b.y, b.w, b.h, u.boxes.size());
    }
    std::fclose(out);
  }

  std::vector<double> intervals;
  long counted = 0;
  double last = 0;
  for (const Update& u : updates) {
    if (!area.empty() &&
        std::none_of(u.boxes.begin(), u.boxes.end(), [&](const Box& b) { return b.touches(area); }))
      continue;
    if (counted++) intervals.push_back(u.ms - last);
    last = u.ms;
  }
  std::sort(intervals.begin(), intervals.end());
  long skipped = std::count_if(intervals.begin(), intervals.end(), [&](double ms) { return ms >= skipMs; });
  char areaText[64] = "window";
  if (!area.empty()) std::snprintf(areaText, sizeof areaText, "%d,%d,%d,%d", area.x, area.y, area.w, area.h);
  std::printf(
      "updates=%ld updates_per_second=%.1f median_ms=%.2f p99_ms=%.2f max_ms=%.2f skipped=%ld "
      "skipped_percent=%.2f area=%s%s\n",
      counted, counted * 1000.0 / measured, median(intervals), percentile(intervals, 0.99),
      intervals.empty() ? 0.0 : intervals.back(), skipped,
      intervals.empty() ? 0.0 : 100.0 * double(skipped) / double(intervals.size()), areaText,
      windowGone ? " window_gone=1" : "");
  XDamageDestroy(x, damage);
  XFixesDestroyRegion(x, parts);
  XCloseDisplay(x);
  return windowGone && updates.empty() ? 1 : 0;
}
