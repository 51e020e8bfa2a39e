// Input of the SDL display: key codes, the character a key-down carries, mouse scaling, close
// requests and waiting.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/core/device_state.h"
#include "platform/system/clock.h"
#include "tests/platform/sdl_test_helpers.h"
#include "tests/platform/system_test_helpers.h"

namespace device {
namespace {

using sdltest::makeDisplay;

// SDL's letter keycodes are lower-case ASCII and the virtual keys are upper-case, so SDLK_a (0x61)
// must give 0x41. Left and right modifiers fold into one code and the keypad's Enter into
// VK_RETURN, while keypad digits keep codes apart from the top row's: 0x60 for zero, not '0'. A
// result of 0 means the key has no virtual key.
TEST(SdlInput, MapsDesktopKeysToVirtualKeys) {
  struct Case {
    SDL_Keycode key;
    UINT vk;
  };
  const Case cases[] = {
      {SDLK_a, 'A'},
      {SDLK_q, 'Q'},
      {SDLK_z, 'Z'},
      {SDLK_0, '0'},
      {SDLK_1, '1'},
      {SDLK_9, '9'},
      {SDLK_F1, VK_F1},
      {SDLK_F4, VK_F4},
      {SDLK_F10, VK_F10},
      {SDLK_F12, 0x7B},
      {SDLK_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_ESCAPE, VK_ESCAPE},
      {SDLK_TAB, VK_TAB},
      {SDLK_BACKSPACE, VK_BACK},
      {SDLK_SPACE, VK_SPACE},
      {SDLK_LEFT, VK_LEFT},
      {SDLK_UP, VK_UP},
      {SDLK_RIGHT, VK_RIGHT},
      {SDLK_DOWN, VK_DOWN},
      {SDLK_PAGEUP, VK_PRIOR},
      {SDLK_PAGEDOWN, VK_NEXT},
      {SDLK_HOME, VK_HOME},
      {SDLK_END, VK_END},
      {SDLK_INSERT, VK_INSERT},
      {SDLK_DELETE, VK_DELETE},
      {SDLK_LSHIFT, VK_SHIFT},
      {SDLK_RSHIFT, VK_SHIFT},
      {SDLK_LCTRL, VK_CONTROL},
      {SDLK_RCTRL, VK_CONTROL},
      {SDLK_LALT, VK_MENU},
      {SDLK_RALT, VK_MENU},
      {SDLK_KP_0, 0x60},
      {SDLK_KP_9, 0x69},
      {SDLK_MINUS, 0xBD},
      {SDLK_PERIOD, 0xBE},
      {SDLK_APPLICATION, VK_APPS},
      {SDLK_MENU, 0},
      {SDLK_UNKNOWN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(virtualKeyOf(c.key), c.vk) << SDL_GetKeyName(c.key);
}

// Malformed input must never stop the decoding: it yields U+FFFD and carries on. A sequence cut
// short gives one mark, while the overlong pair C0 80 gives one for each byte, because C0 cannot
// start a valid sequence and 80 cannot stand alone.
TEST(SdlInput, DecodesUtf8TextToUtf16) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"a", u"a"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xFF", u"\uFFFD"},
      {"\xC3", u"\uFFFD"},            // cut short
      {"\xC0\x80", u"\uFFFD\uFFFD"},  // overlong
      {"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(utf16OfUtf8(c.utf8), c.utf16) << c.utf8;
}

// Tests push raw SDL events onto SDL's queue and read back what waitInput makes of them. The
// display has zoom 2, which the mouse test's numbers depend on.
class SdlInputEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    display = makeDisplay(false, 2);
    ASSERT_NE(display, nullptr);
    // The queue belongs to the whole process, so events left by an earlier test or by making the
    // display would upset the exact counts below. Flushing after makeDisplay drops both.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // The modifiers travel in the event itself, so a test needs no real keyboard state.
  // SDL_PushEvent copies the event, which is why a local one will do.
  void pushKey(Uint32 type, SDL_Keycode key, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  void pushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event is zeroed and one byte is held back, so the text stays terminated even when
    // strncpy fills the rest; longer text would be cut.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
  }
  // Everything waiting, without blocking.
  std::vector<InputEvent> drain() {
    std::vector<InputEvent> events;
    // One event is reused for all calls, so waitInput must overwrite old fields: a key-up read
    // after a key-down that carried 'A' is expected to have character 0.
    InputEvent event;
    while (display->waitInput(event, 0)) events.push_back(event);
    return events;
  }
  std::unique_ptr<SdlDisplay> display;
};

// Three SDL events become two: the text that follows the key-down is folded into it instead of
// arriving by itself.
TEST_F(SdlInputEvents, KeyDownCarriesTheCharacterItTypes) {
  pushKey(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT);
  pushText("A");
  pushKey(SDL_KEYUP, SDLK_a, KMOD_LSHIFT);
  auto events = drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, InputKind::KeyDown);
  EXPECT_EQ(events[0].vk, UINT('A'));
  EXPECT_EQ(events[0].character, u'A');
  EXPECT_TRUE(events[0].shift);
  EXPECT_EQ(events[1].kind, InputKind::KeyUp);
  EXPECT_EQ(events[1].vk, UINT('A'));
  EXPECT_EQ(events[1].character, 0);
}

TEST_F(SdlInputEvents, KeysThatTypeNothingHaveNoCharacter) {
  pushKey(SDL_KEYDOWN, SDLK_F1);
  // The event after F1 is another key-down, not text, so it must come out as its own event and not
  // be swallowed in the search for F1's character.
  pushKey(SDL_KEYDOWN, SDLK_LEFT, KMOD_LCTRL);
  auto events = drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].vk, UINT(VK_F1));
  EXPECT_EQ(events[0].character, 0);
  EXPECT_EQ(events[1].vk, UINT(VK_LEFT));
  EXPECT_TRUE(events[1].ctrl);
}

