// The stopwatch on racer records alone: what each press makes of the record, the timers it wants
// and the steps it leaves the racer's page, in their order; the change each press reports, once;
// the display hold; the group commands; and that every press leaves a sane record sane.
#include "stopwatch/state_machine.h"

#include <random>
#include <string>
#include <vector>

#include "tests/stopwatch/race_model.h"

namespace {

using race_model::RaceModel;

// A page step as text: "time 10.00", "kill refresh", "set hold", "best lap", "whole page".
std::string describe(const PageStep& step) {
  const char* items[] = {"time",     "reset display",    "start/stop", "lap/reset",
                         "counter",  "stop-all counter", "last lap",   "last speed",
                         "prev lap", "prev speed",       "best lap",   "best speed",
                         "avg lap",  "avg speed"};
  const char* timer = step.timer == kRefreshTimerSet ? "refresh" : "hold";
  switch (step.kind) {
    case PageStepKind::Item:
      if (step.item == PageItem::RunningTime) {
        std::string text = "time " + std::to_string(step.shownTime / 100) + ".";
        text += std::to_string(step.shownTime % 100 / 10) + std::to_string(step.shownTime % 10);
        return text;
      }
      return items[static_cast<int>(step.item)];
    case PageStepKind::SetTimer:
      return std::string("set ") + timer;
    case PageStepKind::KillTimer:
      return std::string("kill ") + timer;
    case PageStepKind::WholePage:
      return "whole page";
  }
  return "?";
}

// The steps racer's page was left since the last look, which takes them.
std::vector<std::string> takeSteps(int racer) {
  std::vector<std::string> steps;
  for (const PageStep& step : pageStepsOf(racer)) steps.push_back(describe(step));
  clearPageSteps(racer);
  return steps;
}

std::vector<RaceChange> heard;
void hear(const RaceChange& change) {
  heard.push_back(change);
}

class StateMachine : public RaceModel {
 protected:
  void SetUp() override {
    RaceModel::SetUp();
    heard.clear();
    listenToRace(hear);
  }
  void press(Centiseconds at, void (*handler)(RacerRecord&, const RaceSetup&), int racer = 0) {
    clockAt(at);
    handler(racers[racer], setup);
  }
};

// START, LAP after 10 s, STOP after 25 s: two laps of 10 s and 15 s, counted, the page given each
// text in the order it is written, the timers it runs on, and two changes heard per press (the
// click's, then the press's).
TEST_F(StateMachine, APressChangesTheRecordAndLeavesThePageItsStepsInOrder) {
  showRacers(1);
  takeSteps(0);
  press(100, startStopPressed);
  EXPECT_EQ(racers[0].state, Running);
  EXPECT_EQ(racers[0].timersSet, kRefreshTimerSet);
  EXPECT_EQ(takeSteps(0), (std::vector<std::string>{"set refresh", "reset display", "start/stop", "lap/reset",
                                                    "time 0.00"}));
  press(1100, lapResetPressed);
  EXPECT_EQ(racers[0].timersSet, kHoldTimerSet) << "the display holds the lap";
  EXPECT_EQ(takeSteps(0),
            (std::vector<std::string>{"time 10.00", "kill refresh", "set hold", "best lap", "avg lap",
                                      "last lap", "last speed", "best speed", "avg speed", "counter"}));
  press(2600, startStopPressed);
  EXPECT_EQ(takeSteps(0),
            (std::vector<std::string>{"kill refresh", "time 25.00", "kill refresh", "time 25.00", "avg lap",
                                      "last lap", "prev lap", "last speed", "best speed", "avg speed",
                                      "prev speed", "counter", "start/stop", "lap/reset"}));
  const RacerRecord& r = racers[0];
  EXPECT_EQ(lapsOf(0), (std::vector<Centiseconds>{1000, 1500}));
  EXPECT_EQ(r.lapCount, 2);
  EXPECT_EQ(r.state, Stopped);
  EXPECT_EQ(r.elapsed, 2500u);
  EXPECT_EQ(r.bestLap, 1000u);
  EXPECT_EQ(r.avgLap, 1250u);
  EXPECT_DOUBLE_EQ(r.lastLapSpeed, 400 * 0.001 / (1500 * 2.7777777777777775e-06));
  ASSERT_EQ(heard.size(), 6u);
  const RaceEvent events[] = {RaceEvent::Press, RaceEvent::Start, RaceEvent::Press,
                              RaceEvent::Lap,   RaceEvent::Press, RaceEvent::Stop};
  for (size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].event, events[i]) << i;
    EXPECT_EQ(heard[i].racers, i % 2 ? 1u : 0u) << i;
  }
  EXPECT_EQ(heard[3].now, 1100u);
}

