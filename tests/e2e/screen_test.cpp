// What the desktop shows is what the device drew: the real program on an X server of the test's
// own, bare or under the openbox window manager, at zoom 1 to 3 and on the narrow screen. At every
// step of a short race, and after what the desktop does to a window (unmap and map, a move off the
// screen and back, a resize, minimize and restore, a smaller and a larger desktop), the window's
// pixels read from the X server equal the device's screen, pixel for pixel (ProgramTest::expectShown).
// With KALVORA_PICTURES_DIR set, the read-me's pictures are kept from the X server on the way
// (scripts/make-pictures.sh).
#include "tests/e2e/program_test.h"

namespace {

using kalvora_e2e::ProgramTest;
using kalvora_e2e::run;

struct Desktop {
  const char* name;
  bool windowManager;
  int zoom;
  const char* screen;        // the device screen, "WxH"
  bool narrow;               // the portrait layout of a narrow screen
  bool sharedMemory = true;  // the server shares memory with the program
};

// Device pixels of the two layouts: the second racer's tab, a command bar button with a tooltip,
// and the lap viewer's Split header and rows relative to the screen's middle (it is centred).
struct Layout {
  POINT secondTab, startAll;
  POINT splitHeaderFromMiddle, rowsFromMiddle;
};
constexpr Layout kLandscape{{170, 157}, {110, 12}, {-10, -48}, {-10, 0}};
constexpr Layout kNarrow{{80, 38}, {110, 12}, {-10, -48}, {-10, 0}};

class DesktopShows : public ProgramTest, public ::testing::WithParamInterface<Desktop> {
 protected:
  void SetUp() override {
    makeFolder();
    zoom_ = GetParam().zoom;
    screen_ = GetParam().screen;
    int width = 0, height = 0;
    sscanf(GetParam().screen, "%dx%d", &width, &height);
    width_ = width;
    height_ = height;
    useOwnServer(std::max(1024, width * zoom_ + 160), height * zoom_ + 200, GetParam().windowManager,
                 GetParam().sharedMemory);
  }
  const Layout& layout() const { return GetParam().narrow ? kNarrow : kLandscape; }
  POINT middle() const { return POINT{width_ / 2, height_ / 2}; }
  void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
  // A picture's name for the read-me, taken only where the read-me's pictures are made.
  std::string picture(const std::string& name) const {
    return zoom_ == 1 && !GetParam().narrow && !GetParam().windowManager ? name : "";
  }