// No text event is pushed for these keys, so the character has to come from the key itself.
TEST_F(SdlInputEvents, KeysThatTypeControlCharactersCarryThem) {
  const std::pair<SDL_Keycode, char16_t> cases[] = {{SDLK_RETURN, 0x0D},
                                                    {SDLK_KP_ENTER, 0x0D},
                                                    {SDLK_BACKSPACE, 0x08},
                                                    {SDLK_TAB, 0x09},
                                                    {SDLK_ESCAPE, 0x1B}};
  for (const auto& c : cases) pushKey(SDL_KEYDOWN, c.first);
  pushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT);
  auto events = drain();
  ASSERT_EQ(events.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(events[i].character, cases[i].second) << i;
  EXPECT_EQ(events.back().character, 0);  // Alt+Enter is a system key
}

// The text after an Alt key-down must vanish entirely. If it were merely kept off the key-down, it
// would surface as a third event with vk 0, as text without a key does.
TEST_F(SdlInputEvents, AltMakesASystemKeyAndDropsItsText) {
  pushKey(SDL_KEYDOWN, SDLK_f, KMOD_LALT);
  pushText("f");
  pushKey(SDL_KEYUP, SDLK_f, KMOD_LALT);
  auto events = drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, InputKind::KeyDown);
  EXPECT_EQ(events[0].vk, UINT('F'));
  EXPECT_TRUE(events[0].alt);
  EXPECT_EQ(events[0].character, 0);
  EXPECT_EQ(events[1].kind, InputKind::KeyUp);
}

// One SDL event yields three input events, so waitInput has to keep the remainder for later calls,
// in order. U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten,
// 0x200, give DE00.
TEST_F(SdlInputEvents, TextWithoutAKeyBecomesKeyDownsWithoutAKey) {
  pushText("\xC3\xA9\xF0\x9F\x98\x80");  // an accented letter and a character beyond 16 bits
  auto events = drain();
  ASSERT_EQ(events.size(), 3u);
  for (const InputEvent& e : events) {
    EXPECT_EQ(e.kind, InputKind::KeyDown);
    EXPECT_EQ(e.vk, 0u);
  }
  EXPECT_EQ(events[0].character, u'\u00E9');
  EXPECT_EQ(events[1].character, char16_t(0xD83D));
  EXPECT_EQ(events[2].character, char16_t(0xDE00));
}

// SDLK_MENU maps to 0. Passing it on would look like typed text, which also has vk 0, so both the
// press and the release are dropped.
TEST_F(SdlInputEvents, UnknownKeysWithoutTextAreNotSeen) {
  pushKey(SDL_KEYDOWN, SDLK_MENU);
  pushKey(SDL_KEYUP, SDLK_MENU);
  EXPECT_TRUE(drain().empty());
}

