// The racer records: timer numbering, reset, the running-time display and the lap list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "app/racer_page.h"
#include "app/racer_view.h"
#include "platform/core/input_testing.h"
#include "platform/system/clock.h"
#include "stopwatch/racer.h"
#include "stopwatch/state_machine.h"
#include "tests/support/program_test.h"

// Counts the releases of the nodes a test marks, so a test can see freeLapList release each one.
namespace {
// Addresses under watch. A slot goes back to null once its node is released, and only the first
// trackedCount slots are compared.
void* trackedNodes[8];
int trackedCount = 0;
int releasedTracked = 0;

// Runs inside both replaced operator deletes, so it must not allocate or free: it just scans the
// array.
void noteRelease(void* p) {
  for (int i = 0; i < trackedCount; ++i)
    if (trackedNodes[i] == p) {
      ++releasedTracked;
      // malloc may hand the same address out again, so a slot left filled could count a later,
      // unrelated release as this node's.
      trackedNodes[i] = nullptr;
    }
}
}  // namespace

// While set, allocations that may fail (new (std::nothrow), as for lap nodes) get nothing.
bool refuseNothrowAllocations = false;

// malloc(0) may return null, which would be thrown here as bad_alloc, so a request for 0 bytes
// asks for 1.
void* operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// A null from this form makes the new expression yield null without constructing anything. Plain
// new ignores the flag, so strings and other ordinary allocations still succeed while lap nodes
// are refused.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return refuseNothrowAllocations ? nullptr : std::malloc(size ? size : 1);
}
// The replaced pair matches (malloc and free), which GCC cannot see once it inlines the delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  noteRelease(p);
  std::free(p);
}
// The compiler may pick the sized or the unsized form for a delete expression, so both must report
// the release or a freed node could go uncounted.
void operator delete(void* p, std::size_t) noexcept {
  noteRelease(p);
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

std::u16string textOf(const WCHAR* text) {
  return std::u16string(text);
}

// Blank records as at process start, shown on their pages as the program shows them.
class Racer : public program_testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    for (RacerRecord& r : racers) r = RacerRecord{};
    trackedCount = releasedTracked = 0;
  }
  // Tracking ends after the base teardown, so memory freed between tests is not compared with this
  // test's nodes.
  void TearDown() override {
    ProgramTest::TearDown();
    trackedCount = 0;
  }

  // Links a node at the tail: its prev is the old tail, and firstLap changes only when the list
  // was empty. Nodes past the eighth are linked but not tracked, so a test that counts releases
  // must stay within eight.
  void appendLap(RacerRecord& r, Centiseconds lapTime) {
    LapNode* node = new LapNode{0.0, lapTime, r.lastLapNode, nullptr};
    if (trackedCount < 8) trackedNodes[trackedCount++] = node;
    if (r.lastLapNode)
      r.lastLapNode->next = node;
    else
      r.firstLap = node;
    r.lastLapNode = node;
  }

  // A page with the running-time display, the way the racer page holds it.
  HWND makePage() {
    // Registered afresh for each test: the device forgets its classes between tests.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"RacerTestPanel";
    RegisterClassW(&wc);
    HWND page = CreateWindowExW(0, u"RacerTestPanel", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
    // For a child window the menu argument carries the control id, which is how GetDlgItem and
    // GetDlgItemTextW find the display.
    CreateWindowExW(0, u"RacerTestPanel", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, page,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(kRunningTimeControl)), nullptr, nullptr);
    EXPECT_NE(GetDlgItem(page, kRunningTimeControl), nullptr);
    return page;
  }
  // The display is created with empty text, so an empty result means that nothing has written to
  // it yet.
  std::u16string shownText(HWND page) {
    WCHAR text[64];
    GetDlgItemTextW(page, kRunningTimeControl, text, 64);
    return text;
  }
};

TEST_F(Racer, InitGivesEachRacerItsTwoTimersAndClearsItsPage) {
  HWND stale = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  racers[5].page = stale;
  racers[5].lapMark = 99;
  racers[5].driver[0] = u'A';
  initRacers();
  for (int i = 0; i < kMaxRacers; ++i) {
    // Racer i takes ids 3i+1 and 3i+3: racer 5 has 16 and 18. The number between them, 17 here,
    // belongs to no racer.
    EXPECT_EQ(racers[i].refreshTimerId, static_cast<uint32_t>(3 * i + 1));
    EXPECT_EQ(racers[i].holdTimerId, static_cast<uint32_t>(3 * i + 3));
    EXPECT_EQ(timerOwner[racers[i].refreshTimerId], static_cast<uint32_t>(i));
    EXPECT_EQ(timerOwner[racers[i].holdTimerId], static_cast<uint32_t>(i));
  }
  EXPECT_EQ(racers[5].page, nullptr);
  EXPECT_EQ(racers[5].lapMark, 0u);
  EXPECT_EQ(racers[5].state, Blank);
  // The page, lap mark and state are cleared, but the driver's name survives initRacers.
  EXPECT_EQ(racers[5].driver[0], u'A');
}