// START, STOP after 5 s, START 20 s later, STOP 5 s after: 10 s shown, the pause not counted.
TEST_F(StateMachine, APauseIsNotCounted) {
  showRacers(1);
  press(0, startStopPressed);
  press(500, startStopPressed);
  press(2500, startStopPressed);
  press(3000, startStopPressed);
  EXPECT_EQ(racers[0].elapsed, 1000u);
  EXPECT_EQ(racers[0].pausedTotal, 2000u);
  EXPECT_EQ(lapsOf(0), (std::vector<Centiseconds>{500, 500}));
}

// LAP at 10 s holds the display until the first hold tick at or after 15 s, which gives the running
// time back to the refresh timer; LAP again at 12 s holds it until 17 s.
TEST_F(StateMachine, TheHoldTimerEndsTheHoldFiveSecondsAfterTheLatestLap) {
  showRacers(1);
  press(0, startStopPressed);
  press(1000, lapResetPressed);
  press(1200, lapResetPressed);
  takeSteps(0);
  for (Centiseconds tick : {1300u, 1500u, 1699u}) {
    clockAt(tick);
    racerTimerTick(holdTimerOf(0));
    EXPECT_TRUE(takeSteps(0).empty()) << tick;
  }
  clockAt(1700);
  racerTimerTick(holdTimerOf(0));
  EXPECT_EQ(takeSteps(0), (std::vector<std::string>{"time 17.00", "kill hold", "set refresh"}));
  EXPECT_EQ(racers[0].timersSet, kRefreshTimerSet);
  clockAt(1701);
  racerTimerTick(refreshTimerOf(0));
  EXPECT_EQ(takeSteps(0), std::vector<std::string>{"time 17.01"});
  racerTimerTick(2);  // 3i + 2 is no racer's timer
  EXPECT_TRUE(takeSteps(0).empty());
}

// Start All starts the Ready racers at one reading and resumes the stopped; Stop All stops every
// running one, its counter in two digits; Reset All resets them all, running or not; each is heard
// once, with the racers it changed.
TEST_F(StateMachine, TheGroupCommandsChangeTheirRacersAtOneReading) {
  showRacers(3);
  press(100, startStopPressed, 2);
  press(200, startStopPressed, 2);  // racer 3 stopped, 1 s timed
  heard.clear();
  for (int i = 0; i < 3; ++i) takeSteps(i);
  clockAt(500);
  startAll(setup);
  EXPECT_EQ(racers[0].startTime, racers[1].startTime);
  EXPECT_EQ(racers[2].pausedTotal, 300u);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].event, RaceEvent::StartAll);
  EXPECT_EQ(heard[1].racers, 7u);
  clockAt(800);
  startStopPressed(racers[1], setup);  // racer 2 stopped by its own STOP
  heard.clear();
  takeSteps(0);
  clockAt(1000);
  stopAll(setup);
  EXPECT_EQ(heard.back().racers, 5u) << "racers 1 and 3 were running";
  const std::vector<std::string> stopped = takeSteps(0);
  ASSERT_GE(stopped.size(), 3u);
  EXPECT_EQ(stopped[stopped.size() - 3], "stop-all counter") << "two digits, then the buttons";
  EXPECT_EQ(lapsOf(0), std::vector<Centiseconds>{500});
  EXPECT_EQ(lapsOf(2), (std::vector<Centiseconds>{100, 500}));
  clockAt(1100);
  resetAll(setup);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(racers[i].state, Ready) << i;
    EXPECT_EQ(racers[i].firstLap, nullptr) << i;
    EXPECT_EQ(racers[i].timersSet, 0u) << i;
  }
  EXPECT_EQ(heard.back().event, RaceEvent::ResetAll);
  EXPECT_EQ(heard.back().racers, 7u);
  EXPECT_TRUE(canUndo()) << "a Reset All can be undone";
}

// The hot keys address the racers by their number, and only the racers shown: a racer past them
// (Blank, or one kept from a race on a larger screen) is out of their reach.
TEST_F(StateMachine, HotKeysAddressOnlyTheShownRacers) {
  showRacers(2);
  racers[4].state = Running;  // kept, not shown
  clockAt(100);
  hotKeyCommand(racers[0], kHotKeyStartStop + 2, setup);
  hotKeyCommand(racers[0], kHotKeyStartStop + 5, setup);
  hotKeyCommand(racers[0], kHotKeyLapReset + 5, setup);
  EXPECT_EQ(racers[1].state, Running);
  EXPECT_EQ(racers[4].state, Running);
  EXPECT_EQ(racers[4].lapCount, 0);
  hotKeyCommand(racers[0], kHotKeyStopAll, setup);
  EXPECT_EQ(racers[1].state, Stopped);
  EXPECT_EQ(racers[4].state, Running) << "Stop All stops the shown racers";
}

