// The one display of the tests: headless, and it keeps what was drawn on it (fills, texts with
// their place and font, images, each with the clip of the moment), the fonts it was asked for and
// the sounds it was asked to play.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/headless/headless_display.h"

namespace testing_device {

class RecordingDisplay : public device::HeadlessDisplay {
 public:
  struct Text {
    std::u16string text;
    int x, top, height;
    COLORREF color;
    RECT clip;
    device::FontRequest font;  // what the device asked for when it opened the font
  };
  struct Fill {
    RECT rect;
    COLORREF color;
    RECT clip;  // a real display cuts the fill to it
  };
  struct Image {
    SIZE size;
    int x, y;
    RECT clip;
  };

  using HeadlessDisplay::HeadlessDisplay;

  std::vector<Text> texts;
  std::vector<Fill> fills;
  std::vector<Image> images;
  std::vector<std::string> played;  // paths of the sounds, in order
  bool headless = true;             // false: answers like a desktop's display

  // Forgets what was drawn (fonts and sounds stay).
  void clear();
  const Text* findText(std::u16string_view text) const;
  // Whether this text was drawn with its top-left corner inside r (screen coordinates).
  bool drewTextIn(std::u16string_view text, const RECT& r) const;
  // Fills that a real display would cut short because a stale, narrower clip was set.
  int fillsCutByClip() const;
  bool filledWith(COLORREF color) const;
  // What the device asked for when it resolved this font; a default request when it never did.
  device::FontRequest requestOf(HFONT font);

  void setClip(const RECT& clip) override { clip_ = clip; }
  void fillRect(const RECT& rect, COLORREF color) override;
  device::DisplayFont* openFont(const device::FontRequest& request) override;
  void drawText(device::DisplayFont* font, std::u16string_view text, int x, int top, COLORREF color) override;
  void drawImage(device::DisplayImage* image, const RECT& source, int x, int y) override;
  bool playSound(const std::string& path) override;
  bool isHeadless() const override { return headless; }

 private:
  RECT clip_{};
  std::map<device::DisplayFont*, device::FontRequest> requests_;
};

}  // namespace testing_device