// A tick of a racer's refresh timer shows that racer's running time, and only that racer's.
TEST_F(Racer, ATimersTickReachesTheRacerWhoseTimerItIs) {
  initRacers();
  for (int i = 0; i < kMaxRacers; ++i) {
    racers[i].page = makePage();
    racers[i].state = Running;
    racers[i].startTime = 0;
  }
  device::setVirtualClock(1'230'000);  // 123 hundredths of a second
  for (int i = 0; i < kMaxRacers; ++i) {
    refreshTick(racers[i].refreshTimerId);
    // Ticks go out in racer order, so after tick i pages 0 to i show the time and the later ones
    // must still be empty.
    for (int j = 0; j < kMaxRacers; ++j)
      EXPECT_EQ(shownText(racers[j].page), j <= i ? u"0:00:01.23" : u"") << "tick of racer " << i;
  }
}

TEST(TimerOwner, OnlyRefreshAndHoldTimersBelongToARacer) {
  struct Case {
    UINT_PTR id;
    int racer;
  };
  // Covers 0, the unowned middle ids such as 2, 5 and 23, the last owned id 24 (3*7+3), and ids
  // past the end, which must give -1.
  const Case cases[] = {{0, -1}, {1, 0},   {2, -1}, {3, 0},   {4, 1},   {5, -1},   {21, 6},
                        {22, 7}, {23, -1}, {24, 7}, {25, -1}, {26, -1}, {1000, -1}};
  for (const Case& c : cases) EXPECT_EQ(racerOfTimer(c.id), c.racer) << c.id;
}

TEST_F(Racer, ResetStartsAfreshButKeepsListTextsAndHold) {
  RacerRecord& r = racers[2];
  initRacers();
  HWND page = makePage();
  r.page = page;
  appendLap(r, 1200);
  appendLap(r, 1300);
  // Kept to prove that the reset leaves the very same nodes in place; emptying the list is
  // freeLapList's work.
  LapNode* first = r.firstLap;
  LapNode* last = r.lastLapNode;
  lstrcpyW(r.driver, u"Mira");
  lstrcpyW(r.vehicle, u"Kart 7");
  lstrcpyW(r.comments, u"wet");
  r.state = Stopped;
  r.holdActive = 1;
  r.holdStart = 4444;
  r.shownHours = 1, r.shownMinutes = 2, r.shownSeconds = 3, r.shownHundredths = 4;
  // Everything the reset should clear gets a nonzero value first, or the zero checks below would
  // pass even for a field it skipped.
  r.elapsed = r.lastLap = r.prevLap = r.lapMark = r.lapStamp = r.stopTime = r.lastTick = 5;
  r.pausedTotal = r.bestLap = r.avgLap = r.totalLapTime = 6;
  r.lapsTimed = r.lapsSpeeded = r.lapCount = 2;
  r.lastLapSpeed = r.prevLapSpeed = r.bestLapSpeed = r.avgSpeed = r.lapLength = 1.5;
  r.distanceUnit = 3;

  resetRacer(r, 987654);

  EXPECT_EQ(r.startTime, 987654u);
  EXPECT_EQ(r.state, Ready);
  for (Centiseconds v : {r.elapsed, r.lastLap, r.prevLap, r.lapMark, r.lapStamp, r.stopTime, r.lastTick,
                         r.pausedTotal, r.bestLap, r.avgLap, r.totalLapTime})
    EXPECT_EQ(v, 0u);
  EXPECT_EQ(r.lapsTimed, 0);
  EXPECT_EQ(r.lapsSpeeded, 0);
  EXPECT_EQ(r.lapCount, 0);
  for (double v : {r.lastLapSpeed, r.prevLapSpeed, r.bestLapSpeed, r.avgSpeed, r.lapLength})
    EXPECT_EQ(v, 0.0);
  EXPECT_EQ(r.distanceUnit, 0);

  EXPECT_EQ(r.firstLap, first);
  EXPECT_EQ(r.lastLapNode, last);
  EXPECT_EQ(textOf(r.driver), u"Mira");
  EXPECT_EQ(textOf(r.vehicle), u"Kart 7");
  EXPECT_EQ(textOf(r.comments), u"wet");
  EXPECT_EQ(r.holdActive, 1);
  EXPECT_EQ(r.holdStart, 4444u);
  EXPECT_EQ(r.shownHours, 1);
  EXPECT_EQ(r.shownMinutes, 2);
  EXPECT_EQ(r.shownSeconds, 3);
  EXPECT_EQ(r.shownHundredths, 4);
  EXPECT_EQ(r.page, page);
  // Racer 2's ids from initRacers: 3*2+1 and 3*2+3.
  EXPECT_EQ(r.refreshTimerId, 7u);
  EXPECT_EQ(r.holdTimerId, 9u);
  // The screen is its callers' business.
  EXPECT_EQ(shownText(page), u"");
}

