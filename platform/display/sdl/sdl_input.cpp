// Input of the SDL display. The wait blocks until an event, a signal, the caller's deadline or the
// end of a keepAwake period, whichever comes first; it never polls. On X it waits on the connection
// itself, elsewhere in SDL. A key-down carries the
// character it types: SDL reports that in a text event right after the key, which is taken along.
#include "platform/display/sdl/sdl_input.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <thread>

#include "platform/display/sdl/sdl_display_impl.h"
#include "platform/system/clock.h"

namespace device {

namespace {

// How long after a poll found no input another poll without a wait is answered without asking.
constexpr int64_t kQuietMicros = 200;

// Keys the device has codes for that the interface header does not name.
constexpr UINT kVkCapital = 0x14, kVkPause = 0x13, kVkNumpad0 = 0x60, kVkMultiply = 0x6A, kVkAdd = 0x6B,
               kVkSubtract = 0x6D, kVkDecimal = 0x6E, kVkDivide = 0x6F, kVkSemicolon = 0xBA, kVkPlus = 0xBB,
               kVkComma = 0xBC, kVkMinus = 0xBD, kVkPeriod = 0xBE, kVkSlash = 0xBF, kVkBackquote = 0xC0,
               kVkOpenBracket = 0xDB, kVkBackslash = 0xDC, kVkCloseBracket = 0xDD, kVkQuote = 0xDE;

// --- Signals ------------------------------------------------------------------------------------
// A handler may only do async-signal-safe things: it sets a flag and writes a byte to a pipe. A
// small thread reads the pipe and pushes an SDL event, which wakes SDL's wait. SDL wakes its wait
// from another thread with a message through the X server, which can be lost when it crosses the
// start of the wait; so the thread also writes to a second pipe, which our own wait on the X
// connection watches.
std::atomic<int> closeSignalled{0};
std::atomic<int> probeSignalled{0};
static_assert(std::atomic<int>::is_always_lock_free);
int signalPipe[2] = {-1, -1};
int wakePipe[2] = {-1, -1};
std::thread signalThread;
struct sigaction previousInt, previousTerm, previousHangUp, previousProbe;
bool signalsInstalled = false;
bool probeInstalled = false;

void wakeFromSignal() {
  int savedErrno = errno;
  char byte = 's';
  ssize_t written = write(signalPipe[1], &byte, 1);
  (void)written;  // a full pipe already holds a wake-up
  errno = savedErrno;
}

void onCloseSignal(int) {
  closeSignalled.store(1);
  wakeFromSignal();
}

void onProbeSignal(int) {
  probeSignalled.store(1);
  wakeFromSignal();
}

void forwardSignals(Uint32 wakeType) {
  for (;;) {
    char byte = 0;
    ssize_t got = read(signalPipe[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || byte == 'q') return;
    SDL_Event wake{};
    wake.type = wakeType;
    SDL_PushEvent(&wake);
    char woken = 'w';
    ssize_t written = write(wakePipe[1], &woken, 1);
    (void)written;  // a full pipe already holds a wake-up
  }
}

Uint32 registeredWakeType() {
  static Uint32 type = SDL_RegisterEvents(1);
  return type;
}

void appendUnits(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(char16_t(cp));
  }
}

void setModifiers(InputEvent& event, Uint16 mod) {
  event.shift = (mod & KMOD_SHIFT) != 0;
  event.ctrl = (mod & KMOD_CTRL) != 0;
  event.alt = (mod & KMOD_ALT) != 0;
}

// SDL sends no text for the keys that type control characters.
char16_t controlCharacterOf(UINT vk) {
  switch (vk) {
    case VK_BACK:
      return 0x08;
    case VK_TAB:
      return 0x09;
    case VK_RETURN:
      return 0x0D;
    case VK_ESCAPE:
      return 0x1B;
    default:
      return 0;
  }
}

// Mouse positions are in window pixels; the device sees whole device pixels.
int devicePixel(int windowPixel, int zoom) {
  return windowPixel >= 0 ? windowPixel / zoom : -((-windowPixel + zoom - 1) / zoom);
}

}  // namespace

UINT virtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return kVkNumpad0 + 1 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_RETURN:
      return VK_RETURN;
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_END:
      return VK_END;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_APPLICATION:
      return VK_APPS;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    case SDLK_CAPSLOCK:
      return kVkCapital;
    case SDLK_PAUSE:
      return kVkPause;
    case SDLK_KP_0:
      return kVkNumpad0;
    case SDLK_KP_MULTIPLY:
      return kVkMultiply;
    case SDLK_KP_PLUS:
      return kVkAdd;
    case SDLK_KP_MINUS:
      return kVkSubtract;
    case SDLK_KP_PERIOD:
      return kVkDecimal;
    case SDLK_KP_DIVIDE:
      return kVkDivide;
    case SDLK_SEMICOLON:
      return kVkSemicolon;
    case SDLK_EQUALS:
      return kVkPlus;
    case SDLK_COMMA:
      return kVkComma;
    case SDLK_MINUS:
      return kVkMinus;
    case SDLK_PERIOD:
      return kVkPeriod;
    case SDLK_SLASH:
      return kVkSlash;
    case SDLK_BACKQUOTE:
      return kVkBackquote;
    case SDLK_LEFTBRACKET:
      return kVkOpenBracket;
    case SDLK_BACKSLASH:
      return kVkBackslash;
    case SDLK_RIGHTBRACKET:
      return kVkCloseBracket;
    case SDLK_QUOTE:
      return kVkQuote;
    default:
      return 0;
  }
}

