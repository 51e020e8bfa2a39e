// The device screen on the desktop. Layouts are in device pixels, but everything is drawn at the
// window's own pixels: rectangles and clips scaled by the whole zoom factor, text rasterised at the
// zoomed size (sdl_fonts.cpp), pictures scaled once (sdl_images.cpp). present hands exactly the
// rectangles drawn to the desktop: on X itself, from a screen the X server shares where it can
// (sdl_x11_present.cpp), elsewhere through the window's surface. No renderer: without a GPU it
// would be emulated in software and redraw the whole window every frame.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/display/sdl/sdl_display_impl.h"
#include "platform/display/sdl/sdl_display_testing.h"
#include "platform/display/sdl/sdl_input.h"
#include "platform/display/sdl/sdl_png.h"
#include "platform/display/sdl/sdl_x11_present.h"
#include "platform/system/clock.h"
#include "platform/system/text.h"

namespace device {

namespace {

constexpr int64_t kKeepAwakeMicros = 120'000'000;  // two minutes after the last keepAwake
constexpr int kMaxAutoZoom = 4;
constexpr int kWindowFrameAllowance = 40;  // title bar and borders of the desktop's window

// The desktops a window can be shown on, in the order SDL itself tries them.
struct Desktop {
  const char* variable;  // names the desktop's display
  const char* driver;    // SDL's video driver for it
  const char* what;      // as the user is told of it
};
constexpr Desktop kDesktops[] = {{"DISPLAY", "x11", "the display"},
                                 {"WAYLAND_DISPLAY", "wayland", "the Wayland display"}};

// Left to itself, SDL goes on from a desktop it cannot reach to its offscreen driver, and the
// program would wait unseen at its first question; libwayland also complains on the terminal when
// it looks for a compositor nobody named. So only the desktops the environment names are tried. A
// driver the user names (the tests' offscreen) is SDL's to start. Returns why none started, or "".
std::string startVideo() {
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return "";
    return "cannot start the video driver " + std::string(chosen) + ": " + SDL_GetError();
  }
  std::string tried;
  for (const Desktop& desktop : kDesktops) {
    const char* name = SDL_getenv(desktop.variable);
    if (!name || !*name) continue;
    // Overriding, since a variable set empty would win over a plain hint.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, desktop.driver, SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started) return "";
    tried += (tried.empty() ? "cannot open " : ", nor ") + std::string(desktop.what) + " " + name;
  }
  if (tried.empty()) return "no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set";
  return tried;
}

int chooseZoom(int width, int height) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 1;
  int byWidth = usable.w / width;
  int byHeight = (usable.h - kWindowFrameAllowance) / height;
  return std::clamp(std::min(byWidth, byHeight), 1, kMaxAutoZoom);
}

// Text is drawn straight into pixels of 32 bits with byte-sized channels.
bool suitsDrawing(const SDL_PixelFormat* format) {
  return format->BytesPerPixel == 4 && !format->Rloss && !format->Gloss && !format->Bloss;
}

Uint8* rowOf(SDL_Surface* surface, int y) {
  return static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
}

