#include "tests/support/device_test.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/device.h"
#include "platform/display/display.h"
#include "platform/system/clock.h"
#include "platform/system/registry.h"

namespace testing_device {

void DeviceTest::SetUp() {
  device::resetDeviceState();
  device::useVirtualClock(true);
  char pattern[] = "/tmp/kalvora-test-XXXXXX";
  folder_ = mkdtemp(pattern) ? pattern : "/tmp";
  for (const char* sub : {"documents", "windows", "device"})
    std::filesystem::create_directories(folder_ + "/" + sub);
  setenv("KALVORA_DOCUMENTS_DIR", (folder_ + "/documents").c_str(), 1);
  setenv("KALVORA_WINDOWS_DIR", (folder_ + "/windows").c_str(), 1);
  setenv("KALVORA_DEVICE_DIR", (folder_ + "/device").c_str(), 1);
  device::closeRegistry();
  screen_ = std::make_unique<device::HeadlessDisplay>();
  device::setDisplay(screen_.get());
  // The reset cleared every window class: the device's controls come back, as after power-on.
  InitCommonControls();
}

void DeviceTest::TearDown() {
  device::resetDeviceState();
  device::setDisplay(nullptr);
  screen_.reset();
  device::closeRegistry();
  device::useVirtualClock(false);
  std::error_code ignored;
  if (folder_.rfind("/tmp/kalvora-test-", 0) == 0) std::filesystem::remove_all(folder_, ignored);
}

void DeviceTest::pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

int DeviceTest::runLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) == 1) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

namespace {
device::HeadlessDisplay& headless() {
  return static_cast<device::HeadlessDisplay&>(device::display());
}
}  // namespace

POINT centerOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void clickAt(POINT p) {
  device::InputEvent e;
  e.x = p.x;
  e.y = p.y;
  e.kind = device::InputKind::MouseMove;
  headless().inject(e);
  e.kind = device::InputKind::MouseDown;
  headless().inject(e);
  e.kind = device::InputKind::MouseUp;
  headless().inject(e);
}

void click(HWND hwnd) {
  clickAt(centerOf(hwnd));
}

void pressKey(UINT vk, bool shift, bool ctrl, bool alt, char16_t character) {
  device::InputEvent e;
  e.kind = device::InputKind::KeyDown;
  e.vk = vk;
  e.shift = shift;
  e.ctrl = ctrl;
  e.alt = alt;
  e.character = character;
  headless().inject(e);
  e.kind = device::InputKind::KeyUp;
  e.character = 0;
  headless().inject(e);
}

void typeText(const std::u16string& text) {
  for (char16_t c : text) {
    UINT vk = 0;
    bool shift = false;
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
  WCHAR buffer[1024];
  GetWindowTextW(hwnd, buffer, 1024);
  return buffer;
}

}  // namespace testing_device
