// Presenting on X without a round trip. SDL shows a window surface by putting it through shared
// memory and then waits for the X server to answer (XSync), since it may not draw into memory the
// server is still reading: a second sleep and wake-up for every frame of a running time. Here the
// screen itself is the memory shared with the server (MIT-SHM), and nothing is waited for: a
// request names a changed rectangle, and the server copies it from the screen when it takes the
// request. Drawing into a rectangle the server has not taken yet can at worst show it the newer
// pixels early; every drawing is followed by a request of its own, so what the window ends with
// is what was drawn last. Where memory cannot be shared (a server on another machine), the
// rectangles' pixels travel in the requests (XPutImage); where the window's visual does not store
// the screen's pixels as they are, SDL's way is kept.
#pragma once

#include <SDL2/SDL.h>

#include "platform/display/sdl/sdl_x11_watch.h"

namespace device {

struct SdlX11Image {
  void* image = nullptr;  // an XImage over the screen's pixels; null when not on X or unsuitable
  void* gc = nullptr;
  unsigned long window = 0;
  void* shared = nullptr;  // the XShmSegmentInfo of the screen's memory, when the server shares it
};

// An image of screen for the window, when the window's visual takes screen's pixels unchanged.
// When the server can share memory with us, screen (a new one, not yet drawn into) is replaced by a
// black surface of the same size whose pixels are that memory (the old one is freed); freeX11Image
// releases the memory, so the screen is freed after it and never drawn into again.
SdlX11Image makeX11Image(const SdlX11Watch& watch, SDL_Window* window, SDL_Surface*& screen);
void freeX11Image(const SdlX11Watch& watch, SdlX11Image& image);
// Sends the rectangles (window pixels, inside the screen) and flushes them to the server.
void putX11Image(const SdlX11Watch& watch, const SdlX11Image& image, const SDL_Rect* rects, int count);

}  // namespace device
