// Kept apart: Xlib's headers define names (Window, None, Status) the device uses for its own.
#include "platform/display/sdl/sdl_x11_present.h"

#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>  // XDestroyImage
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace device {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

bool attachRefused = false;
int noteAttachRefused(::Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

// The server attaches a new segment the size of screen; null where it cannot (another machine, no
// extension, no segment to be had). The segment goes once both sides have let go of it.
XShmSegmentInfo* shareWithServer(::Display* display, const SDL_Surface* screen) {
  if (!XShmQueryExtension(display)) return nullptr;
  auto* shared = new XShmSegmentInfo{};
  shared->shmid = shmget(IPC_PRIVATE, size_t(screen->pitch) * size_t(screen->h), IPC_CREAT | 0600);
  if (shared->shmid < 0) {
    delete shared;
    return nullptr;
  }
  shared->shmaddr = static_cast<char*>(shmat(shared->shmid, nullptr, 0));
  bool attached = false;
  if (shared->shmaddr != reinterpret_cast<char*>(-1)) {
    shared->readOnly = True;
    // The server's refusal comes as an error, which would otherwise end the program.
    XSync(display, False);
    attachRefused = false;
    auto previous = XSetErrorHandler(noteAttachRefused);
    attached = XShmAttach(display, shared) && (XSync(display, False), !attachRefused);
    XSetErrorHandler(previous);
  }
  shmctl(shared->shmid, IPC_RMID, nullptr);  // attached by both, or by us alone for nothing
  if (!attached) {
    if (shared->shmaddr != reinterpret_cast<char*>(-1)) shmdt(shared->shmaddr);
    delete shared;
    return nullptr;
  }
  return shared;
}

// A surface like screen over the shared memory, black as a new segment is; screen itself is freed.
bool moveIntoShared(SDL_Surface*& screen, XShmSegmentInfo* shared) {
  SDL_Surface* moved = SDL_CreateRGBSurfaceWithFormatFrom(shared->shmaddr, screen->w, screen->h, 32,
                                                          screen->pitch, screen->format->format);
  if (!moved) return false;
  SDL_FreeSurface(screen);
  screen = moved;
  return true;
}

void releaseShared(::Display* display, XShmSegmentInfo* shared) {
  XShmDetach(display, shared);
  XSync(display, False);  // the server lets go before the memory does
  shmdt(shared->shmaddr);
  delete shared;
}

}  // namespace

SdlX11Image makeX11Image(const SdlX11Watch& watch, SDL_Window* window, SDL_Surface*& screen) {
  SdlX11Image made;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!watch.connection || !screen || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return made;
  auto* display = static_cast<::Display*>(watch.connection);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes) || !attributes.visual) return made;
  const Visual* visual = attributes.visual;
  const SDL_PixelFormat* format = screen->format;
  // 32 bits a pixel in the server's byte order, with the screen's channel masks.
  const bool sameOrder = (ImageByteOrder(display) == LSBFirst) == (SDL_BYTEORDER == SDL_LIL_ENDIAN);
  if (attributes.depth != 24 || format->BytesPerPixel != 4 || !sameOrder ||
      visual->red_mask != format->Rmask || visual->green_mask != format->Gmask ||
      visual->blue_mask != format->Bmask)
    return made;
  XImage* image = XCreateImage(display, attributes.visual, 24, ZPixmap, 0, static_cast<char*>(screen->pixels),
                               screen->w, screen->h, 32, screen->pitch);
  if (!image) return made;
  if (image->bits_per_pixel != 32 || image->bytes_per_line != screen->pitch) {
    image->data = nullptr;  // the screen's pixels are not the image's to free
    XDestroyImage(image);
    return made;
  }
  XShmSegmentInfo* shared = shareWithServer(display, screen);
  if (shared && !moveIntoShared(screen, shared)) {
    releaseShared(display, shared);
    shared = nullptr;
  }
  if (shared) {
    image->data = static_cast<char*>(screen->pixels);
    image->obdata = reinterpret_cast<char*>(shared);
  }
  made.image = image;
  made.shared = shared;
  made.gc = XCreateGC(display, info.info.x11.window, 0, nullptr);
  // Where a window the desktop made larger reaches past the screen, the server shows black.
  XSetWindowBackground(display, info.info.x11.window, BlackPixel(display, DefaultScreen(display)));
  made.window = info.info.x11.window;
  return made;
}

void freeX11Image(const SdlX11Watch& watch, SdlX11Image& made) {
  if (!made.image) return;
  auto* display = static_cast<::Display*>(watch.connection);
  auto* image = static_cast<XImage*>(made.image);
  image->data = nullptr;
  image->obdata = nullptr;
  XDestroyImage(image);
  XFreeGC(display, static_cast<GC>(made.gc));
  if (made.shared) releaseShared(display, static_cast<XShmSegmentInfo*>(made.shared));
  made = SdlX11Image{};
}

void putX11Image(const SdlX11Watch& watch, const SdlX11Image& made, const SDL_Rect* rects, int count) {
  auto* display = static_cast<::Display*>(watch.connection);
  auto* image = static_cast<XImage*>(made.image);
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    if (made.shared)
      XShmPutImage(display, made.window, static_cast<GC>(made.gc), image, r.x, r.y, r.x, r.y, unsigned(r.w),
                   unsigned(r.h), False);
    else
      XPutImage(display, made.window, static_cast<GC>(made.gc), image, r.x, r.y, r.x, r.y, unsigned(r.w),
                unsigned(r.h));
  }
  XFlush(display);
}

#else

SdlX11Image makeX11Image(const SdlX11Watch&, SDL_Window*, SDL_Surface*&) {
  return {};
}
void freeX11Image(const SdlX11Watch&, SdlX11Image&) {}
void putX11Image(const SdlX11Watch&, const SdlX11Image&, const SDL_Rect*, int) {}

#endif

}  // namespace device