// A listener hears only the events it asked for; one that stops listening hears nothing more.
TEST_F(StateMachine, AListenerHearsTheEventsItAskedFor) {
  static std::vector<RaceEvent> laps;
  laps.clear();
  listenToRace([](const RaceChange& c) { laps.push_back(c.event); }, raceEventBit(RaceEvent::Lap));
  showRacers(1);
  press(100, startStopPressed);
  press(200, lapResetPressed);
  press(300, lapResetPressed);
  EXPECT_EQ(laps, (std::vector<RaceEvent>{RaceEvent::Lap, RaceEvent::Lap}));
  stopListeningToRace(hear);
  heard.clear();
  press(400, lapResetPressed);
  EXPECT_TRUE(heard.empty());
}

// The record's fields agree with each other and with its lap list, or the check says which does
// not: a table of records spoilt one field each.
TEST_F(StateMachine, TheSanityCheckFindsARecordAtOddsWithItself) {
  showRacers(1);
  press(0, startStopPressed);
  press(1000, lapResetPressed);
  press(1500, lapResetPressed);
  press(2200, startStopPressed);
  ASSERT_TRUE(racerSane(racers[0]));
  const struct Case {
    const char* what;
    void (*spoil)(RacerRecord&);
  } cases[] = {
      {"a stopped racer's time past its stop", [](RacerRecord& r) { r.elapsed += 1; }},
      {"a best lap no lap had", [](RacerRecord& r) { r.bestLap = 400; }},
      {"a total that is not the laps'", [](RacerRecord& r) { r.totalLapTime += 100; }},
      {"fewer laps counted than listed", [](RacerRecord& r) { r.lapCount = 2; }},
      {"a Ready racer with laps", [](RacerRecord& r) { r.state = Ready; }},
      {"a state there is none of", [](RacerRecord& r) { r.state = static_cast<RacerState>(9); }},
  };
  for (const Case& c : cases) {
    RacerRecord spoilt = racers[0];
    c.spoil(spoilt);
    EXPECT_FALSE(racerSane(spoilt)) << c.what;
  }
  racers[0].lapCount = 5;  // a lap node that could not be made is left out of the list
  EXPECT_TRUE(racerSane(racers[0]));
}

// Thousands of presses of every kind at random readings, the timers that are set ticking between them:
// every record stays sane, and its laps add up to its running time when it is stopped.
TEST_F(StateMachine, EveryPressLeavesTheRecordsSane) {
  showRacers(4);
  std::mt19937 random(31);
  Centiseconds now = 0;
  for (int i = 0; i < 4000; ++i) {
    now += random() % 300;
    clockAt(now);
    const int racer = static_cast<int>(random() % 4);
    switch (random() % 8) {
      case 0:
      case 1:
        startStopPressed(racers[racer], setup);
        break;
      case 2:
      case 3:
      case 4:
        lapResetPressed(racers[racer], setup);
        break;
      case 5:  // a timer ticks only while it is set
        if (racers[racer].timersSet & kHoldTimerSet) racerTimerTick(holdTimerOf(racer));
        if (racers[racer].timersSet & kRefreshTimerSet) racerTimerTick(refreshTimerOf(racer));
        break;
      case 6:
        random() % 2 ? startAll(setup) : stopAll(setup);
        break;
      default:
        if (random() % 8 == 0) resetAll(setup);
        break;
    }
    for (int k = 0; k < 4; ++k) {
      const RacerRecord& r = racers[k];
      ASSERT_TRUE(racerSane(r)) << "press " << i << ", racer " << k + 1 << ": state " << r.state
                                << " elapsed " << r.elapsed << " tick " << r.lastTick << " stop "
                                << r.stopTime << " paused " << r.pausedTotal << " start " << r.startTime
                                << " timers " << r.timersSet << " laps " << r.lapCount << " best "
                                << r.bestLap << " total " << r.totalLapTime;
      clearPageSteps(k);
    }
  }
  for (int k = 0; k < 4; ++k) {
    if (racers[k].state != Stopped) continue;
    Centiseconds sum = 0;
    for (Centiseconds lap : lapsOf(k)) sum += lap;
    EXPECT_EQ(sum, racers[k].elapsed) << "racer " << k + 1;
  }
}

}  // namespace
