// The SDL display's screen: drawing, presenting into the window, screenshots, opening errors and
// the screen saver.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/display/sdl/sdl_display_testing.h"
#include "platform/system/clock.h"
#include "platform/system/clock_testing.h"
#include "tests/platform/sdl_test_helpers.h"
#include "tests/platform/system_test_helpers.h"
#include "tests/support/x_server.h"

namespace device {
namespace {

using sdltest::makeDisplay;
using sdltest::tempPath;

using sdltest::blockColour;
using sdltest::kMixedBlock;

COLORREF windowPixel(SDL_Window* window, int x, int y) {
  return sdltest::surfacePixel(SDL_GetWindowSurface(window), x, y);
}

TEST(SdlDisplay, FillsRectanglesWithExactColoursInsideTheClip) {
  auto display = makeDisplay(false);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->size().cx, 320);
  EXPECT_EQ(display->size().cy, 240);
  EXPECT_FALSE(display->isHeadless());

  display->setClip({0, 0, 320, 240});
  display->fillRect({0, 0, 320, 240}, RGB(255, 255, 255));
  display->fillRect({10, 20, 30, 40}, RGB(12, 34, 56));
  EXPECT_EQ(display->pixelAt(10, 20), RGB(12, 34, 56));
  EXPECT_EQ(display->pixelAt(29, 39), RGB(12, 34, 56));
  EXPECT_EQ(display->pixelAt(30, 39), RGB(255, 255, 255));  // right and bottom are exclusive
  EXPECT_EQ(display->pixelAt(29, 40), RGB(255, 255, 255));
  EXPECT_EQ(display->pixelAt(9, 20), RGB(255, 255, 255));

  display->setClip({100, 100, 110, 105});
  display->fillRect({0, 0, 320, 240}, RGB(200, 0, 100));
  EXPECT_EQ(display->pixelAt(100, 100), RGB(200, 0, 100));
  EXPECT_EQ(display->pixelAt(109, 104), RGB(200, 0, 100));
  EXPECT_EQ(display->pixelAt(110, 104), RGB(255, 255, 255));
  EXPECT_EQ(display->pixelAt(99, 100), RGB(255, 255, 255));

