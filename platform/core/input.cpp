// Focus, capture, and display input turned into messages for the right window.
#include "platform/core/input.h"

#include <algorithm>
#include <vector>

#include "platform/core/hit_test.h"
#include "platform/core/input_testing.h"
#include "platform/core/modal.h"
#include "platform/system/clock.h"
#include "platform/system/press_trace.h"

namespace device {
namespace {

// Turns display events into queued messages and keeps the focus, capture, modifier and button
// state they depend on. Mouse events go to the window with the capture or else the one under the
// pointer, keys to the focus window or a fallback. Focus and capture changes send their messages
// directly, so a window's handler can run, and change this state, in the middle of a function
// here. That is why windows are remembered by handle and looked up again before use.
bool closedBySignal = false;  // a signal asked the program to end: nobody waits for the user
HWND focusWindow = nullptr;
HWND captureWindow = nullptr;
bool shiftState = false, ctrlState = false, altState = false;
bool leftButtonDown = false;
bool menuHoldsKeyboard = false;
int idleResets = 0;

void setModifiers(const InputEvent& e) {
  shiftState = e.shift;
  ctrlState = e.ctrl;
  altState = e.alt;
}

MSG makeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  // Microseconds to milliseconds; the 32-bit value wraps after about 49.7 days.
  m.time = static_cast<DWORD>(clockMicros() / 1000);
  m.pt = pt;
  return m;
}

// Read after the event has updated the state, so a left press carries MK_LBUTTON and its release
// does not.
WPARAM mouseKeys() {
  WPARAM k = 0;
  if (leftButtonDown) k |= MK_LBUTTON;
  if (shiftState) k |= MK_SHIFT;
  if (ctrlState) k |= MK_CONTROL;
  return k;
}

// Clicks on a caption: the close box closes the window.
bool handleCaptionClick(POINT p, bool down) {
  auto& tops = topLevelWindows();
  // From the top window down: the first visible one containing the point decides, so a caption
  // hidden beneath another window is not clicked.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* t = *it;
    if (!(t->style & WS_VISIBLE) || !contains(screenRect(t), p)) continue;
    if (captionHeight(t) == 0 || !acceptsInput(t)) return false;
    if (!contains(captionRect(t), p)) return false;
    // The close box acts on the release. The command is posted, so the window handles it later and
    // not inside this call.
    if (!down && (t->style & WS_SYSMENU) && contains(closeBoxRect(t), p))
      PostMessageW(t->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    // Any press or release on the caption ends here and makes no client mouse message.
    return true;
  }
  return false;
}

// A window counts as inside itself.
bool isInside(Window* w, Window* ancestor) {
  for (; w; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

void mouseEvent(const InputEvent& e) {
  POINT p{e.x, e.y};
  bool down = e.kind == InputKind::MouseDown;
  bool up = e.kind == InputKind::MouseUp;
  // Updated before the early returns, so a release on a caption or over no window still clears the
  // button.
  if (e.button == 0 && down) leftButtonDown = true;
  if (e.button == 0 && up) leftButtonDown = false;
  // A captured window gets the event wherever the pointer is, with no caption or acceptsInput
  // check.
  Window* target = windowFromHandle(captureWindow);
  if (!target) {
    if ((down || up) && handleCaptionClick(p, down)) return;
    target = windowAtPoint(p);
    if (target && !acceptsInput(target)) target = nullptr;
  }
  if (!target) return;
  // A menu that holds the keyboard without the capture (its titles active, no popup) ends at a
  // press anywhere else; the press itself goes on to where it was made.
  HWND hwnd = target->handle;
  if (down && menuHoldsKeyboard && !captureWindow)
    if (Window* holder = windowFromHandle(focusWindow); holder && !isInside(target, holder)) {
      sendMessage(holder, WM_CANCELMODE, 0, 0);
      // The holder's handler may have destroyed the target, so only the saved handle is used from
      // here on.
      if (!windowFromHandle(hwnd)) return;
    }
  POINT client = p;
  ScreenToClient(hwnd, &client);
  // Under capture the position can be negative: -5 is stored as the word 65531, and the receiver
  // has to read it as signed.
  LPARAM pos = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
  UINT message = WM_MOUSEMOVE;
  if (e.kind == InputKind::Wheel) {
    // Wheel messages go to the window under the pointer; it passes them up when it cannot scroll.
    inputQueue().push_back(
        makeMessage(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(mouseKeys(), static_cast<WORD>(e.wheelDelta)), pos, p));
    return;
  }
  if (down) message = e.button == 0 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
  if (up) message = e.button == 0 ? WM_LBUTTONUP : WM_RBUTTONUP;
  inputQueue().push_back(makeMessage(hwnd, message, mouseKeys(), pos, p));
}

// A focus window that is hidden or refuses input is passed over for the top modal window, then for
// the topmost visible top-level window that accepts input. With none of these the key is dropped.
HWND keyboardTarget() {
  Window* f = windowFromHandle(focusWindow);
  if (f && acceptsInput(f) && isVisibleTree(f)) return f->handle;
  if (Window* m = topModal()) return m->handle;
  auto& tops = topLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (((*it)->style & WS_VISIBLE) && acceptsInput(*it)) return (*it)->handle;
  return nullptr;
}

void (*screenshotKeyHandler)() = nullptr;

void keyEvent(const InputEvent& e) {
  // With a modifier held, or no handler set, the key goes on like any other.
  if (e.vk == 0x7B && screenshotKeyHandler && !e.alt && !e.ctrl && !e.shift) {
    // F12 belongs to the platform: it writes a screenshot and never reaches the application.
    if (e.kind == InputKind::KeyDown) screenshotKeyHandler();
    return;
  }
  HWND target = keyboardTarget();
  if (!target) return;
  bool down = e.kind == InputKind::KeyDown;
  bool system = e.alt || e.vk == VK_F10;
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  // Bit 0 is a repeat count of 1, bit 29 says Alt is held, and bits 30 and 31 mark a release.
  LPARAM flags = 1 | (e.alt ? (1 << 29) : 0) | (down ? 0 : (3u << 30));
  MSG m = makeMessage(target, message, e.vk, flags, POINT{0, 0});
  // The character travels with the press itself; releases and system keys leave it empty.
  if (down && !system) m.typedChar = e.character;
  inputQueue().push_back(m);
}

}  // namespace

std::deque<MSG>& inputQueue() {
  static std::deque<MSG> queue;
  return queue;
}

void handleInput(const InputEvent& e) {
  switch (e.kind) {
    case InputKind::MouseUp:  // a button acts on its release
      notePressArrival(clockMicros());
      [[fallthrough]];
    case InputKind::MouseMove:
    case InputKind::MouseDown:
    case InputKind::Wheel:
      // Must come before mouseEvent, which puts these flags into its messages.
      setModifiers(e);
      mouseEvent(e);
      break;
    case InputKind::KeyDown:
      notePressArrival(clockMicros());
      [[fallthrough]];
    case InputKind::KeyUp:
      setModifiers(e);
      keyEvent(e);
      break;
    case InputKind::CloseRequest:
      // Once set by a signal this stays set through later close requests, until resetInputState.
      closedBySignal = closedBySignal || e.fromSignal;
      if (HWND main = mainWindow()) PostMessageW(main, WM_CLOSE, 0, 0);
      break;
    case InputKind::ScreenLost:
      invalidateScreen(RECT{0, 0, display().size().cx, display().size().cy});
      break;
    case InputKind::Action:
      if (e.action) e.action();
      break;
    case InputKind::Exhausted:
      PostQuitMessage(0);
      break;
  }
}

// Sends no messages, unlike hideWindowInput, because the window is going away.
void forgetWindowInput(Window* w) {
  if (focusWindow == w->handle) focusWindow = nullptr;
  if (captureWindow == w->handle) captureWindow = nullptr;
  forgetModal(w);
}

void hideWindowInput(Window* w) {
  Window* f = windowFromHandle(focusWindow);
  // The focus may be on a child of the window being hidden.
  if (f && isInside(f, w)) {
    HWND old = focusWindow;
    // Cleared before the message is sent, so a focus the handler sets is not overwritten.
    focusWindow = nullptr;
    SendMessageW(old, WM_KILLFOCUS, 0, 0);
  }
  // Looked up only now, since the handler above may have changed the capture.
  Window* c = windowFromHandle(captureWindow);
  if (c && isInside(c, w)) ReleaseCapture();
}

HWND mainWindow() {
  for (Window* t : topLevelWindows())
    if (!t->owner) return t->handle;
  return nullptr;
}

bool shiftDown() {
  return shiftState;
}
bool ctrlDown() {
  return ctrlState;
}
bool altDown() {
  return altState;
}

void setMenuOwnsKeyboard(bool owns) {
  menuHoldsKeyboard = owns;
}
bool menuOwnsKeyboard() {
  return menuHoldsKeyboard;
}

int keepAwakeCount() {
  return idleResets;
}
void setScreenshotKeyHandler(void (*handler)()) {
  screenshotKeyHandler = handler;
}
// Sends no focus or capture messages and leaves the input queue and the screenshot handler alone.
void resetInputState() {
  closedBySignal = false;
  focusWindow = captureWindow = nullptr;
  clearModal();
  shiftState = ctrlState = altState = leftButtonDown = menuHoldsKeyboard = false;
  idleResets = 0;
}

}  // namespace device

using namespace device;

HWND SetFocus(HWND hwnd) {
  HWND old = focusWindow;
  if (hwnd == old) return old;
  Window* w = hwnd ? windowFromHandle(hwnd) : nullptr;
  // A refused window leaves the focus where it was. The nullptr returned also means that nothing
  // had the focus before, so it does not prove a failure.
  if (hwnd && (!w || !isEnabledTree(w))) return nullptr;
  // Stored before WM_KILLFOCUS goes out, so the old window's handler already sees the new focus.
  focusWindow = hwnd;
  if (old && windowFromHandle(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The old window's handler may have moved the focus elsewhere already.
  if (focusWindow == hwnd && w) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  return windowFromHandle(focusWindow) ? focusWindow : nullptr;
}

// A modal window comes first, then the top-level window around the focus, then the main window.
HWND GetActiveWindow() {
  if (Window* m = topModal()) return m->handle;
  Window* f = windowFromHandle(focusWindow);
  if (f) return topLevelOf(f)->handle;
  return mainWindow();
}

HWND SetCapture(HWND hwnd) {
  HWND old = captureWindow;
  // A null or stale handle ends the capture.
  captureWindow = windowFromHandle(hwnd) ? hwnd : nullptr;
  return old;
}

BOOL ReleaseCapture() {
  HWND old = captureWindow;
  // Cleared first, so a handler that calls ReleaseCapture again finds nothing to release and the
  // message does not repeat.
  captureWindow = nullptr;
  if (old && windowFromHandle(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  return windowFromHandle(captureWindow) ? captureWindow : nullptr;
}

short GetKeyState(int vk) {
  bool down = (vk == VK_SHIFT && shiftState) || (vk == VK_CONTROL && ctrlState) ||
              (vk == VK_MENU && altState) || (vk == 0x01 && leftButtonDown);
  // The high bit makes the result negative while the key is down. Keys other than these four
  // report as up.
  return down ? static_cast<short>(0x8000) : 0;
}

void keybd_event(BYTE vk, BYTE, DWORD flags, uintptr_t) {
  // A synthetic key resets the device's idle timer; on the desktop it keeps the screen awake.
  ++idleResets;
  display().keepAwake();
  InputEvent e;
  e.kind = (flags & KEYEVENTF_KEYUP) ? InputKind::KeyUp : InputKind::KeyDown;
  e.vk = vk;
  e.shift = shiftState;
  e.ctrl = ctrlState;
  e.alt = altState;
  // Goes straight to keyEvent, so it is not noted as a user's press, and injecting a modifier key
  // does not change the tracked modifiers.
  keyEvent(e);
}

BOOL DeviceClosedBySignal() {
  return device::closedBySignal ? TRUE : FALSE;
}
