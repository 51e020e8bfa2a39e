// What the control tests share: a parent window that records what its controls tell it, a
// display that records what the controls draw, and mouse and key helpers.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/paint.h"
#include "platform/core/paint_pass.h"
#include "platform/core/window.h"
#include "platform/display/display.h"
#include "platform/display/headless/headless_display.h"
#include "tests/support/device_test.h"

namespace controls_test {

// A headless display that keeps the texts, fills and images drawn since the last clear().
class RecordingDisplay : public device::HeadlessDisplay {
 public:
  struct Text {
    std::u16string text;
    int x, top, height;
    COLORREF color;
    RECT clip;
  };
  struct Fill {
    RECT rect;
    COLORREF color;
    RECT clip;  // the display's clip when it was drawn: a real display cuts the fill to it
  };
  struct Image {
    SIZE size;
    int x, y;
  };
  std::vector<Text> texts;
  std::vector<Fill> fills;
  std::vector<Image> images;

  void clear() {
    texts.clear();
    fills.clear();
    images.clear();
  }
  void setClip(const RECT& clip) override { clip_ = clip; }
  void fillRect(const RECT& rect, COLORREF color) override { fills.push_back({rect, color, clip_}); }
  void drawText(device::DisplayFont* font, std::u16string_view text, int x, int top,
                COLORREF color) override {
    texts.push_back({std::u16string(text), x, top, fontMetrics(font).height, color, clip_});
  }
  void drawImage(device::DisplayImage* image, const RECT&, int x, int y) override {
    images.push_back({imageSize(image), x, y});
  }
  const Text* findText(std::u16string_view text) const {
    for (const Text& t : texts)
      if (t.text == text) return &t;
    return nullptr;
  }
  // Fills that a real display would cut short because a stale, narrower clip was set.
  int fillsCutByClip() const {
    return static_cast<int>(std::count_if(fills.begin(), fills.end(), [](const Fill& f) {
      return f.rect.left < f.clip.left || f.rect.top < f.clip.top || f.rect.right > f.clip.right ||
             f.rect.bottom > f.clip.bottom;
    }));
  }
  bool filledWith(COLORREF color) const {
    return std::any_of(fills.begin(), fills.end(), [&](const Fill& f) { return f.color == color; });
  }

 private:
  RECT clip_{};
};

struct Notice {
  int id;
  int code;
  HWND from;
};

// What the parent window received.
inline std::vector<Notice>& notices() {
  static std::vector<Notice> all;
  return all;
}
inline std::vector<MSG>& parentMessages() {
  static std::vector<MSG> all;
  return all;
}

inline LRESULT parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND)
    notices().push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_MOUSEWHEEL) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    parentMessages().push_back(m);
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

inline int countOf(int id, int code) {
  return static_cast<int>(std::count_if(notices().begin(), notices().end(),
                                        [&](const Notice& n) { return n.id == id && n.code == code; }));
}

// A fresh device whose display records drawing, with one visible parent window at 0,0 that
// fills the screen and has no frame, so its client coordinates are screen coordinates.
class ControlsTest : public testing_device::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    device::setDisplay(&recorder);
    notices().clear();
    parentMessages().clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = u"controls-parent";
    ASSERT_NE(RegisterClassW(&wc), 0);
    parent = CreateWindowExW(0, u"controls-parent", u"", WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
  }

  HWND child(LPCWSTR className, LPCWSTR text, DWORD style, int x, int y, int cx, int cy, int id) {
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }

  // Runs the painting pass with a clean record.
  void repaint() {
    device::paintInvalidWindows();
    recorder.clear();
    InvalidateRect(nullptr, nullptr, FALSE);
    device::paintInvalidWindows();
  }

  RecordingDisplay recorder;
  HWND parent = nullptr;
};

// A point given in a window's client coordinates, in screen coordinates.
inline POINT screenPoint(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

inline void mouse(device::InputKind kind, POINT screen, bool shift = false) {
  device::InputEvent e;
  e.kind = kind;
  e.x = screen.x;
  e.y = screen.y;
  e.shift = shift;
  static_cast<device::HeadlessDisplay&>(device::display()).inject(e);
}

inline void wheel(POINT screen, int notches) {
  device::InputEvent e;
  e.kind = device::InputKind::Wheel;
  e.x = screen.x;
  e.y = screen.y;
  e.wheelDelta = notches * WHEEL_DELTA;
  static_cast<device::HeadlessDisplay&>(device::display()).inject(e);
}

inline void key(device::InputKind kind, UINT vk, char16_t character = 0, bool shift = false,
                bool ctrl = false) {
  device::InputEvent e;
  e.kind = kind;
  e.vk = vk;
  e.character = character;
  e.shift = shift;
  e.ctrl = ctrl;
  static_cast<device::HeadlessDisplay&>(device::display()).inject(e);
}

inline RECT screenRectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

inline bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace controls_test
