/*
 * Gives each test its own temporary folder, virtual clock and display, and turns user gestures
 * into input events. SetUp resets the device before it points the folder variables at the new
 * directory and installs a screen; TearDown detaches everything before destroying it. Gestures
 * funnel down to inject: typeText goes through pressKey and keyEvent, click through centerOf,
 * clickAt and mouse. The display that is current at that moment receives the event, so a useScreen
 * call redirects later input.
 */
#include "tests/support/device_test.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/device_state.h"
#include "platform/display/display.h"
#include "platform/system/clock_testing.h"
#include "platform/system/journal_testing.h"
#include "platform/system/registry_testing.h"

namespace testing_device {

void DeviceTest::SetUp() {
  device::resetDeviceState();
  device::useVirtualClock(true);
  char pattern[] = "/tmp/kalvora-test-XXXXXX";
  // mkdtemp fills in the X's of pattern itself, so pattern then holds the real name. When it
  // fails, the shared /tmp is used instead.
  folder_ = mkdtemp(pattern) ? pattern : "/tmp";
  for (const char* sub : {"documents", "windows", "device"})
    std::filesystem::create_directories(folder_ + "/" + sub);
  setenv("KALVORA_DOCUMENTS_DIR", (folder_ + "/documents").c_str(), 1);
  setenv("KALVORA_WINDOWS_DIR", (folder_ + "/windows").c_str(), 1);
  setenv("KALVORA_DEVICE_DIR", (folder_ + "/device").c_str(), 1);
  device::closeRegistry();
  device::setJournalPath("");
  setPreTranslate(nullptr);
  useScreen(SIZE{640, 480});
  // The reset cleared every window class: the device's controls come back, as after power-on.
  InitCommonControls();
}

void DeviceTest::TearDown() {
  setPreTranslate(nullptr);
  device::resetDeviceState();
  // The device was given a raw pointer by useScreen, so it must let go before the screens are
  // destroyed below.
  device::setDisplay(nullptr);
  screen_.reset();
  earlierScreens_.clear();
  device::setJournalPath("");  // closes a journal the test left open
  device::closeRegistry();
  device::useVirtualClock(false);
  std::error_code ignored;
  // The prefix test keeps the /tmp fallback of SetUp from being deleted. The error_code overload
  // reports a failed removal without throwing.
  if (folder_.rfind("/tmp/kalvora-test-", 0) == 0) std::filesystem::remove_all(folder_, ignored);
}

void DeviceTest::useScreen(SIZE size) {
  // The device may still hold fonts and images of the display before: it lives to the end of the test.
  if (screen_) earlierScreens_.push_back(std::move(screen_));
  screen_ = std::make_unique<RecordingDisplay>(size);
  device::setDisplay(screen_.get());
}

void inject(const device::InputEvent& event) {
  // The cast is unchecked: the current display must be a HeadlessDisplay, as those from useScreen
  // are.
  static_cast<device::HeadlessDisplay&>(device::display()).inject(event);
}

void mouse(device::InputKind kind, POINT screenPoint, bool shift) {
  device::InputEvent e;
  e.kind = kind;
  e.x = screenPoint.x;
  e.y = screenPoint.y;
  e.shift = shift;
  inject(e);
}

void wheel(POINT screenPoint, int notches) {
  device::InputEvent e;
  e.kind = device::InputKind::Wheel;
  e.x = screenPoint.x;
  e.y = screenPoint.y;
  e.wheelDelta = notches * WHEEL_DELTA;
  inject(e);
}

namespace {
device::InputEvent keyEvent(device::InputKind kind, UINT vk, char16_t character, bool shift, bool ctrl,
                            bool alt) {
  device::InputEvent e;
  e.kind = kind;
  e.vk = vk;
  e.character = character;
  e.shift = shift;
  e.ctrl = ctrl;
  e.alt = alt;
  return e;
}
}  // namespace

void key(device::InputKind kind, UINT vk, char16_t character, bool shift, bool ctrl) {
  inject(keyEvent(kind, vk, character, shift, ctrl, false));
}

POINT centerOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  // Integer division drops the half: edges 10 and 31 give 20.
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void clickAt(POINT p) {
  for (device::InputKind kind :
       {device::InputKind::MouseMove, device::InputKind::MouseDown, device::InputKind::MouseUp})
    mouse(kind, p);
}

void rightClickAt(POINT p) {
  for (device::InputKind kind :
       {device::InputKind::MouseMove, device::InputKind::MouseDown, device::InputKind::MouseUp}) {
    device::InputEvent e;
    e.kind = kind;
    e.x = p.x;
    e.y = p.y;
    e.button = 1;
    inject(e);
  }
}

void click(HWND hwnd) {
  clickAt(centerOf(hwnd));
}

void pressKey(UINT vk, bool shift, bool ctrl, bool alt, char16_t character) {
  // Modifiers travel as flags on the key's own events; no separate Shift, Ctrl or Alt press is
  // sent.
  inject(keyEvent(device::InputKind::KeyDown, vk, character, shift, ctrl, alt));
  inject(keyEvent(device::InputKind::KeyUp, vk, 0, shift, ctrl, alt));  // a key-up types nothing
}

void typeText(const std::u16string& text) {
  for (char16_t c : text) {
    UINT vk = 0;
    bool shift = false;
    // Letter key codes are the capitals' codes: 'a' is 97, less 32 is 65, the code of 'A'. A
    // character outside these cases, such as '.', keeps vk 0 and is carried by the character field
    // alone.
    if (c >= 'a' && c <= 'z')
      vk = c - 32;
    else if (c >= 'A' && c <= 'Z') {
      vk = c;
      shift = true;
    } else if (c >= '0' && c <= '9')
      vk = c;
    else if (c == ' ')
      vk = VK_SPACE;
    pressKey(vk, shift, false, false, c);
  }
}

std::u16string windowText(HWND hwnd) {
  // Longer texts come back cut to 1023 units.
  WCHAR buffer[1024];
  GetWindowTextW(hwnd, buffer, 1024);
  return buffer;
}

}  // namespace testing_device