  // Rectangles off the screen or upside down draw nothing and break nothing.
  display->setClip({0, 0, 320, 240});
  display->fillRect({-50, -50, -10, -10}, RGB(1, 2, 3));
  display->fillRect({50, 50, 40, 40}, RGB(1, 2, 3));
  display->fillRect({310, 230, 1000, 1000}, RGB(9, 8, 7));
  EXPECT_EQ(display->pixelAt(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(display->pixelAt(45, 45), RGB(255, 255, 255));
  EXPECT_EQ(display->pixelAt(319, 239), RGB(9, 8, 7));
}

// A screenshot is what the window shows: at zoom 2 twice the device screen each way.
class SdlScreenshot : public ::testing::TestWithParam<int> {};

TEST_P(SdlScreenshot, RoundTripsEveryPixelOfTheWindow) {
  const int zoom = GetParam();
  auto display = makeDisplay(false, zoom, 64, 48);
  ASSERT_NE(display, nullptr);
  for (int i = 0; i < 8; ++i)
    display->fillRect({i * 8, 0, i * 8 + 8, 48}, RGB(i * 30, 255 - i * 30, (i * 77) & 0xFF));
  display->fillRect({5, 5, 6, 6}, RGB(1, 2, 3));
  std::string path = tempPath("shot.png");
  ASSERT_TRUE(saveDisplayScreenshot(*display, path));

  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_EQ(rgba->w, 64 * zoom);
  ASSERT_EQ(rgba->h, 48 * zoom);
  int mismatches = 0;
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x) {
      Uint32 pixel = reinterpret_cast<Uint32*>(static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch)[x];
      Uint8 r, g, b;
      SDL_GetRGB(pixel, rgba->format, &r, &g, &b);
      if (RGB(r, g, b) != display->pixelAt(x, y)) ++mismatches;
    }
  SDL_FreeSurface(rgba);
  std::remove(path.c_str());
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(blockColour(display->surface(), zoom, 5, 5), RGB(1, 2, 3));
  errno = 0;
  EXPECT_FALSE(display->saveScreenshot("/nonexistent-folder/shot.png"));
  EXPECT_EQ(errno, ENOENT);  // what the user is told
}

INSTANTIATE_TEST_SUITE_P(Zooms, SdlScreenshot, ::testing::Values(1, 2), sdltest::zoomName);

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The window's own surface is drawn into; presenting hands the desktop exactly the zoomed
// rectangles given.
TEST(SdlDisplay, PresentShowsOnlyTheGivenRectanglesZoomed) {
  auto display = makeDisplay(true, 3, 100, 80);
  ASSERT_NE(display, nullptr);
  ASSERT_NE(display->window(), nullptr);
  SDL_Surface* windowSurface = SDL_GetWindowSurface(display->window());
  ASSERT_EQ(windowSurface->w, 300);
  ASSERT_EQ(windowSurface->h, 240);

  display->fillRect({10, 10, 12, 11}, RGB(250, 100, 50));
  display->fillRect({50, 50, 60, 60}, RGB(0, 200, 0));                    // drawn but not presented
  RECT shown[] = {{10, 10, 12, 11}, {-5, -5, 0, 0}, {95, 75, 200, 200}};  // the last two cut
  display->present(shown, 3);
  ASSERT_EQ(display->lastPresented().size(), 2u);
  EXPECT_TRUE(sameRect(display->lastPresented()[0], {30, 30, 6, 3}));
  EXPECT_TRUE(sameRect(display->lastPresented()[1], {285, 225, 15, 15}));

  // Device pixel (10,10) is the window block 30..32 x 30..32; (11,10) is 33..35.
  EXPECT_EQ(windowPixel(display->window(), 30, 30), RGB(250, 100, 50));
  EXPECT_EQ(windowPixel(display->window(), 35, 32), RGB(250, 100, 50));
  EXPECT_EQ(windowPixel(display->window(), 36, 32), RGB(0, 0, 0));
  EXPECT_EQ(windowPixel(display->window(), 35, 33), RGB(0, 0, 0));
  EXPECT_EQ(windowPixel(display->window(), 29, 30), RGB(0, 0, 0));

  // An expose shows everything again.
  SDL_Event expose{};
  expose.type = SDL_WINDOWEVENT;
  expose.window.event = SDL_WINDOWEVENT_EXPOSED;
  InputEvent event;
  EXPECT_FALSE(display->translate(expose, event));
  ASSERT_EQ(display->lastPresented().size(), 1u);
  EXPECT_TRUE(sameRect(display->lastPresented()[0], {0, 0, 300, 240}));
  EXPECT_EQ(windowPixel(display->window(), 160, 160), RGB(0, 200, 0));
  EXPECT_EQ(windowPixel(display->window(), 179, 179), RGB(0, 200, 0));
  EXPECT_EQ(windowPixel(display->window(), 180, 179), display->pixelAt(180, 179));
}

// Painting leaves the screen's clip at the last control painted; what is presented is every
// rectangle given, whatever that clip.
TEST(SdlDisplay, PresentingDoesNotDependOnTheLastClip) {
  auto display = makeDisplay(true, 2, 100, 80);
  ASSERT_NE(display, nullptr);
  display->setClip({40, 40, 41, 41});
  display->fillRect({0, 0, 100, 80}, RGB(0, 0, 128));
  RECT all{0, 0, 100, 80};
  display->present(&all, 1);
  ASSERT_EQ(display->lastPresented().size(), 1u);
  EXPECT_TRUE(sameRect(display->lastPresented()[0], {0, 0, 200, 160}));
}

// When the desktop resizes the window, SDL gives it a new surface: drawing follows it, never
// touching the old one, and the device is asked to paint everything again.
TEST(SdlDisplay, AResizedWindowIsDrawnAnewThroughARepaintOfEverything) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SdlDisplayOptions options;
  options.width = 100;
  options.height = 80;
  options.zoom = 2;
  std::unique_ptr<Display> opened = createSdlDisplay(options);
  ASSERT_NE(opened, nullptr);
  auto* display = static_cast<SdlDisplay*>(opened.get());
  display->fillRect({0, 0, 100, 80}, RGB(255, 255, 255));

  SDL_SetWindowSize(display->window(), 150, 90);
  InputEvent event;
  bool asked = false;
  for (int i = 0; i < 20 && !asked; ++i)
    asked = display->waitInput(event, 0) && event.kind == InputKind::ScreenLost;
  ASSERT_TRUE(asked);
  ASSERT_EQ(display->surface(), SDL_GetWindowSurface(display->window()));
  EXPECT_EQ(display->surface()->w, 150);
  EXPECT_EQ(display->pixelAt(10, 10), RGB(0, 0, 0));  // nothing of the old picture

  // Drawing goes on, cut to what the window holds.
  display->setClip({0, 0, 100, 80});
  display->fillRect({0, 0, 100, 80}, RGB(1, 2, 3));
  RECT all{0, 0, 100, 80};
  display->present(&all, 1);
  EXPECT_EQ(display->pixelAt(149, 89), RGB(1, 2, 3));
  ASSERT_EQ(display->lastPresented().size(), 1u);
  EXPECT_TRUE(sameRect(display->lastPresented()[0], {0, 0, 150, 90}));
}

// Layouts are in device pixels; the window shows them at its own pixels. Checked in the window
// after presenting, which is what the desktop gets.
class SdlZoom : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    display = makeDisplay(true, zoom, 120, 60);
    ASSERT_NE(display, nullptr);
    ASSERT_NE(display->window(), nullptr);
    display->setClip(screen);
    display->fillRect(screen, RGB(255, 255, 255));
  }
  void presentAll() { display->present(&screen, 1); }
  SDL_Surface* window() { return SDL_GetWindowSurface(display->window()); }

  const int zoom = GetParam();
  const RECT screen{0, 0, 120, 60};
  std::unique_ptr<SdlDisplay> display;
};