TEST_F(Racer, FreeingAnEmptyListLeavesItEmpty) {
  freeLapList(racers[0]);
  EXPECT_EQ(racers[0].firstLap, nullptr);
  EXPECT_EQ(racers[0].lastLapNode, nullptr);
  EXPECT_EQ(releasedTracked, 0);
}

TEST_F(Racer, FreeingAListReleasesEveryNode) {
  RacerRecord& r = racers[1];
  appendLap(r, 100);
  appendLap(r, 200);
  appendLap(r, 300);
  // Guards the count below: three releases prove a full walk only if all three nodes were tracked.
  ASSERT_EQ(trackedCount, 3);
  freeLapList(r);
  EXPECT_EQ(releasedTracked, 3);
  EXPECT_EQ(r.firstLap, nullptr);
  EXPECT_EQ(r.lastLapNode, nullptr);
}

TEST_F(Racer, ShowsTheRunningTimeOnThePage) {
  RacerRecord& r = racers[0];
  HWND page = makePage();
  r.page = page;
  r.startTime = 1000;
  r.pausedTotal = 250;
  // The elapsed time is the reading less startTime and pausedTotal: 367304 = 360000 + 6000 + 1300
  // + 4, which is 1 h, 1 min, 13 s and 4 hundredths. The display pads the hundredths to "04".
  showRunningTime(r, 1000 + 250 + 367304);
  EXPECT_EQ(r.lastTick, 1000u + 250 + 367304);
  EXPECT_EQ(r.elapsed, 367304u);
  EXPECT_EQ(r.shownHours, 1);
  EXPECT_EQ(r.shownMinutes, 1);
  EXPECT_EQ(r.shownSeconds, 13);
  EXPECT_EQ(r.shownHundredths, 4);
  EXPECT_EQ(shownText(page), u"1:01:13.04");
}

TEST_F(Racer, ElapsedTimeWrapsModulo2To32) {
  RacerRecord& r = racers[0];
  r.startTime = 0xFFFFFF00u;
  r.pausedTotal = 0x10;
  // The clock has wrapped past 2^32 - 1: the reading is smaller than startTime + pausedTotal.
  showRunningTime(r, 0x100);
  // startTime + pausedTotal is 0xFFFFFF10, and 0x100 less that is 0x1F0 in unsigned 32-bit
  // arithmetic: 496 hundredths, or 4.96 s.
  EXPECT_EQ(r.elapsed, 0x1F0u);
  EXPECT_EQ(r.shownSeconds, 4);
  EXPECT_EQ(r.shownHundredths, 96);
}

TEST_F(Racer, WithoutAPageTheFieldsAreStillUpdated) {
  RacerRecord& r = racers[3];
  r.startTime = 50;
  // 6001 hundredths is one minute and one hundredth. With a null page there is no text to write,
  // yet the minute change still counts as a key release.
  showRunningTime(r, 50 + 6001);
  EXPECT_EQ(r.elapsed, 6001u);
  EXPECT_EQ(r.shownMinutes, 1);
  EXPECT_EQ(r.shownHundredths, 1);
  EXPECT_EQ(lastShownMinutes, 1);
  EXPECT_EQ(device::keepAwakeCount(), 1);
}

TEST_F(Racer, ANewMinuteInjectsOneKeyRelease) {
  RacerRecord& r = racers[0];
  // All four readings lie in minute 0; 5999 is its last hundredth, and 6000 below is the first of
  // minute 1.
  for (Centiseconds t : {0u, 100u, 3000u, 5999u}) showRunningTime(r, t);
  EXPECT_EQ(device::keepAwakeCount(), 0);
  showRunningTime(r, 6000);
  EXPECT_EQ(device::keepAwakeCount(), 1);
  EXPECT_EQ(lastShownMinutes, 1);
  for (Centiseconds t : {6001u, 9000u, 11999u}) showRunningTime(r, t);
  EXPECT_EQ(device::keepAwakeCount(), 1);
  showRunningTime(r, 12000);
  EXPECT_EQ(device::keepAwakeCount(), 2);
}

// lastShownMinutes is one variable shared by the racers, not a field of the record, so two racers
// in different minutes keep changing it.
TEST_F(Racer, RacersInDifferentMinutesInjectOnEveryAlternation) {
  RacerRecord& a = racers[0];
  RacerRecord& b = racers[1];
  a.startTime = 0;
  b.startTime = 6000;  // one minute behind a
  Centiseconds now = 12000;
  showRunningTime(a, now);  // minute 2
  EXPECT_EQ(device::keepAwakeCount(), 1);
  // The added 0 to 2 hundredths move neither racer into another minute, so each call changes the
  // shared minute only because the other racer was shown before it.
  for (int i = 0; i < 3; ++i) {
    showRunningTime(b, now + i);  // minute 1
    showRunningTime(a, now + i);  // minute 2
  }
  // One from the first display of a, then two in each of three rounds: 1 + 3*2 = 7.
  EXPECT_EQ(device::keepAwakeCount(), 7);
  EXPECT_EQ(lastShownMinutes, 2);
}

}  // namespace
