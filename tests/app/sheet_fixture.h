// A device with a main window and its command bar, ready for the racer sheet: fresh application
// state per test, a screen of the test's size, and a message pump that offers messages to the sheet
// as the program's loop does.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/racer_page.h"
#include "app/shell.h"
#include "platform/display/headless/headless_display.h"
#include "stopwatch/racer.h"
#include "store/settings.h"
#include "tests/support/device_test.h"

namespace sheet_testing {

constexpr SIZE kWideScreen{640, 480};      // landscape, wide
constexpr SIZE kLandscapeStrip{640, 240};  // landscape, not wide
constexpr SIZE kPortraitScreen{240, 320};  // portrait

struct DrawnText {
  std::u16string text;
  POINT at;  // screen position of the text's top left
};

// A headless display that remembers what each font it opened was asked for and what texts it
// was given to draw.
class RecordingDisplay : public device::HeadlessDisplay {
 public:
  explicit RecordingDisplay(SIZE size) : HeadlessDisplay(size) {}
  device::DisplayFont* openFont(const device::FontRequest& request) override;
  void drawText(device::DisplayFont* font, std::u16string_view text, int x, int top, COLORREF color) override;
  // What the device asked for when it resolved this font; a default request when it never did.
  device::FontRequest requestOf(HFONT font);
  std::vector<DrawnText>& drawn() { return drawn_; }

 private:
  std::map<device::DisplayFont*, device::FontRequest> requests_;
  std::vector<DrawnText> drawn_;
};

class SheetTest : public testing_device::DeviceTest {
 protected:
  void SetUp() override;

  // Replaces the display by one of this size; call before makeMainWindow.
  void useScreen(SIZE size);
  // The screen's display (the one scripts and input go to); useScreen must have been called.
  RecordingDisplay& display() { return *screen_; }
  // A top-level window filling the screen with a command bar, as the main window; chooses the
  // layout from its client area.
  void makeMainWindow();
  // makeMainWindow, then the sheet with this many racers.
  HWND buildSheet(int timerCount, SIZE screenSize = kWideScreen);
  // Handles every waiting message, offering each to the sheet first.
  void pumpSheet();
  // Runs the loop (messages offered to the sheet) for this much virtual time.
  void runFor(int64_t micros);

  // WM_TIMER ticks the main window received, by timer identifier.
  static int ticks(UINT_PTR id);
  static void clearTicks();

 private:
  std::unique_ptr<RecordingDisplay> screen_;
};

std::u16string dlgText(HWND dialog, int id);

}  // namespace sheet_testing
