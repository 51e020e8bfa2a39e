// The headless display: text is measured with a simple model (every character half as wide as
// the font is high), images report the size in their PNG header.
#include "platform/display/headless/headless_display.h"

#include <algorithm>

#include "platform/system/clock.h"

namespace device {

// Simulates a screen and its input without real waiting. waitInput takes injected events first,
// then scripted actions in time order, and moves the virtual clock to each action or deadline it
// reaches. Fonts and images belong to the display, so their handles stay valid until it is
// destroyed.
struct DisplayFont {
  FontRequest request;
};
struct DisplayImage {
  SIZE size;
};

HeadlessDisplay::HeadlessDisplay(SIZE size) : size_(size) {}

HeadlessDisplay::~HeadlessDisplay() {
  for (DisplayFont* f : fonts_) delete f;
  for (DisplayImage* i : images_) delete i;
}

void HeadlessDisplay::at(int64_t micros, std::function<void()> action) {
  // Actions given the same time keep the order in which they were added.
  script_.emplace(micros, std::move(action));
}

void HeadlessDisplay::inject(const InputEvent& event) {
  pending_.push_back(event);
}

bool HeadlessDisplay::waitInput(InputEvent& event, int64_t deadline) {
  if (!pending_.empty()) {
    event = pending_.front();
    pending_.pop_front();
    return true;
  }
  int64_t now = clockMicros();
  if (!script_.empty()) {
    auto first = script_.begin();
    if (deadline < 0 || first->first <= deadline) {
      // The step stays in the script, so asking again reports Exhausted again while the limit
      // stands.
      if (first->first > timeLimit_) {
        event = InputEvent{};
        event.kind = InputKind::Exhausted;
        return true;
      }
      setVirtualClock(first->first);
      event = InputEvent{};
      event.kind = InputKind::Action;
      // Moved out before the erase below destroys the entry.
      event.action = std::move(first->second);
      script_.erase(first);
      return true;
    }
  }
  if (deadline < 0 || deadline > timeLimit_) {
    // A deadline beyond the limit that has already passed is still a plain timeout, not the end of
    // input.
    if (deadline >= 0 && deadline <= now) return false;
    event = InputEvent{};
    event.kind = InputKind::Exhausted;
    return true;
  }
  setVirtualClock(deadline);
  return false;
}

DisplayFont* HeadlessDisplay::openFont(const FontRequest& request) {
  // Equal requests share one handle.
  for (DisplayFont* f : fonts_)
    if (f->request.face == request.face && f->request.pixelHeight == request.pixelHeight &&
        f->request.weight == request.weight && f->request.italic == request.italic)
      return f;
  fonts_.push_back(new DisplayFont{request});
  return fonts_.back();
}

FontMetrics HeadlessDisplay::fontMetrics(DisplayFont* font) {
  int h = font ? font->request.pixelHeight : 13;
  // Descent is the remainder, so both parts add up to h despite rounding: 13 gives 10, 3 and an
  // average width of 5.
  return FontMetrics{h, h * 4 / 5, h - h * 4 / 5, std::max(1, h * 45 / 100)};
}

int HeadlessDisplay::textWidth(DisplayFont* font, std::u16string_view text) {
  // Counts UTF-16 units, so a surrogate pair is two characters wide.
  return static_cast<int>(text.size()) * fontMetrics(font).averageWidth;
}

DisplayImage* HeadlessDisplay::loadImage(const unsigned char* data, size_t size) {
  // A PNG's IHDR chunk holds the width and height, big-endian, at bytes 16 to 23.
  if (!data || size < 24) return nullptr;
  auto be32 = [&](size_t at) {
    return static_cast<LONG>((data[at] << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3]);
  };
  images_.push_back(new DisplayImage{SIZE{be32(16), be32(20)}});
  return images_.back();
}

SIZE HeadlessDisplay::imageSize(DisplayImage* image) {
  return image ? image->size : SIZE{0, 0};
}

void HeadlessDisplay::present(const RECT* rects, int count) {
  ++presents_;
  // Replaces the previous call's rectangles.
  lastPresented_.assign(rects, rects + count);
}

Display* createHeadlessFallback() {
  // Built on the first call and shared by all callers, who must not delete it.
  static HeadlessDisplay fallback;
  return &fallback;
}

}  // namespace device
