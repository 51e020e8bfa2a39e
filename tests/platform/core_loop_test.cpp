// The message loop, timers, posted messages and modal dialogs, driven in virtual time.
#include <vector>

#include "platform/core/clock.h"
#include "platform/resource_script.h"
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
