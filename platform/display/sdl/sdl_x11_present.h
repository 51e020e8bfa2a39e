// Presenting on X without a round trip. SDL shows a window surface by putting it through shared
// memory and then waits for the X server to answer (XSync), since it may not draw into memory the
// server is still reading: a second sleep and wake-up for every frame of a running time. Here the
// screen is our own memory, and the changed rectangles go to the server in the requests themselves
// (XPutImage), so nothing is shared and nothing waited for; the server's reading of the socket paces
// us when it falls behind. Where the window's visual does not store the screen's pixels as they
// are, SDL's way is kept.
#pragma once

#include <SDL2/SDL.h>

#include "platform/display/sdl/sdl_x11_watch.h"

namespace device {

struct SdlX11Image {
  void* image = nullptr;  // an XImage over the screen's pixels; null when not on X or unsuitable
  void* gc = nullptr;
  unsigned long window = 0;
};

// An image of screen for the window, when the window's visual takes screen's pixels unchanged.
SdlX11Image makeX11Image(const SdlX11Watch& watch, SDL_Window* window, SDL_Surface* screen);
void freeX11Image(const SdlX11Watch& watch, SdlX11Image& image);
// Sends the rectangles (window pixels, inside the screen) and flushes them to the server.
void putX11Image(const SdlX11Watch& watch, const SdlX11Image& image, const SDL_Rect* rects, int count);

}  // namespace device
