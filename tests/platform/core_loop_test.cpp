// The message loop, timers, posted messages and modal dialogs, driven in virtual time.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/dialog_testing.h"
#include "platform/resource_script.h"
#include "platform/system/clock.h"
#include "platform/system/loop_wait.h"
#include "tests/support/device_test.h"

using testing_device::DeviceTest;

namespace {

struct Received {
  UINT message;
  WPARAM wParam;
};
std::vector<Received> received;
int timerTicks = 0;

LRESULT recorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) ++timerTicks;
  if (msg >= WM_USER || msg == WM_TIMER || msg == WM_CHAR || msg == WM_KEYDOWN)
    received.push_back({msg, wParam});
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class LoopTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    received.clear();
    timerTicks = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = recorderProc;
    wc.lpszClassName = u"recorder";
    ASSERT_NE(RegisterClassW(&wc), 0);
    window = CreateWindowExW(0, u"recorder", u"", WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
  }
  HWND window = nullptr;
};

TEST_F(LoopTest, TenMillisecondTimerTicksExactlyHundredTimesInOneVirtualSecond) {
  SetTimer(window, 7, 10, nullptr);
  // Ticks at 10, 20, ... 1000 ms; input at the same instant as a tick comes first, so stop just after.
  screen().at(ms(1000) + 1, [&] { KillTimer(window, 7); });
  runLoop();
  EXPECT_EQ(timerTicks, 100);
  EXPECT_EQ(device::clockMicros(), ms(1000) + 1);
}

