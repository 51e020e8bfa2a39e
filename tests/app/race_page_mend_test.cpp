// Mends in the whole program, against the program itself: a random race is timed through the
// sheet's buttons in virtual time and mended as it goes (lap presses taken back, missed ones added,
// presses given to another racer, mends undone); the test keeps its own list of the presses and
// edits it as each mend says. Afterwards a fresh program is driven through the same buttons with
// the mended list, and every racer must come out the same: its record field for field (clock
// readings taken from each run's own origin), its laps, its timers and its page text for text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/race_mends.h"
#include "app/racer_page.h"
#include "app/shell.h"
#include "platform/core/device_state.h"
#include "platform/core/timer_testing.h"
#include "platform/system/clock.h"
#include "platform/system/journal_testing.h"
#include "res/resource.h"
#include "stopwatch/lap_statistics.h"
#include "stopwatch/race_mend.h"
#include "stopwatch/state_machine.h"
#include "store/settings.h"
#include "store/track_library.h"
#include "tests/app/race_steps.h"

namespace {

using namespace race_steps;

enum class Act { StartStop, Lap, StartAll, StopAll, Reset, ResetAll, Undo };

// One press of the script, in hundredths after the run's origin.
struct Action {
  Centiseconds at;
  Act act;
  int racer;  // the page pressed; the bar's buttons have none
};

std::string text(std::u16string_view in) {
  std::string out;
  for (char16_t c : in) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// ---- the test's own account of the race ----

// What the actions do to one racer: whether each changes it, and which lap each ends.
struct RacerWalk {
  RacerState state = Ready;
  int laps = 0;
  // For the action just walked: whether it changed the racer, and whether it ended a lap.
  bool changed = false;
  bool endedLap = false;
  bool endedByLapPress = false;

  void walk(const Action& a, int racer) {
    changed = endedLap = endedByLapPress = false;
    const bool mine = a.racer == racer || a.act == Act::StartAll || a.act == Act::StopAll;
    if (!mine) return;
    switch (a.act) {
      case Act::StartStop:
        changed = true;
        endedLap = state == Running;
        state = state == Running ? Stopped : Running;
        break;
      case Act::Lap:
        changed = endedLap = endedByLapPress = state == Running;
        break;
      case Act::StartAll:
        changed = state != Running;
        state = Running;
        break;
      case Act::StopAll:
        changed = endedLap = state == Running;
        if (changed) state = Stopped;
        break;
      default:
        break;
    }
    if (endedLap) ++laps;
  }
};

struct LapOf {
  size_t end;    // the action that ends it
  size_t begin;  // the action that begins it
  bool byLapPress;
};

std::vector<LapOf> lapsOf(const std::vector<Action>& actions, int racer) {
  std::vector<LapOf> laps;
  RacerWalk walk;
  size_t lastChange = 0;
  for (size_t i = 0; i < actions.size(); ++i) {
    walk.walk(actions[i], racer);
    if (walk.endedLap) laps.push_back({i, lastChange, walk.endedByLapPress});
    if (walk.changed) lastChange = i;
  }
  return laps;
}

bool runningAt(const std::vector<Action>& actions, int racer, Centiseconds at) {
  RacerWalk walk;
  for (const Action& a : actions) {
    if (a.at > at) break;
    walk.walk(a, racer);
  }
  return walk.state == Running;
}

// After every action at or before its time, as the race model puts a press at a reading.
void insertAction(std::vector<Action>& actions, Action a) {
  auto at = std::upper_bound(actions.begin(), actions.end(), a.at,
                             [](Centiseconds t, const Action& b) { return t < b.at; });
  actions.insert(at, a);
}

// ---- what a racer is ----

std::vector<std::string> listRows(HWND page, int id) {
  std::vector<std::string> rows;
  const auto count = static_cast<int>(SendDlgItemMessageW(page, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR row[64] = {};
    SendDlgItemMessageW(page, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
    rows.push_back(text(row));
  }
  return rows;
}

// Every field of the record, its laps and its page, clock readings from origin (0 stays 0: a
// reading not yet taken).
std::vector<std::string> describe(int index, Centiseconds origin) {
  const RacerRecord& r = racers[index];
  std::vector<std::string> out;
  auto add = [&out](const std::string& name, auto value) {
    out.push_back(name + "=" + std::to_string(value));
  };
  auto reading = [&](const std::string& name, Centiseconds value) { add(name, value ? value - origin : 0u); };
  add("state", static_cast<int>(r.state));
  reading("startTime", r.startTime);
  reading("stopTime", r.stopTime);
  reading("holdStart", r.holdStart);
  reading("lapStamp", r.lapStamp);
  reading("lastTick", r.lastTick);
  add("elapsed", r.elapsed);
  add("pausedTotal", r.pausedTotal);
  add("lastLap", r.lastLap);
  add("prevLap", r.prevLap);
  add("lapMark", r.lapMark);
  add("bestLap", r.bestLap);
  add("avgLap", r.avgLap);
  add("totalLapTime", r.totalLapTime);
  add("shown", r.shownHours * 1000000 + r.shownMinutes * 10000 + r.shownSeconds * 100 + r.shownHundredths);
  add("holdActive", r.holdActive);
  add("lapCount", r.lapCount);
  add("lapsTimed", r.lapsTimed);
  add("lapsSpeeded", r.lapsSpeeded);
  add("lastLapSpeed", r.lastLapSpeed);
  add("prevLapSpeed", r.prevLapSpeed);
  add("bestLapSpeed", r.bestLapSpeed);
  add("avgSpeed", r.avgSpeed);
  add("pageShown", r.pageShown);
  add("lapBegunBy", static_cast<int>(r.lapBegunBy));
  add("timersSet", r.timersSet);
  int lap = 0;
  for (const LapNode* n = r.firstLap; n; n = n->next) {
    const std::string name = "lap " + std::to_string(++lap);
    out.push_back(name + "=" + std::to_string(n->lapTime) + " " + std::to_string(n->speed) + " " +
                  std::to_string(n->pressClock - origin) + " " +
                  std::to_string(static_cast<int>(n->begunBy)) + "-" +
                  std::to_string(static_cast<int>(n->endedBy)));
  }
  for (int id : {kRunningTimeControl, kLapCounterControl, kStartStopButton, kLapResetButton, kBestLapControl,
                 kBestSpeedControl, kAvgLapControl, kAvgSpeedControl})
    out.push_back("control " + std::to_string(id) + "=" + text(program_testing::pageText(index, id)));
  for (int id : {kLastLapList, kPrevLapList}) {
    std::string rows;
    for (const std::string& row : listRows(r.page, id)) rows += "[" + row + "]";
    out.push_back("list " + std::to_string(id) + "=" + rows);
  }
  return out;
}

// The lines of two descriptions that differ, for a failure to show.
std::string differences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::string out;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "-", y = i < b.size() ? b[i] : "-";
    if (x != y) out += "\n  " + x + "  vs  " + y;
  }
  return out;
}

class RaceMend : public program_testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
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
  void TestBody() override {}

  // A run of the program from a whole second on: count racers, then the steps, closed at `close`
  // hundredths. Presses fall in the middle of their hundredth, as the timers do.
  void startRun(int count) {
    origin = static_cast<int64_t>(std::ceil(device::clockMicros() / 1e6)) + 1;
    stepAt(10, [count] {
      HWND edit = GetFocus();
      SetWindowTextW(edit, std::u16string(1, static_cast<char16_t>(u'0' + count)).c_str());
      testing_device::click(GetDlgItem(GetParent(edit), IDOK));
    });
  }
  void stepAt(Centiseconds at, std::function<void()> step, int64_t withinMicros = 5000) {
    ProgramTest::at(static_cast<double>(origin) + at / 100.0 + withinMicros / 1e6, std::move(step));
  }
  // The press at its time; `pressed`, when given, hears of it once it is made.
  void press(const Action& a, std::vector<Action>* pressed = nullptr) {
    stepAt(a.at, [a, pressed] {
      switch (a.act) {
        case Act::StartStop:
          startStop(a.racer);
          break;
        case Act::Lap:
          lapReset(a.racer);
          break;
        case Act::StartAll:
          program_testing::clickBarButton(kCmdStartAll);
          break;
        case Act::StopAll:
          program_testing::clickBarButton(kCmdStopAll);
          break;
        case Act::Reset:
          lapReset(a.racer);
          break;
        case Act::ResetAll:
          program_testing::clickBarButton(kCmdResetAll);
          break;
        case Act::Undo:
          EXPECT_TRUE(undoLastChange(currentRaceSetup()).changed);
          break;
      }
      if (pressed) insertAction(*pressed, a);
    });
  }
  // The run's clock reading at its origin.
  Centiseconds originClock() const { return static_cast<Centiseconds>(origin * 100); }
  void finishRun(Centiseconds close) {
    stepAt(close, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
    runProgram();
    // The next run starts as at power-on, with the clock going on and no journal to take back.
    program_testing::resetProgram();
    device::resetDeviceState();
    useScreen(SIZE{640, 480});
    InitCommonControls();
    device::setJournalPath(folder() + "/journal-" + std::to_string(origin) + ".db");
  }
  // Every racer and the running timers, described at `at` (a quarter of a hundredth after the
  // timers' ticks).
  void describeAt(Centiseconds at, int count, std::vector<std::vector<std::string>>& into) {
    stepAt(
        at,
        [this, count, &into] {
          into.clear();
          for (int i = 0; i < count; ++i) into.push_back(describe(i, originClock()));
          into.push_back({"timers=" + std::to_string(device::runningTimerCount())});
        },
        7500);
  }

  int64_t origin = 0;  // whole seconds of virtual time
};

// The script: presses from a racer's state, gaps short and long (the hold ends 5 s after a lap).
std::vector<Action> drawRace(std::mt19937& draw, int count, int presses) {
  std::vector<Action> actions;
  std::vector<RacerState> states(static_cast<size_t>(count), Ready);
  Centiseconds at = 100;
  auto pick = [&draw](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
  for (int k = 0; k < presses; ++k) {
    const int kind = pick(10);
    at += kind < 6 ? 5 + pick(300) : kind < 9 ? 300 + pick(500) : 800 + pick(2500);
    const int racer = pick(count);
    Action a{at, Act::StartStop, racer};
    const int choice = pick(20);
    if (states[racer] == Running)
      a.act = choice < 15 ? Act::Lap : choice < 19 ? Act::StartStop : Act::StopAll;
    else
      a.act = choice < 17 ? Act::StartStop : Act::StartAll;
    actions.push_back(a);
    RacerWalk walks[kMaxRacers];
    for (int i = 0; i < count; ++i) {
      walks[i].state = states[i];
      walks[i].walk(a, i);
      states[i] = walks[i].state;
    }
  }
  return actions;
}

// A mend the test can make of its actions, and the inverse it keeps for an undo.
struct Mend {
  enum Kind { TakeBack, Split, Give, Undo } kind;
  int racer = 0, lap = 0, to = 0;
  Centiseconds into = 0;
};
struct Inverse {
  Mend::Kind kind;
  Action action;  // TakeBack: the removed press; Split: the added one; Give: the press as given
  int from = 0;
};

// A random mend that the race allows now, or false.
bool drawMend(std::mt19937& draw, const std::vector<Action>& actions, int count, bool canUndo, Mend& mend) {
  auto pick = [&draw](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int kind = pick(canUndo ? 4 : 3);
    if (kind == Mend::Undo) {
      mend.kind = Mend::Undo;
      return true;
    }
    const int racer = pick(count);
    const std::vector<LapOf> laps = lapsOf(actions, racer);
    if (laps.empty()) continue;
    const int lap = pick(static_cast<int>(laps.size()));
    const LapOf& chosen = laps[static_cast<size_t>(lap)];
    mend = Mend{static_cast<Mend::Kind>(kind), racer, lap + 1, 0, 0};
    if (kind == Mend::Split) {
      const Centiseconds length = actions[chosen.end].at - actions[chosen.begin].at;
      if (length < 2) continue;
      mend.into = 1 + static_cast<Centiseconds>(draw() % (length - 1));
      return true;
    }
    if (!chosen.byLapPress) continue;
    if (kind == Mend::TakeBack) return true;
    const int to = pick(count);
    if (to != racer && runningAt(actions, to, actions[chosen.end].at)) {
      mend.to = to;
      return true;
    }
  }
  return false;
}

// The mend on the test's actions, as the race model is to make it on the program's racers.
void applyMend(std::vector<Action>& actions, const Mend& mend, std::vector<Inverse>& undo) {
  if (mend.kind == Mend::Undo) {
    const Inverse inverse = undo.back();
    undo.pop_back();
    auto same = [&inverse](const Action& a) {
      return a.at == inverse.action.at && a.act == Act::Lap && a.racer == inverse.action.racer;
    };
    if (inverse.kind == Mend::TakeBack) {
      insertAction(actions, inverse.action);
    } else {
      auto found = std::find_if(actions.begin(), actions.end(), same);
      ASSERT_NE(found, actions.end());
      actions.erase(found);
      if (inverse.kind == Mend::Give)
        insertAction(actions, Action{inverse.action.at, Act::Lap, inverse.from});
    }
    return;
  }
  const LapOf lap = lapsOf(actions, mend.racer)[static_cast<size_t>(mend.lap - 1)];
  const Action ended = actions[lap.end];
  switch (mend.kind) {
    case Mend::TakeBack:
      actions.erase(actions.begin() + static_cast<ptrdiff_t>(lap.end));
      undo.push_back({Mend::TakeBack, ended, mend.racer});
      break;
    case Mend::Split: {
      const Action added{actions[lap.begin].at + mend.into, Act::Lap, mend.racer};
      insertAction(actions, added);
      undo.push_back({Mend::Split, added, mend.racer});
      break;
    }
    case Mend::Give: {
      actions.erase(actions.begin() + static_cast<ptrdiff_t>(lap.end));
      const Action given{ended.at, Act::Lap, mend.to};
      insertAction(actions, given);
      undo.push_back({Mend::Give, given, mend.racer});
      break;
    }
    case Mend::Undo:
      break;
  }
}

MendResult makeMend(const Mend& mend) {
  switch (mend.kind) {
    case Mend::TakeBack:
      return takeBackLapPress(currentRaceSetup(), mend.racer, mend.lap);
    case Mend::Split:
      return splitLap(currentRaceSetup(), mend.racer, mend.lap, mend.into);
    case Mend::Give:
      return giveLapPress(currentRaceSetup(), mend.racer, mend.lap, mend.to);
    default:
      return undoLastChange(currentRaceSetup());
  }
}

std::string describeMend(const Mend& m) {
  const char* names[] = {"take back", "split", "give", "undo"};
  return std::string(names[m.kind]) + " racer " + std::to_string(m.racer + 1) + " lap " +
         std::to_string(m.lap) + " into " + std::to_string(m.into) + " to " + std::to_string(m.to + 1);
}

TEST_F(RaceMend, AMendedRaceIsTheRaceOfItsMendedPresses) {
  struct Case {
    unsigned seed;
    int racers;
    int presses;
  } cases[] = {{1, 1, 200}, {2, 2, 250}, {3, 3, 300}, {4, 5, 300}, {5, 8, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", " + std::to_string(c.racers) + " racers");
    std::mt19937 draw(c.seed);
    const std::vector<Action> planned = drawRace(draw, c.racers, c.presses);
    // The program's actions as they come, and the test's account of them, mended as it goes.
    std::vector<Action> actions;
    std::vector<Inverse> undo;
    int mends = 0;
    startRun(c.racers);
    for (size_t k = 0; k < planned.size(); ++k) {
      const Action a = planned[k];
      press(a, &actions);
      // Between this press and the next, now and then, a mend of what has been pressed so far.
      const Centiseconds next = k + 1 < planned.size() ? planned[k + 1].at : a.at + 1000;
      if (next - a.at < 4 || draw() % 8) continue;
      stepAt(a.at + (next - a.at) / 2, [&] {
        Mend mend;
        if (!drawMend(draw, actions, c.racers, !undo.empty(), mend)) return;
        const MendResult result = makeMend(mend);
        EXPECT_TRUE(result.changed) << describeMend(mend) << ": " << text(mendSentence(result));
        if (!result.changed) return;
        EXPECT_FALSE(mendSentence(result).empty());
        applyMend(actions, mend, undo);
        ++mends;
      });
    }
    const Centiseconds end = planned.back().at + 1000;
    std::vector<std::vector<std::string>> mended, fresh;
    describeAt(end, c.racers, mended);
    finishRun(end + 10);
    EXPECT_GT(mends, 3);

    startRun(c.racers);
    for (const Action& a : actions) press(a);
    describeAt(end, c.racers, fresh);
    finishRun(end + 10);
    ASSERT_EQ(mended.size(), fresh.size());
    for (size_t i = 0; i < mended.size(); ++i)
      EXPECT_EQ(mended[i], fresh[i]) << "racer " << i + 1 << differences(mended[i], fresh[i]);
  }
}

// A reset undone: the racers come back as if it had never been pressed, those that ran still
// running with the time since, their timers and display as the race without it has them.
TEST_F(RaceMend, AnUndoneResetIsTheRaceWithoutIt) {
  struct Case {
    const char* what;
    std::vector<Action> race;
    std::vector<Action> resetAndUndo;
  } cases[] = {
      {"Reset All of two running racers, one in its hold, and a stopped one",
       {{100, Act::StartStop, 0},
        {200, Act::StartStop, 1},
        {300, Act::StartStop, 2},
        {1100, Act::Lap, 0},
        {1400, Act::Lap, 1},
        {2000, Act::StartStop, 2},
        {2700, Act::Lap, 0}},
       {{3000, Act::ResetAll, -1}, {3700, Act::Undo, -1}}},
      {"RESET of a stopped racer while another runs",
       {{100, Act::StartStop, 0}, {200, Act::StartStop, 1}, {1100, Act::Lap, 1}, {2000, Act::StartStop, 1}},
       {{2500, Act::Reset, 1}, {2800, Act::Undo, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<std::string>> undone, fresh;
    startRun(3);
    for (const Action& a : c.race) press(a);
    for (const Action& a : c.resetAndUndo) press(a);
    describeAt(4500, 3, undone);
    finishRun(4600);
    startRun(3);
    for (const Action& a : c.race) press(a);
    describeAt(4500, 3, fresh);
    finishRun(4600);
    ASSERT_EQ(undone.size(), 4u);
    for (size_t i = 0; i < undone.size(); ++i)
      EXPECT_EQ(undone[i], fresh[i]) << "racer " << i + 1 << differences(undone[i], fresh[i]);
  }
}

// What a mend may not do is refused with a sentence that says why, and the race stays as it was.
TEST_F(RaceMend, AMendThatCannotBeMadeChangesNothingAndSaysWhy) {
  // Racer 1: laps of 10 s and 10 s, then stopped. Racer 2: runs from 5 s to 8 s and from 15 s on.
  // Racer 3: never started. Racer 4: ran, was reset at 25 s.
  const std::vector<Action> race = {
      {100, Act::StartStop, 0},  {300, Act::StartStop, 3},  {500, Act::StartStop, 1},
      {800, Act::StartStop, 1},  {1100, Act::Lap, 0},       {1500, Act::StartStop, 1},
      {2100, Act::StartStop, 0}, {2200, Act::StartStop, 3}, {2500, Act::Reset, 3}};
  struct Case {
    const char* what;
    std::function<MendResult()> mend;
    std::u16string note;
  } cases[] = {
      {"the last lap of a stopped racer", [] { return takeBackLapPress(currentRaceSetup(), 0, 0); },
       u"Racer 1: lap 2 ends at a stop, not at a lap press: nothing was changed."},
      {"a lap there is not", [] { return takeBackLapPress(currentRaceSetup(), 0, 3); },
       u"Racer 1 has no lap 3: nothing was changed."},
      {"a racer without laps", [] { return takeBackLapPress(currentRaceSetup(), 2, 0); },
       u"Racer 3 has no lap: nothing was changed."},
      {"a split at the lap's start", [] { return splitLap(currentRaceSetup(), 0, 1, 0); },
       u"The missed press must lie inside lap 1, from 00:00.01 to 00:09.99: nothing was changed."},
      {"a split at the lap's end", [] { return splitLap(currentRaceSetup(), 0, 1, 1000); },
       u"The missed press must lie inside lap 1, from 00:00.01 to 00:09.99: nothing was changed."},
      {"a split past it", [] { return splitLap(currentRaceSetup(), 0, 2, 5000); },
       u"The missed press must lie inside lap 2, from 00:00.01 to 00:09.99: nothing was changed."},
      {"a press given to a racer stopped then", [] { return giveLapPress(currentRaceSetup(), 0, 1, 1); },
       u"Racer 2 was not running when lap 1 of Racer 1 was pressed: nothing was changed."},
      {"a press given to a racer never started", [] { return giveLapPress(currentRaceSetup(), 0, 1, 2); },
       u"Racer 3 was not running when lap 1 of Racer 1 was pressed: nothing was changed."},
      {"a press given to a racer reset since", [] { return giveLapPress(currentRaceSetup(), 0, 1, 3); },
       u"Racer 4 was not running when lap 1 of Racer 1 was pressed: nothing was changed."},
      {"a stop given away", [] { return giveLapPress(currentRaceSetup(), 0, 2, 1); },
       u"Racer 1: lap 2 ends at a stop, not at a lap press: nothing was changed."},
      {"a racer not shown", [] { return takeBackLapPress(currentRaceSetup(), 6, 0); },
       u"There is no racer 7."},
  };
  startRun(4);
  for (const Action& a : race) press(a);
  stepAt(2600, [&] {
    // The reset of racer 4 is the one step there is to undo; a refusal leaves it.
    ASSERT_TRUE(canUndo());
    std::vector<std::vector<std::string>> before;
    for (int i = 0; i < 4; ++i) before.push_back(describe(i, 0));
    for (const Case& c : cases) {
      const MendResult result = c.mend();
      EXPECT_FALSE(result.changed) << c.what;
      EXPECT_EQ(text(mendSentence(result)), text(c.note)) << c.what;
      for (int i = 0; i < 4; ++i) EXPECT_EQ(describe(i, 0), before[static_cast<size_t>(i)]) << c.what;
    }
    EXPECT_EQ(undoSteps().size(), 1u);
  });
  // Racer 4 is started again: its reset cannot be undone any more.
  stepAt(2610, [] { startStop(3); });
  stepAt(2620, [] {
    const MendResult undo = undoLastChange(currentRaceSetup());
    EXPECT_FALSE(undo.changed);
    EXPECT_EQ(text(mendSentence(undo)), "Racer 4 was started again after the reset: it cannot be undone.");
    EXPECT_TRUE(canUndo());
  });
  finishRun(2700);
}

}  // namespace
