// Reading the X server's pixels with Xlib, and PNG files through SDL2_image.
#include "tests/support/x_pixels.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace kalvora_e2e {

namespace {

// Xlib's default handler ends the process on an error; a test wants to say what went wrong.
int lastXError = 0;
// Xlib ignores the value returned here; captureWindow() reads the code from lastXError.
int recordXError(Display*, XErrorEvent* event) {
  lastXError = event->error_code;
  return 0;
}

// The shift that brings a channel's mask down to its lowest bit.
int shiftOf(unsigned long mask) {
  // For example, the mask 0xFF00 gives 8. An empty mask gives 0 instead of looping forever.
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

// The picture is written only on success; on failure out stays as it was and error, if given, says
// why.
bool captureWindow(const std::string& display, unsigned long window, Picture& out, std::string* error) {
  auto fail = [error](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return fail("cannot open the X display " + display);
  // The handler belongs to the whole process, so the previous one is put back once the requests
  // are done.
  XErrorHandler previous = XSetErrorHandler(recordXError);
  lastXError = 0;
  XWindowAttributes attributes{};
  XImage* image = nullptr;
  // Asking for the pixels of an unmapped window is an X error, so the window's state is checked
  // first.
  if (XGetWindowAttributes(connection, window, &attributes) && attributes.map_state == IsViewable)
    image = XGetImage(connection, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  // Errors arrive asynchronously. Waiting here brings them in while recordXError() is still set; a
  // late one would reach the previous handler.
  XSync(connection, False);
  int code = lastXError;
  XSetErrorHandler(previous);
  bool viewable = attributes.map_state == IsViewable;
  if (!image) {
    XCloseDisplay(connection);
    return fail(!viewable ? "the window is not shown (not mapped)"
                          : "the X server gave no pixels of the window (error " + std::to_string(code) +
                                ": not wholly on the screen?)");
  }
  out.width = image->width;
  out.height = image->height;
  out.pixels.assign(size_t(out.width) * out.height, 0);
  int redShift = shiftOf(image->red_mask), greenShift = shiftOf(image->green_mask),
      blueShift = shiftOf(image->blue_mask);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      // The masks say where the server keeps each channel: with a red mask of 0xFF0000, the pixel
      // 0x123456 gives r = 0x12. Packing them again gives 0xRRGGBB whatever the server's order,
      // provided the channels are eight bits wide.
      uint32_t r = (p & image->red_mask) >> redShift, g = (p & image->green_mask) >> greenShift,
               b = (p & image->blue_mask) >> blueShift;
      out.pixels[size_t(y) * out.width + x] = (r << 16) | (g << 8) | b;
    }
  XDestroyImage(image);
  XCloseDisplay(connection);
  return true;
}

bool loadPng(const std::string& path, Picture& out) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  // The conversion gives one 32-bit layout whatever the file's format, so the loop below can read
  // whole pixels.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return false;
  out.width = argb->w;
  out.height = argb->h;
  out.pixels.resize(size_t(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // Rows lie pitch bytes apart, which may be more than width * 4, so the start of a row is
    // computed in bytes.
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    // Alpha is masked off, leaving 0xRRGGBB as captureWindow() produces.
    for (int x = 0; x < out.width; ++x) out.pixels[size_t(y) * out.width + x] = row[x] & 0xFFFFFF;
  }
  SDL_FreeSurface(argb);
  return true;
}

bool savePng(const Picture& picture, const std::string& path) {
  // This SDL format uses 32 bits per pixel with the top byte unused, so a row of the picture can
  // be copied as it is.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_RGB888);
  if (!surface) return false;
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                &picture.pixels[size_t(y) * picture.width], size_t(picture.width) * 4);
  bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
}

PictureDifference differenceOf(const Picture& a, const Picture& b) {
  PictureDifference d;
  int width = std::max(a.width, b.width), height = std::max(a.height, b.height);
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // A place that only one picture covers counts as different: a 10x10 picture against a 12x10
      // one that otherwise agrees gives 20 pixels.
      bool inA = x < a.width && y < a.height, inB = x < b.width && y < b.height;
      if (inA && inB && a.at(x, y) == b.at(x, y)) continue;
      ++d.pixels;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  if (d.pixels) {
    d.left = left;
    d.top = top;
    // Right and bottom lie one past the last difference, so a single differing pixel at (3, 5)
    // gives the box 3, 5, 4, 6.
    d.right = right + 1;
    d.bottom = bottom + 1;
  }
  return d;
}

unsigned long x11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL requires the caller to fill in the version before asking for the window's information.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

bool windowManagerRuns(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return false;
  // True means the atom is not created: None tells that nobody on this server has used the name,
  // so the property cannot be set.
  Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", True);
  bool runs = false;
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // Success alone is not enough: for a property that is not set the call also succeeds, with a
    // count of 0.
    if (XGetWindowProperty(connection, DefaultRootWindow(connection), check, 0, 1, False, AnyPropertyType,
                           &type, &format, &count, &left, &data) == Success)
      runs = count > 0;
    if (data) XFree(data);
  }
  XCloseDisplay(connection);
  return runs;
}

}  // namespace kalvora_e2e
