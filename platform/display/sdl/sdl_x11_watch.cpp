// Kept apart: Xlib's headers define names (Window, None, Status) the device uses for its own.
#include "platform/display/sdl/sdl_x11_watch.h"

#include <SDL2/SDL_syswm.h>
#include <poll.h>

#include <cerrno>

namespace device {

SdlX11Watch watchX11Connection(SDL_Window* window) {
  SdlX11Watch watch;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
      info.info.x11.display) {
    watch.connection = info.info.x11.display;
    watch.fd = XConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return watch;
}

bool mayHaveInput(const SdlX11Watch& watch) {
  if (!watch.connection || watch.fd < 0) return true;
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (XEventsQueued(static_cast<::Display*>(watch.connection), QueuedAlready) > 0) return true;
#endif
  pollfd socket{watch.fd, POLLIN, 0};
  return poll(&socket, 1, 0) != 0;  // readable, or an error SDL should see
}

X11Wait waitForX11Input(const SdlX11Watch& watch, int wakeFd, int timeoutMillis) {
#if defined(SDL_VIDEO_DRIVER_X11)
  XFlush(static_cast<::Display*>(watch.connection));
#endif
  if (mayHaveInput(watch)) return X11Wait::Input;
  pollfd watched[2] = {{watch.fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  int ready;
  while ((ready = poll(watched, 2, timeoutMillis)) < 0 && errno == EINTR) {
    // A signal's handler wrote to the pipe the thread reads; its wake comes through wakeFd.
  }
  if (ready <= 0) return X11Wait::TimedOut;
  return watched[1].revents ? X11Wait::Woken : X11Wait::Input;
}

namespace {
void (*connectionLost)() = nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
int onIoError(::Display*) {
  if (connectionLost) connectionLost();
  return 0;  // not reached: the handler ends the process
}
#endif
}  // namespace

void onX11ConnectionLost(const SdlX11Watch& watch, void (*lost)()) {
  connectionLost = lost;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (watch.connection) XSetIOErrorHandler(onIoError);
#else
  (void)watch;
#endif
}

bool mapWindowWithoutWaiting(const SdlX11Watch& watch, SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!watch.connection || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  auto* display = static_cast<::Display*>(watch.connection);
  XMapRaised(display, info.info.x11.window);
  XFlush(display);
  return true;
#else
  (void)watch;
  (void)window;
  return false;
#endif
}

}  // namespace device
