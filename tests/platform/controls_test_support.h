// What the control tests share: a parent window that records what its controls tell it, a
// repaint with a clean record of the drawing, and mouse and key helpers.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/invalid_areas.h"
#include "platform/core/paint.h"
#include "platform/core/paint_pass.h"
#include "platform/core/window.h"
#include "platform/display/display.h"
#include "platform/display/headless/headless_display.h"
#include "tests/support/device_test.h"

namespace controls_test {

using RecordingDisplay = testing_device::RecordingDisplay;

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
    screen().clear();
    InvalidateRect(nullptr, nullptr, FALSE);
    device::paintInvalidWindows();
  }

  HWND parent = nullptr;
};

// A point given in a window's client coordinates, in screen coordinates.
inline POINT screenPoint(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

using testing_device::key;
using testing_device::mouse;
using testing_device::wheel;

// The right button pressed and released at a screen point, after the pointer moved there.
using testing_device::rightClickAt;

inline RECT screenRectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

inline bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace controls_test