  int width_ = 0, height_ = 0;
};

TEST_P(DesktopShows, EveryStepOfAShortRace) {
  const Layout& at = layout();
  start();
  pointAt(middle().x, middle().y);
  expectShown("first window: how many racers", picture("timer-count.png"));
  keys("3 Return");
  expectShown("the sheet of three racers");
  keys("Tab Tab");
  type("李小龍 Zoë");  // a name in a script the device's fonts lack, drawn from one that has it
  expectShown("a driver's name in Chinese letters");
  keys("shift+Tab shift+Tab");  // back to START

  keys("space");  // START of racer 1, which has the focus
  pause(400);
  expectShown("running");
  keys("Tab space");  // LAP: the display holds the lap's time
  expectShown("LAP, the display held");
  pause(600);
  keys("space");
  expectShown("a second LAP inside the hold");
  keys("shift+Tab space");  // STOP
  expectShown("stopped");

  keys("alt+e");
  expectShown("the Edit menu open", picture("edit-menu.png"));
  keys("Escape");
  expectShown("the menu closed");

  keys("alt+e t");
  expectShown("Track Info open");
  type("Riverside");
  keys("Tab");
  type("400");
  expectShown("Track Info filled in", picture("track-info.png"));
  keys("Return");
  expectShown("Track Info closed: the title and the lap length");

  // A dozen laps for the lap viewer, with the hot keys.
  keys("alt+e h");
  keys("1");  // START again
  for (int lap = 0; lap < 12; ++lap) {
    x("key q");
    pause(60);
  }
  keys("1");  // STOP
  expectShown("twelve laps more, stopped", picture("race.png"));
  keys("alt+f v");
  expectShown("the lap viewer");
  clickAt(middle().x + at.splitHeaderFromMiddle.x, middle().y + at.splitHeaderFromMiddle.y);
  expectShown("the lap viewer sorted by split", picture("lap-viewer.png"));
  pointAt(middle().x + at.rowsFromMiddle.x, middle().y + at.rowsFromMiddle.y);
  x("click --repeat 3 --delay 80 5");  // the wheel, downwards
  pause(300);
  expectShown("the lap viewer scrolled");
  keys("End");
  expectShown("the lap viewer at its last row");
  keys("Escape");
  expectShown("the lap viewer closed");

  keys("q");  // LAP of a stopped racer: RESET
  expectShown("reset");
  clickAt(at.secondTab.x, at.secondTab.y);
  expectShown("the second racer's page");
  pointAt(at.startAll.x, at.startAll.y);
  pause(1500);
  expectShown("a tooltip over Start All");
  pointAt(middle().x, middle().y + 40);
  pause(300);
  expectShown("the tooltip gone");

  keys("alt+f c");
  EXPECT_EQ(waitForExit(10), 0) << programErrors();
}

// The restore question after a killed race, and the race it brings back.
TEST_P(DesktopShows, TheRestoreQuestionAndTheRaceItBringsBack) {
  start();
  pointAt(middle().x, middle().y);
  keys("2 Return");
  keys("space");
  pause(300);
  keys("Tab space");
  expectShown("a lap before the kill");
  kill(pid_, SIGKILL);
  EXPECT_EQ(waitForExit(10), 128 + SIGKILL);

  window_.clear();
  start();
  pointAt(middle().x, middle().y);
  expectShown("the restore question", picture("restore-question.png"));
  keys("Return");  // Yes
  pause(300);
  expectShown("the race restored and running");
  keys("alt+f c");
  EXPECT_EQ(waitForExit(10), 0) << programErrors();
}

// What the desktop does to a window: each time the X server must show the device's screen again.
TEST_P(DesktopShows, TheWindowAfterWhatTheDesktopDoesToIt) {
  start();
  pointAt(middle().x, middle().y);
  keys("2 Return");
  keys("space");  // a running time keeps painting through all of it
  pause(300);
  expectShown("running");

  x("windowunmap --sync " + window_);
  pause(300);
  x("windowmap --sync " + window_);
  // Without a window manager nobody gives a window mapped again the keyboard: the test does.
  x("windowfocus " + window_);
  pause(500);
  expectShown("unmapped and mapped again");

  std::string geometry = x("getwindowgeometry --shell " + window_);
  int left = 0, top = 0;
  sscanf(geometry.c_str() + geometry.find("X="), "X=%d", &left);
  sscanf(geometry.c_str() + geometry.find("Y="), "Y=%d", &top);
  x("windowmove --sync " + window_ + " -" + std::to_string(width_ * zoom_ / 2) + " 20");
  pause(400);
  x("windowmove --sync " + window_ + " " + std::to_string(left) + " " + std::to_string(top));
  pause(500);
  expectShown("moved half off the screen and back");

  // Resized from outside (a tiling desktop does it): SDL makes the window's surface anew.
  x("windowsize " + window_ + " " + std::to_string(width_ * zoom_ + 60) + " " +
    std::to_string(height_ * zoom_ + 40));
  pause(500);
  expectShown("made larger by the desktop");
  x("windowsize " + window_ + " " + std::to_string(width_ * zoom_) + " " + std::to_string(height_ * zoom_));
  pause(500);
  expectShown("its own size again");

  if (GetParam().windowManager) {
    x("windowminimize --sync " + window_);
    pause(400);
    x("windowactivate --sync " + window_);
    pause(500);
    expectShown("minimized and restored");
  }

  // The desktop made smaller than the window, and large again.
  std::string xrandr = "DISPLAY=" + display_ + " xrandr";
  if (kalvora_e2e::onPath("xrandr")) {
    run(xrandr + " --fb " + std::to_string(width_ * zoom_ / 2) + "x" + std::to_string(height_ * zoom_ / 2) +
        " >/dev/null 2>&1");
    pause(400);
    run(xrandr + " --fb " + std::to_string(std::max(1024, width_ * zoom_ + 160)) + "x" +
        std::to_string(height_ * zoom_ + 200) + " >/dev/null 2>&1");
    pause(500);
    x("windowmove --sync " + window_ + " " + std::to_string(left) + " " + std::to_string(top));
    pause(300);
    expectShown("the desktop made smaller and large again");
  }
  pointAt(middle().x, middle().y);  // the desktop's changes may have moved the pointer off the window
  keys("alt+f c");
  EXPECT_EQ(waitForExit(10), 0) << programErrors();
}

// The test's name in CTest's list, instead of the parameter's bytes.
void PrintTo(const Desktop& desktop, std::ostream* out) {
  *out << desktop.name;
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopShows,
    ::testing::Values(Desktop{"Bare_Zoom1", false, 1, "640x480", false},
                      Desktop{"Bare_Zoom2", false, 2, "640x480", false},
                      Desktop{"Bare_Zoom2_NoSharedMemory", false, 2, "640x480", false, false},
                      Desktop{"Bare_Zoom3", false, 3, "640x480", false},
                      Desktop{"Openbox_Zoom1", true, 1, "640x480", false},
                      Desktop{"Openbox_Zoom2", true, 2, "640x480", false},
                      Desktop{"Bare_Narrow_Zoom2", false, 2, "240x320", true},
                      Desktop{"Openbox_Narrow_Zoom3", true, 3, "240x320", true}),
    [](const ::testing::TestParamInfo<Desktop>& param) { return std::string(param.param.name); });

}  // namespace