std::u16string utf16OfUtf8(const char* text) {
  std::u16string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (p && *p) {
    unsigned char lead = *p;
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool good = length > 0;
    for (int i = 1; good && i < length; ++i) {
      good = (p[i] & 0xC0) == 0x80;  // stops at the terminator too
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (good && (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))) good = false;
    if (!good) {
      out.push_back(0xFFFD);
      ++p;
      continue;
    }
    appendUnits(out, cp);
    p += length;
  }
  return out;
}

SdlSignals::SdlSignals(bool withProbe) {
  wakeType = registeredWakeType();
  if (signalsInstalled || wakeType == Uint32(-1)) return;
  if (pipe2(signalPipe, O_CLOEXEC) != 0) return;
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
    return;
  }
  fcntl(signalPipe[1], F_SETFL, fcntl(signalPipe[1], F_GETFL) | O_NONBLOCK);
  closeSignalled.store(0);
  probeSignalled.store(0);
  struct sigaction action {};
  action.sa_handler = onCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previousInt);
  sigaction(SIGTERM, &action, &previousTerm);
  sigaction(SIGHUP, &action, &previousHangUp);  // a closed terminal, a logout
  if (withProbe) {
    action.sa_handler = onProbeSignal;
    sigaction(SIGUSR1, &action, &previousProbe);
    probeInstalled = true;
  }
  signalsInstalled = started = true;
}

// Not started before it is needed: once a process has a second thread, the C library locks every
// stream and allocation for good, and Xlib reading its compose table as SDL opens the window took
// half as long again (6 ms). A signal caught before waits in the pipe and is forwarded then.
void SdlSignals::startForwarding() {
  if (started && !signalThread.joinable()) signalThread = std::thread(forwardSignals, wakeType);
}

SdlSignals::~SdlSignals() {
  if (!started) return;
  sigaction(SIGINT, &previousInt, nullptr);
  sigaction(SIGTERM, &previousTerm, nullptr);
  sigaction(SIGHUP, &previousHangUp, nullptr);
  if (probeInstalled) sigaction(SIGUSR1, &previousProbe, nullptr);
  probeInstalled = false;
  char quit = 'q';
  while (write(signalPipe[1], &quit, 1) < 0 && errno == EINTR) {
  }
  if (signalThread.joinable()) signalThread.join();
  for (int* pipeEnds : {signalPipe, wakePipe}) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
  }
  signalsInstalled = false;
}

int SdlSignals::wakeFd() const {
  return started ? wakePipe[0] : -1;
}

