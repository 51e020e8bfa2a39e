// The message queue and the loop's order: posted messages, input, painting, then timers. With
// nothing to do, GetMessageW blocks in the display until input arrives or the next timer is due.
#include "platform/core/queue.h"

#include <deque>

#include "platform/core/input.h"
#include "platform/core/paint_pass.h"
#include "platform/core/timer.h"
#include "platform/core/window.h"
#include "platform/display/display.h"
#include "platform/system/clock.h"
#include "platform/system/loop_wait.h"

namespace device {
namespace {
std::deque<MSG>& postedQueue() {
  static std::deque<MSG> queue;
  return queue;
}
bool quitPending = false;
int quitCode = 0;

bool matchesFilter(const MSG& m, HWND hwnd) {
  if (!hwnd) return true;
  return m.hwnd == hwnd;
}

// Moves what the display has right now onto the input queue, without waiting. Only while no
// input message is waiting: the key state (GetKeyState) is that of the latest event taken, so
// it must belong to the message being handled, not to keys further ahead.
void pollDisplay() {
  InputEvent event;
  for (int i = 0; i < 64 && inputQueue().empty() && display().waitInput(event, clockMicros()); ++i)
    handleInput(event);
}

bool takeFrom(std::deque<MSG>& queue, MSG& msg, HWND filter, bool remove) {
  for (auto it = queue.begin(); it != queue.end();) {
    if (it->hwnd && !windowFromHandle(it->hwnd)) {
      // The receiver has gone: drop the message.
      it = queue.erase(it);
      continue;
    }
    if (matchesFilter(*it, filter)) {
      msg = *it;
      if (remove) queue.erase(it);
      return true;
    }
    ++it;
  }
  return false;
}

// One pass over the sources in their order; false when nothing was there.
bool peekOnce(MSG& msg, HWND filter, bool remove) {
  if (takeFrom(postedQueue(), msg, filter, remove)) return true;
  if (quitPending) {
    msg = MSG{};
    msg.message = WM_QUIT;
    msg.wParam = static_cast<WPARAM>(quitCode);
    if (remove) quitPending = false;
    return true;
  }
  pollDisplay();
  // Input can post messages without queueing any (a click on a caption's close box): they
  // still come before the input behind them, and the loop must not go to sleep over them.
  if (takeFrom(postedQueue(), msg, filter, remove)) return true;
  if (takeFrom(inputQueue(), msg, filter, remove)) return true;
  paintInvalidWindows();
  if (remove && takeDueTimer(msg)) return true;
  return false;
}

}  // namespace

void resetQueues() {
  postedQueue().clear();
  inputQueue().clear();
  quitPending = false;
  quitCode = 0;
}

}  // namespace device

using namespace device;

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return sendMessage(windowFromHandle(hwnd), msg, wParam, lParam);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(GetDlgItem(dialog, id), msg, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !windowFromHandle(hwnd)) return FALSE;
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  postedQueue().push_back(m);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  quitPending = true;
  quitCode = exitCode;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT, UINT) {
  if (!msg) return -1;
  for (;;) {
    if (peekOnce(*msg, hwnd, true)) return msg->message == WM_QUIT ? 0 : 1;
    // What the services are owed once nothing is left (the journal's writer its wake) is given
    // here, where the loop waits anyway, not by the call that queued their work.
    runLoopWaitHooks();
    InputEvent event;
    if (display().waitInput(event, nextTimerDue())) handleInput(event);
  }
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT, UINT, UINT removeFlags) {
  if (!msg) return FALSE;
  return peekOnce(*msg, hwnd, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN || !msg->typedChar) return FALSE;
  MSG c = *msg;
  c.message = WM_CHAR;
  c.wParam = msg->typedChar;
  c.typedChar = 0;
  // The character comes right after its key, before anything else that is waiting.
  postedQueue().push_front(c);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  Window* w = windowFromHandle(msg->hwnd);
  if (!w) return 0;
  return sendMessage(w, msg->message, msg->wParam, msg->lParam);
}
