// The SDL display's screen: drawing, presenting into the window, screenshots, opening errors and
// the screen saver.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/system/clock.h"
#include "tests/platform/sdl_test_helpers.h"

namespace device {
namespace {

using sdltest::makeDisplay;
using sdltest::tempPath;

COLORREF windowPixel(SDL_Window* window, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  Uint32 pixel;
  std::memcpy(&pixel, static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
  Uint8 r, g, b;
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  return RGB(r, g, b);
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

TEST(SdlDisplay, ScreenshotRoundTripsEveryPixel) {
  auto display = makeDisplay(false, 1, 64, 48);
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
  ASSERT_EQ(rgba->w, 64);
  ASSERT_EQ(rgba->h, 48);
  int mismatches = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      Uint32 pixel = reinterpret_cast<Uint32*>(static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch)[x];
      Uint8 r, g, b;
      SDL_GetRGB(pixel, rgba->format, &r, &g, &b);
      if (RGB(r, g, b) != display->pixelAt(x, y)) ++mismatches;
    }
  SDL_FreeSurface(rgba);
  std::remove(path.c_str());
  EXPECT_EQ(mismatches, 0);
  EXPECT_FALSE(display->saveScreenshot("/nonexistent-folder/shot.png"));
}

TEST(SdlDisplay, PresentScalesOnlyTheGivenRectanglesIntoTheWindow) {
  auto display = makeDisplay(true, 3, 100, 80);
  ASSERT_NE(display, nullptr);
  ASSERT_NE(display->window(), nullptr);
  SDL_Surface* windowSurface = SDL_GetWindowSurface(display->window());
  ASSERT_EQ(windowSurface->w, 300);
  ASSERT_EQ(windowSurface->h, 240);
  SDL_FillRect(windowSurface, nullptr, 0);

  display->fillRect({10, 10, 12, 11}, RGB(250, 100, 50));
  display->fillRect({50, 50, 60, 60}, RGB(0, 200, 0));  // drawn but not presented
  RECT shown{10, 10, 12, 11};
  display->present(&shown, 1);

  // Device pixel (10,10) is the window block 30..32 x 30..32; (11,10) is 33..35.
  EXPECT_EQ(windowPixel(display->window(), 30, 30), RGB(250, 100, 50));
  EXPECT_EQ(windowPixel(display->window(), 35, 32), RGB(250, 100, 50));
  EXPECT_EQ(windowPixel(display->window(), 36, 32), RGB(0, 0, 0));
  EXPECT_EQ(windowPixel(display->window(), 35, 33), RGB(0, 0, 0));
  EXPECT_EQ(windowPixel(display->window(), 29, 30), RGB(0, 0, 0));
  EXPECT_EQ(windowPixel(display->window(), 160, 160), RGB(0, 0, 0));

  // An expose shows everything again.
  SDL_Event expose{};
  expose.type = SDL_WINDOWEVENT;
  expose.window.event = SDL_WINDOWEVENT_EXPOSED;
  InputEvent event;
  EXPECT_FALSE(display->translate(expose, event));
  EXPECT_EQ(windowPixel(display->window(), 160, 160), RGB(0, 200, 0));
  EXPECT_EQ(windowPixel(display->window(), 179, 179), RGB(0, 200, 0));
  EXPECT_EQ(windowPixel(display->window(), 180, 179), display->pixelAt(60, 59));
}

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