// Timers of one period started a few milliseconds apart tick in step, so the loop wakes once for
// all of them, and each still ticks once a period. A long timer's first tick moves 5 ms at most.
std::vector<std::pair<WPARAM, int64_t>> timedTicks;
LRESULT timedTickProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) timedTicks.emplace_back(wParam, device::clockMicros());
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A window whose timers' ticks go to timedTicks with their times.
HWND makeTimedTicksWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = timedTickProc;
  wc.lpszClassName = u"timed ticks";
  if (!RegisterClassW(&wc)) return nullptr;
  return CreateWindowExW(0, u"timed ticks", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(LoopTest, TimersOfOnePeriodTickInStep) {
  HWND timed = makeTimedTicksWindow();
  ASSERT_NE(timed, nullptr);
  struct Case {
    UINT periodMs;
    int64_t secondStartsAt;   // microseconds after the first timer started
    int64_t secondFirstTick;  // microseconds after the first timer started
  } cases[] = {
      {10, 3000, 10000},      // takes the first timer's tick at 10 ms, not its own at 13
      {10, 7000, 20000},      // the tick in step nearest its own: 20 ms, not 17
      {500, 3000, 500000},    // 3 ms early is near enough
      {500, 7000, 510000},    // 7 ms is too far: its own, as the hundredth after 507 ms begins
      {500, 200000, 700000},  // nothing of the other is near
  };
  for (const Case& c : cases) {
    // Each starts as a hundredth begins, where a timer of whole hundredths keeps its own period.
    const int64_t start = (device::clockMicros() / 10000 + 1) * 10000;
    device::setVirtualClock(start);
    SetTimer(timed, 1, c.periodMs, nullptr);
    screen().at(start + c.secondStartsAt, [&] { SetTimer(timed, 2, c.periodMs, nullptr); });
    const int64_t end = start + c.secondFirstTick + 3 * c.periodMs * 1000 + 1;
    screen().at(end, [&] {
      KillTimer(timed, 1);
      KillTimer(timed, 2);
    });
    timedTicks.clear();
    runLoop();
    std::vector<int64_t> second;
    for (auto [id, at] : timedTicks)
      if (id == 2) second.push_back(at - start);
    ASSERT_EQ(second.size(), 4u) << c.periodMs << " ms, second at " << c.secondStartsAt;
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(second[k], c.secondFirstTick + k * c.periodMs * 1000) << c.periodMs << " ms, tick " << k;
  }
}

// A timer of whole hundredths is due as a hundredth of the clock begins, so a display it refreshes
// reads every hundredth however late its wake-up; a timer of another period keeps its own.
TEST_F(LoopTest, ATimerOfWholeHundredthsIsDueAsAHundredthBegins) {
  HWND timed = makeTimedTicksWindow();
  ASSERT_NE(timed, nullptr);
  struct Case {
    UINT periodMs;
    int64_t setAt;      // microseconds into a hundredth
    int64_t firstTick;  // microseconds after the hundredth it was set in began
  } cases[] = {
      {10, 3500, 20000},  // 13.5 ms is inside a hundredth: the next one's start
      {20, 0, 20000},     // set as a hundredth begins: its own period
      {15, 3500, 18500},  // not whole hundredths: its own period
  };
  for (const Case& c : cases) {
    const int64_t hundredth = (device::clockMicros() / 10000 + 1) * 10000;
    device::setVirtualClock(hundredth + c.setAt);
    SetTimer(timed, 1, c.periodMs, nullptr);
    screen().at(hundredth + c.firstTick + c.periodMs * 1000 + 1, [&] { KillTimer(timed, 1); });
    timedTicks.clear();
    runLoop();
    ASSERT_EQ(timedTicks.size(), 2u) << c.periodMs << " ms";
    EXPECT_EQ(timedTicks[0].second - hundredth, c.firstTick) << c.periodMs << " ms";
    EXPECT_EQ(timedTicks[1].second - timedTicks[0].second, c.periodMs * 1000) << c.periodMs << " ms";
  }
}

TEST_F(LoopTest, TimerTicksCoalesceWhileTheLoopIsBusyAndStopWhenKilled) {
  SetTimer(window, 1, 10, nullptr);
  // Nobody looks at the queue for half a second: one tick is due, not fifty.
  device::setVirtualClock(ms(500));
  pump();
  EXPECT_EQ(timerTicks, 1);
  KillTimer(window, 1);
  EXPECT_FALSE(KillTimer(window, 1));  // not running any more
  device::setVirtualClock(ms(1000));
  pump();
  EXPECT_EQ(timerTicks, 1);
}

TEST_F(LoopTest, SettingARunningTimerAgainRestartsItsPeriod) {
  SetTimer(window, 3, 100, nullptr);
  screen().at(ms(90), [&] { SetTimer(window, 3, 100, nullptr); });
  screen().at(ms(150), [&] { EXPECT_EQ(timerTicks, 0); });
  screen().at(ms(195), [&] { KillTimer(window, 3); });
  runLoop();
  EXPECT_EQ(timerTicks, 1);  // at 190 ms
}

TEST_F(LoopTest, PostedMessagesKeepTheirOrderAndComeBeforeTimers) {
  SetTimer(window, 1, 10, nullptr);
  device::setVirtualClock(ms(20));
  for (UINT i = 0; i < 5; ++i) PostMessageW(window, WM_USER + i, i, 0);
  pump();
  ASSERT_EQ(received.size(), 6u);
  for (UINT i = 0; i < 5; ++i) EXPECT_EQ(received[i].message, WM_USER + i);
  EXPECT_EQ(received[5].message, static_cast<UINT>(WM_TIMER));
}

TEST_F(LoopTest, MessagesForADestroyedWindowAreDropped) {
  HWND other = CreateWindowExW(0, u"recorder", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  PostMessageW(other, WM_USER + 1, 0, 0);
  PostMessageW(window, WM_USER + 2, 0, 0);
  DestroyWindow(other);
  pump();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, static_cast<UINT>(WM_USER + 2));
  EXPECT_FALSE(PostMessageW(other, WM_USER, 0, 0));
}

TEST_F(LoopTest, GetMessageReturnsZeroWithTheQuitCodeAfterPostedMessages) {
  PostMessageW(window, WM_USER, 0, 0);
  PostQuitMessage(42);
  MSG msg;
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 42u);
}

TEST_F(LoopTest, OnlyTranslateMessageMakesCharacters) {
  SetFocus(window);
  testing_device::pressKey('A', false, false, false, u'a');
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  DispatchMessageW(&msg);  // not translated: no WM_CHAR follows
  pump();
  for (const Received& r : received) EXPECT_NE(r.message, static_cast<UINT>(WM_CHAR));
  received.clear();
  testing_device::pressKey('A', false, false, false, u'a');
  pump();  // pump translates
  ASSERT_GE(received.size(), 2u);
  EXPECT_EQ(received[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(received[1].message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(received[1].wParam, static_cast<WPARAM>(u'a'));
}

TEST_F(LoopTest, WaitingBlocksUntilTheNextTimerWithoutSpinning) {
  SetTimer(window, 1, 250, nullptr);
  MSG msg;
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  // Virtual time moved straight to the timer's due time: nothing ran in between.
  EXPECT_EQ(device::clockMicros(), ms(250));
}

// A picture the desktop dropped is painted again whole: every window, the whole screen presented.
std::vector<HWND> painted;
LRESULT paintRecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) painted.push_back(hwnd);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(LoopTest, AScreenLostIsPaintedAgainWhole) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = paintRecorderProc;
  wc.lpszClassName = u"painted";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND top =
      CreateWindowExW(0, u"painted", u"", WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"painted", u"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, top, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  pump();
  painted.clear();
  device::InputEvent lost;
  lost.kind = device::InputKind::ScreenLost;
  testing_device::inject(lost);
  pump();
  EXPECT_EQ(std::count(painted.begin(), painted.end(), top), 1);
  EXPECT_EQ(std::count(painted.begin(), painted.end(), child), 1);
  ASSERT_EQ(screen().lastPresented().size(), 1u);
  const RECT& shown = screen().lastPresented()[0];
  EXPECT_EQ(shown.right - shown.left, 640);
  EXPECT_EQ(shown.bottom - shown.top, 480);
}

// A modal dialog's own loop keeps serving the timers of other windows.
BOOL endOnCommandProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
    EndDialog(dialog, 77);
    return TRUE;
  }
  return FALSE;
}

