// A fresh device for every test: headless display, virtual clock, temporary folders and registry,
// and helpers that drive windows with input the way a user would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/api.h"
#include "platform/display/headless/headless_display.h"

namespace testing_device {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The display of the test; script steps run inside the message loop at virtual times.
  device::HeadlessDisplay& screen() { return *screen_; }
  // Millisecond helper for scripts.
  static int64_t ms(int64_t milliseconds) { return milliseconds * 1000; }
  // Handles every message that is waiting (input included), without letting time pass.
  void pump();
  // Runs a message loop until WM_QUIT or until the script is exhausted; returns the quit code.
  int runLoop();
  const std::string& folder() const { return folder_; }

 private:
  std::unique_ptr<device::HeadlessDisplay> screen_;
  std::string folder_;
};

// Input helpers: they queue input on the current display; pump() or the loop delivers it.
POINT centerOf(HWND hwnd);
void clickAt(POINT screenPoint);
void click(HWND hwnd);
void pressKey(UINT vk, bool shift = false, bool ctrl = false, bool alt = false, char16_t character = 0);
void typeText(const std::u16string& text);
std::u16string windowText(HWND hwnd);

}  // namespace testing_device
