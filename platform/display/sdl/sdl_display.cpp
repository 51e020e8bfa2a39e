// The device screen on the desktop. Everything is drawn into a device-resolution surface; present
// copies only the rectangles drawn, scaled by a whole factor, into the window's own surface and
// hands exactly those to the desktop. No renderer: without a GPU it would be emulated in software
// and redraw the whole window every frame.
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/system/clock.h"
#include "platform/display/sdl/sdl_display_impl.h"
#include "platform/display/sdl/sdl_input.h"
#include "platform/system/text.h"

namespace device {

namespace {

constexpr int64_t kKeepAwakeMicros = 120'000'000;  // two minutes after the last keepAwake
constexpr int kMaxAutoZoom = 4;
constexpr int kWindowFrameAllowance = 40;  // title bar and borders of the desktop's window

bool hasDesktop() {
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;  // an explicit driver knows what it needs (tests: offscreen)
  const char* x = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

int chooseZoom(int width, int height) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 1;
  int byWidth = usable.w / width;
  int byHeight = (usable.h - kWindowFrameAllowance) / height;
  return std::clamp(std::min(byWidth, byHeight), 1, kMaxAutoZoom);
}

template <int Z>
void widenRow(const Uint32* from, Uint32* to, int count) {
  for (int x = 0; x < count; ++x)
    for (int k = 0; k < Z; ++k) *to++ = from[x];
}

// The part of r inside a width x height area, as an SDL rectangle; empty when none.
SDL_Rect clampedRect(const RECT& r, int width, int height) {
  int left = std::max<int>(r.left, 0), top = std::max<int>(r.top, 0);
  int right = std::min<int>(r.right, width), bottom = std::min<int>(r.bottom, height);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

std::unique_ptr<Display> createSdlDisplay(const SdlDisplayOptions& options, std::string* error) {
  return SdlDisplay::create(options, error);
}

bool saveDisplayScreenshot(Display& display, const std::string& pngPath) {
  return display.saveScreenshot(pngPath);
}

std::unique_ptr<SdlDisplay> SdlDisplay::create(const SdlDisplayOptions& options, std::string* error) {
  auto fail = [error](const std::string& message) {
    if (error) *error = message;
    return nullptr;
  };
  if (options.width <= 0 || options.height <= 0 || options.width > 8192 || options.height > 8192)
    return fail("bad screen size " + std::to_string(options.width) + " x " + std::to_string(options.height));
  if (!options.offscreen && !hasDesktop())
    return fail("no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set");

  // Our own SIGINT/SIGTERM handling ends the program through its normal exit steps.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");    // only keepAwake holds it off
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");  // the close button is one request, not two

  std::unique_ptr<SdlDisplay> display(new SdlDisplay());
  display->width = options.width;
  display->height = options.height;
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
    return fail(std::string("cannot start SDL: ") + SDL_GetError());
  display->eventsStarted = true;

  Uint32 format = SDL_PIXELFORMAT_RGB888;
  if (options.offscreen) {
    display->zoomFactor = std::max(1, options.zoom);
  } else {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      return fail(std::string("cannot open the display: ") + SDL_GetError());
    display->videoStarted = true;
    display->zoomFactor = options.zoom > 0 ? options.zoom : chooseZoom(options.width, options.height);
    display->sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, options.width * display->zoomFactor,
                                          options.height * display->zoomFactor, SDL_WINDOW_SHOWN);
    if (!display->sdlWindow) return fail(std::string("cannot create the window: ") + SDL_GetError());
    SDL_Surface* windowSurface = SDL_GetWindowSurface(display->sdlWindow);
    if (!windowSurface) return fail(std::string("cannot draw into the window: ") + SDL_GetError());
    // Drawing in the window's own format makes presenting a plain copy.
    if (windowSurface->format->BytesPerPixel == 4) format = windowSurface->format->format;
    SDL_EnableScreenSaver();
    SDL_StartTextInput();
  }
  display->screen = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, format);
  if (!display->screen) return fail(std::string("cannot make the screen surface: ") + SDL_GetError());
  SDL_FillRect(display->screen, nullptr, SDL_MapRGB(display->screen->format, 0, 0, 0));
  display->signals = std::make_unique<SdlCloseSignals>();
  return display;
}

SdlDisplay::~SdlDisplay() {
  signals.reset();
  for (auto& image : images) SDL_FreeSurface(image->surface);
  images.clear();
  if (screen) SDL_FreeSurface(screen);
  if (sdlWindow) SDL_DestroyWindow(sdlWindow);
  if (awakeUntil >= 0 && videoStarted) SDL_EnableScreenSaver();
  if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (eventsStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlDisplay::setClip(const RECT& clip) {
  SDL_Rect r = clampedRect(clip, width, height);
  SDL_SetClipRect(screen, &r);
}

void SdlDisplay::fillRect(const RECT& rect, COLORREF color) {
  SDL_Rect r = clampedRect(rect, width, height);
  if (r.w <= 0 || r.h <= 0) return;
  SDL_FillRect(screen, &r, SDL_MapRGB(screen->format, GetRValue(color), GetGValue(color), GetBValue(color)));
}

COLORREF SdlDisplay::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const auto* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
  Uint32 pixel;
  std::memcpy(&pixel, row + x * 4, 4);
  Uint8 r, g, b;
  SDL_GetRGB(pixel, screen->format, &r, &g, &b);
  return RGB(r, g, b);
}

// Nearest-neighbour scaling by the whole zoom factor: each device pixel becomes a zoom x zoom
// block. Rows are built once and then copied.
void SdlDisplay::copyScaled(const SDL_Rect& source, SDL_Surface* target) {
  int z = zoomFactor;
  // Only whole device pixels that fit the window (it may have been resized by the desktop).
  SDL_Rect r = source;
  r.w = std::min(r.w, target->w / z - r.x);
  r.h = std::min(r.h, target->h / z - r.y);
  if (r.w <= 0 || r.h <= 0) return;
  if (target->format->format != screen->format->format) {
    SDL_Rect to{r.x * z, r.y * z, r.w * z, r.h * z};
    SDL_BlitScaled(screen, &r, target, &to);
    return;
  }
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  for (int y = r.y; y < r.y + r.h; ++y) {
    const auto* from =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(screen->pixels) + y * screen->pitch) + r.x;
    auto* firstRow = static_cast<Uint8*>(target->pixels) + (y * z) * target->pitch + r.x * z * 4;
    auto* to = reinterpret_cast<Uint32*>(firstRow);
    switch (z) {  // the common factors with the factor known to the compiler
      case 1:
        std::memcpy(to, from, size_t(r.w) * 4);
        break;
      case 2:
        widenRow<2>(from, to, r.w);
        break;
      case 3:
        widenRow<3>(from, to, r.w);
        break;
      default:
        for (int x = 0; x < r.w; ++x) to = std::fill_n(to, z, from[x]);
    }
    for (int k = 1; k < z; ++k) std::memcpy(firstRow + k * target->pitch, firstRow, size_t(r.w) * z * 4);
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

void SdlDisplay::present(const RECT* rects, int count) {
  if (!sdlWindow || !rects || count <= 0) return;
  SDL_Surface* target = SDL_GetWindowSurface(sdlWindow);
  if (!target) return;
  std::vector<SDL_Rect> shown;
  shown.reserve(count);
  for (int i = 0; i < count; ++i) {
    SDL_Rect r = clampedRect(rects[i], width, height);
    if (r.w <= 0 || r.h <= 0) continue;
    copyScaled(r, target);
    shown.push_back({r.x * zoomFactor, r.y * zoomFactor, r.w * zoomFactor, r.h * zoomFactor});
  }
  if (!shown.empty()) SDL_UpdateWindowSurfaceRects(sdlWindow, shown.data(), int(shown.size()));
}

// After an expose or a resize the window's surface holds nothing of ours: show it all again.
void SdlDisplay::presentAll() {
  if (!sdlWindow) return;
  SDL_Surface* target = SDL_GetWindowSurface(sdlWindow);
  if (!target) return;
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  copyScaled({0, 0, width, height}, target);
  SDL_UpdateWindowSurface(sdlWindow);
}

void SdlDisplay::keepAwake() {
  if (awakeUntil < 0 && videoStarted) SDL_DisableScreenSaver();
  awakeUntil = clockMicros() + kKeepAwakeMicros;
}

void SdlDisplay::releaseScreenSaverIfDue(int64_t now) {
  if (awakeUntil < 0 || now < awakeUntil) return;
  awakeUntil = -1;
  if (videoStarted) SDL_EnableScreenSaver();
}

bool SdlDisplay::saveScreenshot(const std::string& path) {
  return IMG_SavePNG(screen, path.c_str()) == 0;
}

}  // namespace device

namespace device {

bool SdlDisplay::setClipboardText(std::u16string_view text) {
  if (!sdlWindow) return false;
  return SDL_SetClipboardText(toUtf8(text).c_str()) == 0;
}

bool SdlDisplay::clipboardText(std::u16string& text) {
  if (!sdlWindow || !SDL_HasClipboardText()) return false;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return false;
  // Decoded as typed text is: an unpaired surrogate or a bad byte becomes U+FFFD.
  text = utf16OfUtf8(utf8);
  SDL_free(utf8);
  return true;
}

}  // namespace device