const device::DialogTemplate kEmptyDialog = {
    {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER, 0, 0, 0, 0, 100, 50},
    u"Modal",
    8,
    u"MS Sans Serif",
    nullptr};

// A dialog ended from outside its own messages (a command sent from a step of the script, with no
// timer to wake the loop) returns at once: its loop must not wait for the next input, which
// belongs to whatever comes after the dialog.
TEST_F(LoopTest, ADialogEndedByASentCommandReturnsBeforeTheNextInput) {
  HWND dialog = nullptr;
  bool laterStepRanInsideTheDialog = false;
  screen().at(ms(10), [&] {
    dialog = GetActiveWindow();
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  screen().at(ms(20), [&] { laterStepRanInsideTheDialog = IsWindow(dialog) != FALSE; });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kEmptyDialog.header, window, endOnCommandProc, 0), 77);
  EXPECT_EQ(device::clockMicros(), ms(10));
  runLoop();
  EXPECT_FALSE(laterStepRanInsideTheDialog);
}

TEST_F(LoopTest, ModalDialogServesOtherTimersAndReturnsTheEndDialogResult) {
  SetTimer(window, 5, 10, nullptr);
  HWND dialog = nullptr;
  screen().at(ms(1), [&] {
    dialog = GetActiveWindow();
    EXPECT_FALSE(IsWindowEnabled(window));  // the owner is disabled while the dialog runs
  });
  screen().at(ms(500), [&] { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
  INT_PTR result = DialogBoxIndirectParamW(nullptr, &kEmptyDialog.header, window, endOnCommandProc, 0);
  EXPECT_EQ(result, 77);
  EXPECT_GE(timerTicks, 49);
  EXPECT_TRUE(IsWindowEnabled(window));
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(LoopTest, ModalDialogCloseBoxSendsCancelWhichTheProcedureMayIgnore) {
  HWND dialog = nullptr;
  screen().at(ms(1), [&] {
    dialog = GetActiveWindow();
    RECT r;
    GetWindowRect(dialog, &r);
    // The caption's close box sits at its right end.
    testing_device::clickAt(POINT{r.right - 8, r.top + 10});
  });
  screen().at(ms(50), [&] {
    EXPECT_TRUE(IsWindowVisible(dialog));  // IDCANCEL is not handled: the dialog stays
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kEmptyDialog.header, window, endOnCommandProc, 0), 77);
}

}  // namespace

namespace {

// A window whose WM_DESTROY destroys its sibling: destroying the parent must take both, once each.
HWND siblingToDestroy = nullptr;
int destroyed = 0;
LRESULT destroysSiblingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) {
    ++destroyed;
    if (siblingToDestroy && siblingToDestroy != hwnd) DestroyWindow(siblingToDestroy);
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(LoopTest, AWindowDestroyedByItsSiblingsDestroyHandlerGoesOnlyOnce) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = destroysSiblingProc;
  wc.lpszClassName = u"sibling";
  RegisterClassW(&wc);
  destroyed = 0;
  for (DWORD style : {static_cast<DWORD>(WS_CHILD), static_cast<DWORD>(WS_POPUP)}) {
    HWND parent = CreateWindowExW(0, u"recorder", u"", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND a = CreateWindowExW(0, u"sibling", u"", style, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
    HWND b = CreateWindowExW(0, u"sibling", u"", style, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
    siblingToDestroy = b;
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
  }
  siblingToDestroy = nullptr;
  EXPECT_EQ(destroyed, 4);
}

TEST_F(LoopTest, AStaleMessageAtTheFrontOfTheQueueIsDroppedAndTheNextDelivered) {
  HWND gone = CreateWindowExW(0, u"recorder", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  PostMessageW(gone, WM_USER + 1, 0, 0);
  DestroyWindow(gone);
  PostMessageW(window, WM_USER + 2, 0, 0);
  MSG msg;
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
}

// The hooks stay for the rest of the process: they note their runs only while a test listens.
bool hooksListened = false;
std::string hookRuns;
void firstWaitHook() {
  if (hooksListened) hookRuns += 'a';
}
void secondWaitHook() {
  if (hooksListened) hookRuns += 'b';
}

// What the services are owed once nothing is left runs just before each of the loop's waits, in
// the order it was added and once however often it was added; never while a message is waiting.
TEST_F(LoopTest, WaitHooksRunInTheirOrderBeforeEachWaitAndNeverWhileMessagesWait) {
  device::addLoopWaitHook(firstWaitHook);
  device::addLoopWaitHook(secondWaitHook);
  device::addLoopWaitHook(firstWaitHook);
  hooksListened = true;
  hookRuns.clear();
  for (UINT i = 0; i < 3; ++i) PostMessageW(window, WM_USER + i, 0, 0);
  MSG msg;
  for (UINT i = 0; i < 3; ++i) {
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER + i);
  }
  EXPECT_EQ(hookRuns, "") << "the loop had messages and never waited";
  SetTimer(window, 7, 10, nullptr);
  // One wait for each tick.
  for (const char* runsByThen : {"ab", "abab"}) {
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(hookRuns, runsByThen);
  }
  KillTimer(window, 7);
  hooksListened = false;
}

int okCommands = 0;
BOOL disabledOkProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) ++okCommands;
  if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 5);
  return msg == WM_COMMAND;
}

const device::DialogItem kOkItems[] = {
    {u"EDIT", u"", 10, 4, 4, 40, 12, WS_BORDER | WS_TABSTOP},
    {u"BUTTON", u"OK", IDOK, 50, 4, 30, 12, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
const device::DialogTemplate kOkDialog = {
    {WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT, 0, 2, 0, 0, 90, 24},
    u"OK",
    8,
    u"MS Sans Serif",
    kOkItems};

TEST_F(LoopTest, EnterDoesNotPressADisabledDefaultButton) {
  okCommands = 0;
  screen().at(ms(10), [] { testing_device::pressKey(VK_RETURN, false, false, false, u'\r'); });
  screen().at(ms(20), [] { testing_device::pressKey(VK_ESCAPE, false, false, false, 0x1B); });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kOkDialog.header, window, disabledOkProc, 0), 5);
  EXPECT_EQ(okCommands, 0);
}

}  // namespace

namespace {

// How a dialog ends, and what its procedure answers to the last message it gets.
enum class DialogEnd { Destroyed, EndedModal, DestroyedInInit };
struct DialogEndCase {
  DialogEnd end;
  BOOL ncDestroyAnswer;
};
DialogEndCase currentEnd{};

BOOL answersNcDestroyProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      if (currentEnd.end == DialogEnd::DestroyedInInit) DestroyWindow(dialog);
      if (currentEnd.end == DialogEnd::EndedModal) PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      return TRUE;
    case WM_COMMAND:
      EndDialog(dialog, 3);
      return TRUE;
    case WM_NCDESTROY:
      return currentEnd.ncDestroyAnswer;
    default:
      return FALSE;
  }
}

