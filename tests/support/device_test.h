// A fresh device for every test: a recording headless display, virtual clock, temporary folders
// and registry, the test loop, and helpers that drive windows with input the way a user would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/api.h"
#include "tests/support/recording_display.h"
#include "tests/support/test_loop.h"

namespace testing_device {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The display of the test; script steps run inside the message loop at virtual times.
  RecordingDisplay& screen() { return *screen_; }
  // Replaces the display by a fresh one of this size (before the windows that are to fill it).
  void useScreen(SIZE size);
  // Millisecond helper for scripts.
  static int64_t ms(int64_t milliseconds) { return milliseconds * 1000; }
  // The test loop (tests/support/test_loop.h): everything waiting, or until WM_QUIT.
  static void pump() { pumpMessages(); }
  static int runLoop() { return runMessages(); }
  const std::string& folder() const { return folder_; }

 private:
  std::unique_ptr<RecordingDisplay> screen_;
  std::vector<std::unique_ptr<RecordingDisplay>> earlierScreens_;
  std::string folder_;
};

// Input helpers: they queue input on the current display; pump() or the loop delivers it.
void inject(const device::InputEvent& event);
void mouse(device::InputKind kind, POINT screenPoint, bool shift = false);
void wheel(POINT screenPoint, int notches);
void key(device::InputKind kind, UINT vk, char16_t character = 0, bool shift = false, bool ctrl = false);
POINT centerOf(HWND hwnd);
void clickAt(POINT screenPoint);
// The right button pressed and released there.
void rightClickAt(POINT screenPoint);
void click(HWND hwnd);
void pressKey(UINT vk, bool shift = false, bool ctrl = false, bool alt = false, char16_t character = 0);
void typeText(const std::u16string& text);
std::u16string windowText(HWND hwnd);

}  // namespace testing_device
