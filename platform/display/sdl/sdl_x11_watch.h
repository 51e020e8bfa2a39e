// Whether the window's X connection may hold input, without a round of SDL's event pumping.
// Pumping asks the X server and runs SDL's own housekeeping; the message loop polls for input
// between messages, several times for every frame of a running race, and almost always finds
// nothing. Where the window is not on X (another video driver, offscreen), every poll pumps.
#pragma once

#include <SDL2/SDL.h>

namespace device {

struct SdlX11Watch {
  void* connection = nullptr;  // the X display of the window; null when not on X
  int fd = -1;
};

SdlX11Watch watchX11Connection(SDL_Window* window);

// False only when SDL's queue, Xlib's queue and the connection's socket are all empty.
bool mayHaveInput(const SdlX11Watch& watch);
// Maps the window on X and returns at once; false when it is not on X.
bool mapWindowWithoutWaiting(const SdlX11Watch& watch, SDL_Window* window);
// When the X connection breaks, lost runs (it must not return); else Xlib would end the process at
// once, and half torn down.
void onX11ConnectionLost(const SdlX11Watch& watch, void (*lost)());
// Sends what was drawn, then sleeps until the connection may hold input, wakeFd is readable or
// timeoutMillis pass (-1: no timeout). Only for a watch on X.
enum class X11Wait { Input, Woken, TimedOut };
X11Wait waitForX11Input(const SdlX11Watch& watch, int wakeFd, int timeoutMillis);

}  // namespace device