TEST_F(LoopTest, ADialogsStateGoesWithItsWindowWhateverItsProcedureAnswers) {
  const DialogEndCase cases[] = {
      {DialogEnd::Destroyed, FALSE}, {DialogEnd::Destroyed, TRUE},        {DialogEnd::EndedModal, FALSE},
      {DialogEnd::EndedModal, TRUE}, {DialogEnd::DestroyedInInit, FALSE}, {DialogEnd::DestroyedInInit, TRUE},
  };
  for (const DialogEndCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "end " << static_cast<int>(c.end) << ", WM_NCDESTROY answered "
                                    << c.ncDestroyAnswer);
    currentEnd = c;
    const int before = device::liveDialogStates();
    if (c.end == DialogEnd::EndedModal) {
      EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kEmptyDialog.header, window, answersNcDestroyProc, 0), 3);
    } else {
      HWND dialog =
          CreateDialogIndirectParamW(nullptr, &kEmptyDialog.header, window, answersNcDestroyProc, 0);
      if (c.end == DialogEnd::Destroyed) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(device::liveDialogStates(), before + 1);
        EXPECT_TRUE(DestroyWindow(dialog));
      } else {
        EXPECT_EQ(dialog, nullptr);
      }
    }
    EXPECT_EQ(device::liveDialogStates(), before);
  }
}

}  // namespace