// The whole of a surface. Its clip rectangle is not that: drawing narrows it to what is being
// painted, and with the window's own surface as the screen that is the last control painted.
SDL_Rect boundsOf(const SDL_Surface* surface) {
  return SDL_Rect{0, 0, surface->w, surface->h};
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

  // Our own SIGINT/SIGTERM/SIGHUP handling ends the program through its normal exit steps.
  // The window's class, which the desktop entry's StartupWMClass names, whatever the program's
  // file is called; one set by the user stays.
  setenv("SDL_VIDEO_X11_WMCLASS", "kalvora", 0);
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
  // Caught before the window appears: a test that sees the window may signal at once.
  const char* probe = SDL_getenv("KALVORA_SCREEN_PROBE");
  if (probe && *probe && !options.offscreen) display->probePath = probe;
  display->paintAfresh = options.paintAfresh;
  display->signals = std::make_unique<SdlSignals>(!display->probePath.empty());

  if (options.offscreen) {
    display->zoomFactor = std::max(1, options.zoom);
  } else {
    if (std::string why = startVideo(); !why.empty()) return fail(why);
    display->videoStarted = true;
    display->zoomFactor = options.zoom > 0 ? options.zoom : chooseZoom(options.width, options.height);
    display->sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, options.width * display->zoomFactor,
                                          options.height * display->zoomFactor, SDL_WINDOW_HIDDEN);
    if (!display->sdlWindow) return fail(std::string("cannot create the window: ") + SDL_GetError());
    display->x11 = watchX11Connection(display->sdlWindow);
    // SDL would wait for the map without a bound, and a window manager that is busy starting may
    // never send it: the window is mapped here, and what the device draws before is shown again
    // when the desktop tells that the window is exposed.
    if (!mapWindowWithoutWaiting(display->x11, display->sdlWindow)) SDL_ShowWindow(display->sdlWindow);
    onX11ConnectionLost(display->x11, screenLost);
    // Our own screen, sent to the window without a round trip; else the window's surface.
    if (display->makeOwnScreen())
      display->x11Image = makeX11Image(display->x11, display->sdlWindow, display->screen);
    if (!display->x11Image.image) {
      SDL_FreeSurface(display->screen);
      display->screen = nullptr;
      SDL_Surface* windowSurface = SDL_GetWindowSurface(display->sdlWindow);
      if (!windowSurface) return fail(std::string("cannot draw into the window: ") + SDL_GetError());
      if (suitsDrawing(windowSurface->format)) {
        display->screen = windowSurface;
        display->drawsInWindow = true;
      }
    }
    SDL_EnableScreenSaver();
    SDL_StartTextInput();
  }
  int zoom = display->zoomFactor;
  if (!display->screen && !display->makeOwnScreen())
    return fail(std::string("cannot make the screen surface: ") + SDL_GetError());
  SDL_FillRect(display->screen, nullptr, SDL_MapRGB(display->screen->format, 0, 0, 0));
  display->fonts.setZoom(zoom);
  return display;
}

