// A display that draws nothing and takes scripted input at virtual times: the whole program and
// every control can be driven by tests as a user would drive them.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "platform/display/display.h"

namespace device {

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(SIZE size = SIZE{640, 480});
  ~HeadlessDisplay() override;

  // Runs action inside the message loop when the virtual clock reaches micros.
  void at(int64_t micros, std::function<void()> action);
  // Queues input to be taken at the next look at the display.
  void inject(const InputEvent& event);
  // After this virtual time the display reports that nothing more will come.
  void setTimeLimit(int64_t micros) { timeLimit_ = micros; }
  int presentCount() const { return presents_; }
  const std::vector<RECT>& lastPresented() const { return lastPresented_; }
  int pendingScriptSteps() const { return static_cast<int>(script_.size()); }

  SIZE size() const override { return size_; }
  bool waitInput(InputEvent& event, int64_t deadlineMicros) override;
  void setClip(const RECT&) override {}
  void fillRect(const RECT&, COLORREF) override {}
  DisplayFont* openFont(const FontRequest& request) override;
  FontMetrics fontMetrics(DisplayFont* font) override;
  int textWidth(DisplayFont* font, std::u16string_view text) override;
  void drawText(DisplayFont*, std::u16string_view, int, int, COLORREF) override {}
  DisplayImage* loadImage(const unsigned char* data, size_t size) override;
  SIZE imageSize(DisplayImage* image) override;
  void drawImage(DisplayImage*, const RECT&, int, int) override {}
  void present(const RECT* rects, int count) override;
  // Tests run here: nothing is opened on the desktop of whoever runs them.
  bool isHeadless() const override { return true; }

 private:
  SIZE size_;
  std::multimap<int64_t, std::function<void()>> script_;
  std::deque<InputEvent> pending_;
  int64_t timeLimit_ = 24LL * 3600 * 1000000;
  int presents_ = 0;
  std::vector<RECT> lastPresented_;
  std::vector<DisplayFont*> fonts_;
  std::vector<DisplayImage*> images_;
};

// The display used before any is set: nothing scripted, so a loop ends at once.
Display* createHeadlessFallback();

}  // namespace device