TEST_P(SdlZoom, ADeviceRectangleCoversExactlyItsZoomedPixels) {
  display->fillRect({10, 5, 13, 6}, RGB(0, 0, 128));  // a one-pixel line, as bevels are made of
  display->setClip({40, 0, 41, 60});                  // a clip of one device column
  display->fillRect(screen, RGB(128, 0, 0));
  presentAll();
  int wrong = 0;
  for (int y = 0; y < 60 * zoom; ++y)
    for (int x = 0; x < 120 * zoom; ++x) {
      bool line = x >= 10 * zoom && x < 13 * zoom && y >= 5 * zoom && y < 6 * zoom;
      bool column = x >= 40 * zoom && x < 41 * zoom;
      COLORREF expected = line ? RGB(0, 0, 128) : column ? RGB(128, 0, 0) : RGB(255, 255, 255);
      if (windowPixel(display->window(), x, y) != expected) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

// Pixel doubling would make every device pixel of text one flat block; text rasterised at the
// window's size has edges and anti-aliasing inside the blocks.
TEST_P(SdlZoom, TextIsRasterisedAtTheWindowsPixels) {
  FontRequest request;
  request.face = u"Tahoma";
  request.pixelHeight = 13;
  DisplayFont* font = display->openFont(request);
  ASSERT_NE(font, nullptr);
  display->drawText(font, u"Sunken 0:12.34 Wg", 4, 4, RGB(0, 0, 0));
  presentAll();
  int ink = 0, mixed = 0, shaded = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      COLORREF block = blockColour(window(), zoom, x, y);
      if (block == kMixedBlock) ++mixed;
      if (block != RGB(255, 255, 255)) ++ink;
    }
  for (int y = 0; y < 30 * zoom; ++y)
    for (int x = 0; x < 120 * zoom; ++x) {
      COLORREF p = windowPixel(display->window(), x, y);
      if (p != RGB(255, 255, 255) && p != RGB(0, 0, 0)) ++shaded;
    }
  ASSERT_GT(ink, 100);  // something was drawn
  EXPECT_GT(mixed, ink / 3) << "device pixels of text are flat blocks: " << mixed << " of " << ink;
  EXPECT_GT(shaded, 50);  // anti-aliased edges
}

INSTANTIATE_TEST_SUITE_P(Zooms, SdlZoom, ::testing::Values(2, 3), sdltest::zoomName);

TEST(SdlDisplay, WithoutADesktopOpeningFailsWithAReason) {
  std::string saved[3];
  const char* names[3] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = getenv(names[i]);
    had[i] = value != nullptr;
    if (value) saved[i] = value;
    unsetenv(names[i]);
  }
  std::string error;
  auto display = createSdlDisplay(SdlDisplayOptions{}, &error);
  for (int i = 0; i < 3; ++i)
    if (had[i]) setenv(names[i], saved[i].c_str(), 1);
  EXPECT_EQ(display, nullptr);
  EXPECT_NE(error.find("DISPLAY"), std::string::npos) << error;

  // The offscreen display needs no desktop.
  SdlDisplayOptions offscreen;
  offscreen.offscreen = true;
  unsetenv("DISPLAY");
  EXPECT_NE(createSdlDisplay(offscreen), nullptr);
  if (had[1]) setenv("DISPLAY", saved[1].c_str(), 1);
}

// A desktop named but not there is told by its name, and leaves no choice of driver behind: the
// driver named next is the one started.
TEST(SdlDisplay, AnXDisplayWithNoServerIsNamedAndLeavesTheNextDriverFree) {
  const std::string x = kalvora_e2e::freeDisplay();
  ASSERT_FALSE(x.empty()) << "no free X display number";
  system_test::ScopedEnv display("DISPLAY", x);
  system_test::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  system_test::ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
  std::string error;
  EXPECT_EQ(createSdlDisplay(SdlDisplayOptions{}, &error), nullptr);
  EXPECT_EQ(error, "cannot open the display " + x);

  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EXPECT_NE(createSdlDisplay(SdlDisplayOptions{}, &error), nullptr) << error;
}

TEST(SdlDisplay, RejectsAnImpossibleScreenSize) {
  SdlDisplayOptions options;
  options.offscreen = true;
  options.width = 0;
  std::string error;
  EXPECT_EQ(createSdlDisplay(options, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(SdlDisplay, KeepAwakeHoldsTheScreenSaverForTwoMinutes) {
  auto display = makeDisplay(true);
  ASSERT_NE(display, nullptr);
  useVirtualClock(true);
  setVirtualClock(1'000'000);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  display->keepAwake();
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  InputEvent event;
  setVirtualClock(100'000'000);
  display->keepAwake();  // a later call moves the end
  setVirtualClock(200'000'000);
  EXPECT_FALSE(display->waitInput(event, 200'000'000));
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  EXPECT_TRUE(display->screenSaverHeld());
  setVirtualClock(220'000'000);
  EXPECT_FALSE(display->waitInput(event, 220'000'000));
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  EXPECT_FALSE(display->screenSaverHeld());
  useVirtualClock(false);
}

}  // namespace
}  // namespace device