void SdlSignals::drainWakes() {
  char bytes[64];
  while (started && read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

bool SdlSignals::takeClose() {
  return closeSignalled.exchange(0) != 0;
}

bool SdlSignals::probeWanted() const {
  return probeSignalled.load() != 0;
}

void SdlSignals::probeAnswered() {
  probeSignalled.store(0);
}

bool SdlDisplay::translate(const SDL_Event& e, InputEvent& event) {
  event = InputEvent{};
  switch (e.type) {
    case SDL_QUIT:
      event.kind = InputKind::CloseRequest;
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          event.kind = InputKind::CloseRequest;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
          presentAll();
          return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          return pictureLost(event);
        default:
          return false;
      }
    case SDL_MOUSEMOTION:
      event.kind = InputKind::MouseMove;
      event.x = devicePixel(e.motion.x, zoomFactor);
      event.y = devicePixel(e.motion.y, zoomFactor);
      setModifiers(event, SDL_GetModState());
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return false;
      event.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputKind::MouseDown : InputKind::MouseUp;
      event.button = e.button.button == SDL_BUTTON_LEFT ? 0 : 1;
      event.x = devicePixel(e.button.x, zoomFactor);
      event.y = devicePixel(e.button.y, zoomFactor);
      setModifiers(event, SDL_GetModState());
      return true;
    case SDL_MOUSEWHEEL: {
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches == 0) return false;  // sideways scrolling
      event.kind = InputKind::Wheel;
      event.wheelDelta = notches * WHEEL_DELTA;
      event.x = devicePixel(e.wheel.mouseX, zoomFactor);
      event.y = devicePixel(e.wheel.mouseY, zoomFactor);
      setModifiers(event, SDL_GetModState());
      return true;
    }
    case SDL_KEYDOWN: {
      event.kind = InputKind::KeyDown;
      event.vk = virtualKeyOf(e.key.keysym.sym);
      setModifiers(event, e.key.keysym.mod);
      std::u16string typed;
      SDL_Event next;
      if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
          next.type == SDL_TEXTINPUT) {
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        // With Alt the key is a system key: what SDL says it types is dropped.
        if (!event.alt) typed = utf16OfUtf8(next.text.text);
      }
      if (!typed.empty()) event.character = typed[0];
      if (typed.empty() && !event.alt) event.character = controlCharacterOf(event.vk);
      for (size_t i = 1; i < typed.size(); ++i) {
        InputEvent more;
        more.kind = InputKind::KeyDown;
        more.character = typed[i];
        more.shift = event.shift;
        pending.push_back(more);
      }
      return event.vk != 0 || event.character != 0;
    }
    case SDL_KEYUP:
      event.kind = InputKind::KeyUp;
      event.vk = virtualKeyOf(e.key.keysym.sym);
      setModifiers(event, e.key.keysym.mod);
      return event.vk != 0;
    case SDL_TEXTINPUT: {
      // Text with no key before it (an input method): each unit a key-down without a key.
      if (SDL_GetModState() & KMOD_ALT) return false;
      std::u16string typed = utf16OfUtf8(e.text.text);
      if (typed.empty()) return false;
      event.kind = InputKind::KeyDown;
      event.character = typed[0];
      for (size_t i = 1; i < typed.size(); ++i) {
        InputEvent more = event;
        more.character = typed[i];
        pending.push_back(more);
      }
      return true;
    }
    default:
      return false;
  }
}

bool SdlDisplay::waitInput(InputEvent& event, int64_t deadlineMicros) {
  // Only a wait needs the signals' events: started at the first, after the window is shown.
  if (signals) signals->startForwarding();
  for (;;) {
    if (!pending.empty()) {
      event = pending.front();
      pending.pop_front();
      return true;
    }
    if (signals && signals->takeClose()) {
      event = InputEvent{};
      event.kind = InputKind::CloseRequest;
      event.fromSignal = true;
      return true;
    }
    int64_t now = clockMicros();
    releaseScreenSaverIfDue(now);
    int64_t waitMicros = -1;  // forever
    if (deadlineMicros >= 0) waitMicros = std::max<int64_t>(0, deadlineMicros - now);
    if (awakeUntil >= 0) {
      int64_t untilRelease = std::max<int64_t>(0, awakeUntil - now);
      waitMicros = waitMicros < 0 ? untilRelease : std::min(waitMicros, untilRelease);
    }
    // The loop waits only once everything is painted and presented: the moment for a probe, once
    // the input already sent has been taken (and painted in its turn).
    if (waitMicros != 0 && signals && signals->probeWanted() && !answerProbe()) waitMicros = 0;
    SDL_Event sdlEvent;
    int got;
    const int wakeFd = signals ? signals->wakeFd() : -1;
    if (waitMicros != 0 && x11.connection && wakeFd >= 0) {
      const int millis = waitMicros < 0 ? -1 : int(std::min<int64_t>((waitMicros + 999) / 1000, INT_MAX));
      // A wait that timed out found nothing, and SDL need not pump the connection for it.
      const X11Wait woke = waitForX11Input(x11, wakeFd, millis);
      if (woke == X11Wait::Woken) signals->drainWakes();
      got = woke == X11Wait::TimedOut ? 0 : SDL_PollEvent(&sdlEvent);
    } else if (waitMicros < 0) {
      got = SDL_WaitEvent(&sdlEvent);
      if (!got) SDL_Delay(10);  // an SDL failure must not turn into a busy loop
    } else if (waitMicros == 0) {
      // Most polls between messages find nothing: the connection is asked before SDL pumps, and
      // not again soon after it was found empty (the timers of a frame come one after another;
      // input waits no longer than that for them, and a wait always asks).
      if (now - foundQuietAt < kQuietMicros) {
        got = 0;
      } else {
        got = mayHaveInput(x11) ? SDL_PollEvent(&sdlEvent) : 0;
        if (!got) foundQuietAt = now;
      }
    } else {
      // Rounded up: waking a little late is harmless, waking early would only wait again.
      int64_t millis = std::min<int64_t>((waitMicros + 999) / 1000, INT_MAX);
      got = SDL_WaitEventTimeout(&sdlEvent, int(millis));
    }
    followWindowSurface();
    if (got) {
      if (translate(sdlEvent, event)) return true;
      continue;
    }
    if (deadlineMicros >= 0 && clockMicros() >= deadlineMicros) return false;
  }
}

}  // namespace device
