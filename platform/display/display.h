// The screen behind the device: what the core needs of it (size, input, waiting, presenting) and
// what controls need to paint (rectangles, text, images, clipping). Two implementations: the SDL
// window of the program and the headless display of the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "platform/api.h"

namespace device {

struct DisplayFont;   // owned by the display that opened it
struct DisplayImage;  // owned by the display that loaded it

struct FontRequest {
  std::u16string face;   // a device family name: "Tahoma", "MS Sans Serif", "Courier New"
  int pixelHeight = 13;  // the character cell height in device pixels
  int weight = FW_NORMAL;
  bool italic = false;
};

struct FontMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int averageWidth = 0;
};

enum class InputKind {
  MouseMove,
  MouseDown,
  MouseUp,
  Wheel,
  KeyDown,
  KeyUp,
  CloseRequest,  // the desktop window's close button, SIGINT, SIGTERM or SIGHUP
  ScreenLost,    // the desktop dropped the picture (a resized window): everything is to be painted again
  Action,        // a scripted step of a test: runs inside the message loop
  Exhausted,     // nothing will ever arrive again (a finished test script)
};

struct InputEvent {
  InputKind kind = InputKind::MouseMove;
  int x = 0;  // device pixels, screen coordinates
  int y = 0;
  int button = 0;      // 0 left, 1 right
  int wheelDelta = 0;  // multiples of WHEEL_DELTA, positive away from the user
  UINT vk = 0;
  char16_t character = 0;  // what the key types, 0 for none
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool fromSignal = false;  // a CloseRequest made by SIGINT, SIGTERM or SIGHUP
  std::function<void()> action;
};

class Display {
 public:
  virtual ~Display() = default;

  virtual SIZE size() const = 0;
  // Waits for the next input event until the clock reaches deadlineMicros (negative: no deadline).
  // Returns false when the deadline passed first.
  virtual bool waitInput(InputEvent& event, int64_t deadlineMicros) = 0;

  virtual void setClip(const RECT& clip) = 0;
  virtual void fillRect(const RECT& rect, COLORREF color) = 0;
  virtual DisplayFont* openFont(const FontRequest& request) = 0;
  virtual FontMetrics fontMetrics(DisplayFont* font) = 0;
  virtual int textWidth(DisplayFont* font, std::u16string_view text) = 0;
  virtual void drawText(DisplayFont* font, std::u16string_view text, int x, int top, COLORREF color) = 0;
  virtual DisplayImage* loadImage(const unsigned char* data, size_t size) = 0;
  virtual SIZE imageSize(DisplayImage* image) = 0;
  // Draws the part source (image pixels) of an image with its top-left corner at x, y.
  virtual void drawImage(DisplayImage* image, const RECT& source, int x, int y) = 0;
  // Shows the rectangles drawn since the last call.
  virtual void present(const RECT* rects, int count) = 0;

  // Services a real desktop gives; the headless display has none of them.
  virtual bool playSound(const std::string& path) {
    (void)path;
    return false;
  }
  virtual void keepAwake() {}
  virtual void setWindowIcon(DisplayImage* image) { (void)image; }
  // Whether there is no desktop to show what the system opens (the help page). True unless a
  // display says otherwise: one that forgets then opens nothing, instead of starting programs
  // where nobody sees them (a test's display, a machine without a screen).
  virtual bool isHeadless() const { return true; }
  // Writes what the screen shows as a PNG into png, which stays open; displays that draw nothing
  // cannot. False when it could not be written, errno saying why where the file was at fault.
  virtual bool writeScreenshot(std::FILE* png) {
    (void)png;
    return false;
  }
  // The same into a new file at path, for the tests and the screen probe; no part is left on failure.
  bool saveScreenshot(const std::string& path);
  // The desktop's clipboard, shared with other programs; false where there is none.
  virtual bool setClipboardText(std::u16string_view text) {
    (void)text;
    return false;
  }
  virtual bool clipboardText(std::u16string& text) {
    (void)text;
    return false;
  }
};

// The display in use; setting one also gives the system its desktop services.
Display& display();
void setDisplay(Display* display);
// Bumped whenever the display changes, so cached fonts and images are resolved again.
int displayGeneration();
// The screen is gone for good: the application's handler (DeviceSetScreenLostHandler) keeps what it
// must, and the process ends with status 1.
[[noreturn]] void screenLost();

}  // namespace device
