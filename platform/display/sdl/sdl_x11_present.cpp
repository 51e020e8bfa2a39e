// Kept apart: Xlib's headers define names (Window, None, Status) the device uses for its own.
#include "platform/display/sdl/sdl_x11_present.h"

#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>  // XDestroyImage
#endif

namespace device {

#if defined(SDL_VIDEO_DRIVER_X11)

SdlX11Image makeX11Image(const SdlX11Watch& watch, SDL_Window* window, SDL_Surface* screen) {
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
  if (image->bits_per_pixel != 32) {
    image->data = nullptr;  // the screen's pixels are not the image's to free
    XDestroyImage(image);
    return made;
  }
  made.image = image;
  made.gc = XCreateGC(display, info.info.x11.window, 0, nullptr);
  // Where a window the desktop made larger reaches past the screen, the server shows black.
  XSetWindowBackground(display, info.info.x11.window, BlackPixel(display, DefaultScreen(display)));
  made.window = info.info.x11.window;
  return made;
}

void freeX11Image(const SdlX11Watch& watch, SdlX11Image& made) {
  if (!made.image) return;
  auto* image = static_cast<XImage*>(made.image);
  image->data = nullptr;
  XDestroyImage(image);
  XFreeGC(static_cast<::Display*>(watch.connection), static_cast<GC>(made.gc));
  made = SdlX11Image{};
}

void putX11Image(const SdlX11Watch& watch, const SdlX11Image& made, const SDL_Rect* rects, int count) {
  auto* display = static_cast<::Display*>(watch.connection);
  auto* image = static_cast<XImage*>(made.image);
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    XPutImage(display, made.window, static_cast<GC>(made.gc), image, r.x, r.y, r.x, r.y, unsigned(r.w),
              unsigned(r.h));
  }
  XFlush(display);
}

#else

SdlX11Image makeX11Image(const SdlX11Watch&, SDL_Window*, SDL_Surface*) {
  return {};
}
void freeX11Image(const SdlX11Watch&, SdlX11Image&) {}
void putX11Image(const SdlX11Watch&, const SdlX11Image&, const SDL_Rect*, int) {}

#endif

}  // namespace device
