/*
 * Keeps a record of what is drawn and answers a test's questions about it. Each drawing call
 * appends an entry with its own copy of the clip last set, so a later setClip() leaves earlier
 * entries as they were. openFont() notes the request behind each font, which drawText() and
 * requestOf() look up later.
 */
#include "tests/support/recording_display.h"

#include <algorithm>

#include "platform/core/paint.h"

namespace testing_device {

void RecordingDisplay::clear() {
  texts.clear();
  fills.clear();
  images.clear();
}

const RecordingDisplay::Text* RecordingDisplay::findText(std::u16string_view text) const {
  for (const Text& t : texts)
    if (t.text == text) return &t;
  return nullptr;
}

bool RecordingDisplay::drewTextIn(std::u16string_view text, const RECT& r) const {
  return std::any_of(texts.begin(), texts.end(), [&](const Text& t) {
    // The left and top edges belong to r, the right and bottom do not: with r from 10 to 20, x =
    // 10 matches and x = 20 does not.
    return t.text == text && t.x >= r.left && t.x < r.right && t.top >= r.top && t.top < r.bottom;
  });
}

int RecordingDisplay::fillsCutByClip() const {
  return static_cast<int>(std::count_if(fills.begin(), fills.end(), [](const Fill& f) {
    // One side is enough: a fill from 0 to 100 under a clip from 0 to 80 counts.
    return f.rect.left < f.clip.left || f.rect.top < f.clip.top || f.rect.right > f.clip.right ||
           f.rect.bottom > f.clip.bottom;
  }));
}

bool RecordingDisplay::filledWith(COLORREF color) const {
  return std::any_of(fills.begin(), fills.end(), [&](const Fill& f) { return f.color == color; });
}

device::FontRequest RecordingDisplay::requestOf(HFONT font) {
  auto it = requests_.find(device::resolveFont(font));
  return it == requests_.end() ? device::FontRequest{} : it->second;
}

void RecordingDisplay::fillRect(const RECT& rect, COLORREF color) {
  fills.push_back({rect, color, clip_});
}

device::DisplayFont* RecordingDisplay::openFont(const device::FontRequest& request) {
  device::DisplayFont* font = HeadlessDisplay::openFont(request);
  // If a font pointer is handed out again, the newest request replaces the older one.
  requests_[font] = request;
  return font;
}

void RecordingDisplay::drawText(device::DisplayFont* font, std::u16string_view text, int x, int top,
                                COLORREF color) {
  auto request = requests_.find(font);
  texts.push_back({std::u16string(text), x, top, fontMetrics(font).height, color, clip_,
                   request == requests_.end() ? device::FontRequest{} : request->second});
}

void RecordingDisplay::drawImage(device::DisplayImage* image, const RECT&, int x, int y) {
  images.push_back({imageSize(image), x, y, clip_});
}

bool RecordingDisplay::playSound(const std::string& path) {
  played.push_back(path);
  return true;
}

}  // namespace testing_device