// At zoom 2 window coordinates are halved and rounded down: 101, 51 becomes 50, 25, and 20, 7
// becomes 10, 3. Buttons are numbered 0 for left and 1 for right.
TEST_F(SdlInputEvents, MouseIsInDevicePixels) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 101;
  move.motion.y = 51;
  SDL_PushEvent(&move);
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_RIGHT;
  down.button.x = 20;
  down.button.y = 7;
  SDL_PushEvent(&down);
  // The middle button has no counterpart, so six pushed events give five.
  SDL_Event middle = down;
  middle.button.button = SDL_BUTTON_MIDDLE;
  SDL_PushEvent(&middle);
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&up);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  wheel.wheel.mouseX = 60;
  wheel.wheel.mouseY = 61;
  SDL_PushEvent(&wheel);
  // SDL marks a reversed wheel by its direction field and leaves the sign to the reader, so the
  // same -2 must come out as +2 steps.
  SDL_Event flipped = wheel;
  flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  SDL_PushEvent(&flipped);

  auto events = drain();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, InputKind::MouseMove);
  EXPECT_EQ(events[0].x, 50);
  EXPECT_EQ(events[0].y, 25);
  EXPECT_EQ(events[1].kind, InputKind::MouseDown);
  EXPECT_EQ(events[1].button, 1);
  EXPECT_EQ(events[1].x, 10);
  EXPECT_EQ(events[1].y, 3);
  EXPECT_EQ(events[2].kind, InputKind::MouseUp);
  EXPECT_EQ(events[2].button, 0);
  EXPECT_EQ(events[3].kind, InputKind::Wheel);
  EXPECT_EQ(events[3].wheelDelta, -2 * WHEEL_DELTA);
  EXPECT_EQ(events[3].x, 30);
  EXPECT_EQ(events[3].y, 30);
  EXPECT_EQ(events[4].wheelDelta, 2 * WHEEL_DELTA);
}

// Each of the two gives its own request; they are not merged.
TEST_F(SdlInputEvents, WindowCloseAndQuitAreCloseRequests) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  auto events = drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, InputKind::CloseRequest);
  EXPECT_EQ(events[1].kind, InputKind::CloseRequest);
}

TEST_F(SdlInputEvents, TerminationSignalsWakeTheWaitAsCloseRequests) {
  for (int signal : {SIGTERM, SIGINT}) {
    // A handler must already be in place, since the default action of either signal would end the
    // test process. raise returns only after the handler has run, so the wait must notice a signal
    // that came before it began.
    raise(signal);
    InputEvent event;
    // A generous deadline: the signal, not the deadline, must end the wait.
    ASSERT_TRUE(display->waitInput(event, clockMicros() + 10'000'000)) << signal;
    EXPECT_EQ(event.kind, InputKind::CloseRequest);
    EXPECT_FALSE(display->waitInput(event, 0));  // one request per signal
  }
}

// Only an early return fails; there is no upper limit, as a busy machine may wake late.
TEST_F(SdlInputEvents, WaitEndsAtTheDeadlineWithoutInput) {
  int64_t deadline = clockMicros() + 20'000;
  InputEvent event;
  EXPECT_FALSE(display->waitInput(event, deadline));
  EXPECT_GE(clockMicros(), deadline);
}

// The desktop's clipboard needs a real desktop: SDL's offscreen driver has none, so this runs on
// the tests' X server. The process owns the selection it sets and reads it back from itself.
TEST(SdlClipboard, ClipboardTextIsDecodedAsTypedTextIsAndPastedSo) {
  const char* xDisplay = getenv("KALVORA_TEST_DISPLAY");
  if (!xDisplay || !*xDisplay) GTEST_SKIP() << "no X server for the clipboard (scripts/test.sh starts one)";
  // SDL reads these variables when its video starts, so they must be set before createSdlDisplay.
  system_test::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  system_test::ScopedEnv x("DISPLAY", std::string(xDisplay));
  SdlDisplayOptions options;
  options.width = 160;
  options.height = 120;
  options.zoom = 1;
  std::string error;
  std::unique_ptr<Display> screen = createSdlDisplay(options, &error);
  ASSERT_NE(screen, nullptr) << error;
  resetDeviceState();
  // The display is lent as a raw pointer; screen keeps ownership and must outlive its use by the
  // window calls below.
  setDisplay(screen.get());
  InitCommonControls();
  HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 150, 20,
                              nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);

  struct Case {
    const char* utf8;
    std::u16string utf16;
  };
  // ED A0 80 would encode the surrogate D800, which UTF-8 forbids, so each of its three bytes
  // becomes a mark. The literal is split because "b" would otherwise be read as another hex digit
  // of \x80.
  const Case cases[] = {
      {"a\xED\xA0\x80"
       "b",
       u"a\uFFFD\uFFFD\uFFFDb"},  // an unpaired surrogate, as the keyboard gives it
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"caf\xC3\xA9", u"caf\u00E9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    ASSERT_EQ(SDL_SetClipboardText(c.utf8), 0) << SDL_GetError();
    std::u16string text;
    ASSERT_TRUE(screen->clipboardText(text));
    EXPECT_EQ(text, c.utf16);
    // Empties the field so that the paste is compared alone, without the previous case's text.
    SetWindowTextW(edit, u"");
    SendMessageW(edit, WM_PASTE, 0, 0);
    WCHAR pasted[64] = {};
    GetWindowTextW(edit, pasted, 64);
    EXPECT_EQ(std::u16string(pasted), c.utf16);
  }
  // Device state is reset while the display is still registered, and the pointer is cleared before
  // screen is destroyed at the end of the test.
  resetDeviceState();
  setDisplay(nullptr);
}

}  // namespace
}  // namespace device