SdlDisplay::~SdlDisplay() {
  signals.reset();
  for (auto& image : images) {
    SDL_FreeSurface(image->surface);
    SDL_FreeSurface(image->zoomed);
  }
  images.clear();
  freeX11Image(x11, x11Image);
  if (screen && !drawsInWindow) SDL_FreeSurface(screen);
  if (sdlWindow) SDL_DestroyWindow(sdlWindow);
  if (awakeUntil >= 0 && videoStarted) SDL_EnableScreenSaver();
  if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (eventsStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

SDL_Rect SdlDisplay::toWindow(const RECT& deviceRect) const {
  SDL_Rect r = clampedRect(deviceRect, width, height);
  return {r.x * zoomFactor, r.y * zoomFactor, r.w * zoomFactor, r.h * zoomFactor};
}

void SdlDisplay::setClip(const RECT& clip) {
  if (!screen) return;
  SDL_Rect r = toWindow(clip);
  SDL_SetClipRect(screen, &r);
}

// A device pixel of a line or bevel becomes a zoom x zoom block, exactly. One row is filled and
// copied to the others with the C library's copy, the fastest store there is; SDL_FillRect's
// stores bypass the cache, and the text drawn over a background next reads those pixels back,
// as presenting does.
void SdlDisplay::fillRect(const RECT& rect, COLORREF color) {
  if (!screen) return;
  SDL_Rect r, wanted = toWindow(rect);
  if (!SDL_IntersectRect(&wanted, &screen->clip_rect, &r)) return;
  Uint32 pixel = SDL_MapRGB(screen->format, GetRValue(color), GetGValue(color), GetBValue(color));
  Uint8* firstRow = rowOf(screen, r.y) + r.x * 4;
  std::fill_n(reinterpret_cast<Uint32*>(firstRow), r.w, pixel);
  for (int y = 1; y < r.h; ++y) std::memcpy(firstRow + y * screen->pitch, firstRow, size_t(r.w) * 4);
}

COLORREF SdlDisplay::pixelAt(int x, int y) const {
  if (!screen || x < 0 || y < 0 || x >= screen->w || y >= screen->h) return 0;
  const auto* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
  Uint32 pixel;
  std::memcpy(&pixel, row + x * 4, 4);
  Uint8 r, g, b;
  SDL_GetRGB(pixel, screen->format, &r, &g, &b);
  return RGB(r, g, b);
}

// Copies a rectangle of the screen to the same place in the window's surface: row by row with
// the C library's copy in the common case of one format (SDL's own copy bypasses the cache and
// is slower here), through SDL where the formats differ.
void SdlDisplay::copyToWindow(const SDL_Rect& r, SDL_Surface* target) {
  if (target->format->format != screen->format->format) {
    SDL_Rect to = r;
    SDL_BlitSurface(screen, &r, target, &to);
    return;
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  for (int y = r.y; y < r.y + r.h; ++y)
    std::memcpy(rowOf(target, y) + r.x * 4, rowOf(screen, y) + r.x * 4, size_t(r.w) * 4);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

void SdlDisplay::present(const RECT* rects, int count) {
  if (!sdlWindow || !screen || !rects || count <= 0) return;
  if (x11Image.image) {
    shown.clear();
    for (int i = 0; i < count; ++i)
      if (SDL_Rect r = toWindow(rects[i]); r.w > 0 && r.h > 0) shown.push_back(r);
    putX11Image(x11, x11Image, shown.data(), int(shown.size()));
    return;
  }
  SDL_Surface* target = SDL_GetWindowSurface(sdlWindow);
  if (!target) return;
  shown.clear();
  SDL_Rect window = boundsOf(target);
  for (int i = 0; i < count; ++i) {
    SDL_Rect r = toWindow(rects[i]), to;  // only what a window the desktop made smaller still holds
    if (!SDL_IntersectRect(&r, &window, &to)) continue;
    if (!drawsInWindow) copyToWindow(to, target);
    shown.push_back(to);
  }
  if (!shown.empty()) SDL_UpdateWindowSurfaceRects(sdlWindow, shown.data(), int(shown.size()));
}

// After an expose the desktop shows the window's surface again.
void SdlDisplay::presentAll() {
  if (!sdlWindow || !screen) return;
  if (x11Image.image) {
    shown.assign(1, boundsOf(screen));
    putX11Image(x11, x11Image, shown.data(), 1);
    return;
  }
  SDL_Surface* target = SDL_GetWindowSurface(sdlWindow);
  if (!target) return;
  if (!drawsInWindow) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    SDL_Rect drawn = boundsOf(screen), window = boundsOf(target), all;
    if (SDL_IntersectRect(&drawn, &window, &all)) copyToWindow(all, target);
  }
  shown.assign(1, SDL_Rect{0, 0, target->w, target->h});
  SDL_UpdateWindowSurface(sdlWindow);
}

bool SdlDisplay::makeOwnScreen() {
  screen =
      SDL_CreateRGBSurfaceWithFormat(0, width * zoomFactor, height * zoomFactor, 32, SDL_PIXELFORMAT_RGB888);
  drawsInWindow = false;
  return screen != nullptr;
}

// SDL makes the window's surface anew when the desktop resizes the window, and learns of that
// while it waits for events: after every wait, drawing follows it to the new surface (or, should
// that not suit, to one of our own) and never touches the old one.
void SdlDisplay::followWindowSurface() {
  if (!drawsInWindow) return;
  SDL_Surface* current = SDL_GetWindowSurface(sdlWindow);
  if (current && suitsDrawing(current->format)) {
    screen = current;
  } else if (!makeOwnScreen()) {
    screen = nullptr;
  }
}

// The desktop resized the window: drawn into directly, its new surface holds nothing of ours.
// Shown black, and the device is asked to paint everything again.
bool SdlDisplay::pictureLost(InputEvent& event) {
  if (!drawsInWindow || !screen) {  // our own screen still holds it
    presentAll();
    return false;
  }
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
  presentAll();
  event.kind = InputKind::ScreenLost;
  return true;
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

bool SdlDisplay::writeScreenshot(std::FILE* png) {
  return screen && writePng(screen, png);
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
