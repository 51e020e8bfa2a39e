// The SDL display itself. Its parts live in one file each: the window and presenting
// (sdl_display.cpp), input (sdl_input.cpp), text (sdl_fonts.cpp), images (sdl_images.cpp), sound
// (sdl_sound.cpp) and the tests' screen probe (sdl_screen_probe.cpp). Tests reach the drawn pixels
// through it.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/display/sdl/sdl_fonts.h"
#include "platform/display/sdl/sdl_input.h"
#include "platform/display/sdl/sdl_sound.h"
#include "platform/display/sdl/sdl_x11_present.h"
#include "platform/display/sdl/sdl_x11_watch.h"

namespace device {

struct SdlImage {
  SDL_Surface* surface = nullptr;  // 32-bit with alpha, image pixels (sizes, the window icon)
  SDL_Surface* zoomed = nullptr;   // the same at the window's pixels, blended when drawn; null at zoom 1
  SDL_Surface* drawn() const { return zoomed ? zoomed : surface; }
};

class SdlDisplay final : public Display {
 public:
  static std::unique_ptr<SdlDisplay> create(const SdlDisplayOptions& options, std::string* error);
  ~SdlDisplay() override;

  SIZE size() const override { return {width, height}; }
  bool waitInput(InputEvent& event, int64_t deadlineMicros) override;

  void setClip(const RECT& clip) override;
  void fillRect(const RECT& rect, COLORREF color) override;
  DisplayFont* openFont(const FontRequest& request) override;
  FontMetrics fontMetrics(DisplayFont* font) override;
  int textWidth(DisplayFont* font, std::u16string_view text) override;
  void drawText(DisplayFont* font, std::u16string_view text, int x, int top, COLORREF color) override;
  DisplayImage* loadImage(const unsigned char* data, size_t size) override;
  SIZE imageSize(DisplayImage* image) override;
  void drawImage(DisplayImage* image, const RECT& source, int x, int y) override;
  void present(const RECT* rects, int count) override;

  bool playSound(const std::string& path) override { return sound.play(path); }
  void keepAwake() override;
  void setWindowIcon(DisplayImage* image) override;
  bool isHeadless() const override { return false; }
  bool writeScreenshot(std::FILE* png) override;
  bool setClipboardText(std::u16string_view text) override;
  bool clipboardText(std::u16string& text) override;

  int zoom() const { return zoomFactor; }
  SDL_Window* window() const { return sdlWindow; }  // null offscreen
  SDL_Surface* surface() const { return screen; }   // what the window shows, window pixels
  COLORREF pixelAt(int x, int y) const;             // of surface(), in window pixels
  bool screenSaverHeld() const { return awakeUntil >= 0; }
  // The window rectangles handed to the desktop by the last present.
  const std::vector<SDL_Rect>& lastPresented() const { return shown; }
  // Translates one SDL event; false for events the device does not see.
  bool translate(const SDL_Event& sdlEvent, InputEvent& event);

 private:
  SdlDisplay() = default;
  void presentAll();
  // The part of a device rectangle on the screen, in window pixels; empty when none.
  SDL_Rect toWindow(const RECT& deviceRect) const;
  void copyToWindow(const SDL_Rect& r, SDL_Surface* target);
  bool makeOwnScreen();
  void followWindowSurface();
  bool pictureLost(InputEvent& event);
  // Writes the screen for a test's probe and stops the process; false while input is waiting.
  bool answerProbe();
  bool saveFreshPicture(const std::string& path);
  void releaseScreenSaverIfDue(int64_t now);

  int width = 0;
  int height = 0;
  int zoomFactor = 1;
  SdlX11Watch x11;
  bool videoStarted = false;
  bool eventsStarted = false;
  SDL_Window* sdlWindow = nullptr;
  SDL_Surface* screen = nullptr;  // the device screen drawn at the window's pixels (zoom x device)
  bool drawsInWindow = false;     // screen is the window's own surface: presenting copies nothing
  SdlX11Image x11Image;           // screen put to the window on X by the device itself
  std::vector<SDL_Rect> shown;
  int64_t foundQuietAt = INT64_MIN / 2;  // when a poll without a wait last found no input
  int64_t awakeUntil = -1;         // clock time at which the screen saver is allowed again; -1 allowed now
  std::deque<InputEvent> pending;  // further characters of one text event
  // Destroyed before SDL stops (members go in reverse order).
  std::unique_ptr<SdlSignals> signals;
  std::string probePath;  // KALVORA_SCREEN_PROBE: where a probe writes the screen; empty for none
  std::function<void()> paintAfresh;
  SdlFontCache fonts;
  SdlSoundPlayer sound;
  std::vector<std::unique_ptr<SdlImage>> images;
};

}  // namespace device
