// What a user sees, read from the X server: a window's pixels as the server holds them, beside
// pictures written by the program, compared pixel for pixel. Kept apart from the fixtures: Xlib's
// headers define names (Window, None, Status) that clash with the device's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace kalvora_e2e {

// Pixels as 0xRRGGBB, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// The window's pixels on the X server of display (":N"); false with error set when the server
// cannot give them (no such window, not wholly on the screen).
bool captureWindow(const std::string& display, unsigned long window, Picture& out, std::string* error);

bool loadPng(const std::string& path, Picture& out);
bool savePng(const Picture& picture, const std::string& path);

// Where two pictures of one size differ: the count of pixels and the box around them.
struct PictureDifference {
  long pixels = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive; all 0 when none
};
PictureDifference differenceOf(const Picture& a, const Picture& b);

// The X window behind an SDL window; 0 when it is on no X server.
unsigned long x11WindowOf(SDL_Window* window);

// The root window's _NET_SUPPORTING_WM_CHECK: whether a window manager runs on display.
bool windowManagerRuns(const std::string& display);

}  // namespace kalvora_e2e
