// msctls_updown32 in a dialog like the timer-count dialog: range words, the automatic buddy, the
// number shown in it, the buddy's arrow keys and the arrow buttons with their auto-repeat.
#include <string>

#include "platform/resource_script.h"
#include "tests/platform/controls_test_support.h"

using controls_test::screenRectOf;
using testing_device::windowText;

namespace {

// Drives an up-down control and its edit inside a dialog built from an in-memory template, and
// checks each step both through the control's messages and through the edit's text. The fixture
// builds the dialog anew for each test, once the base fixture has made the parent window. Clicks
// go to screen points worked out from the control's current rectangle. The two tests of held
// buttons queue timed input and checks on the display first, and nothing of that runs until
// runLoop.
constexpr int kEdit = 1211;
constexpr int kSpin = 7000;

// Widens one character at a time, which is exact because to_string yields ASCII digits and a minus
// sign: -5 becomes u"-5".
std::u16string decimal(int v) {
  std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

BOOL plainDialogProc(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG;
}

// Order matters: UDS_AUTOBUDDY takes the item just before the control, so the edit must stay
// directly ahead of it. The control starts at x 95, left of the edit at 107, so finding it at the
// edit's right edge proves that it was moved there.
const device::DialogItem kItems[] = {
    {u"EDIT", u"", kEdit, 107, 40, 29, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
    {UPDOWN_CLASSW, u"Spin1", kSpin, 95, 40, 11, 15,
     UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS},
    {u"BUTTON", u"OK", IDOK, 104, 60, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
const device::DialogTemplate kDialog = {
    {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_CENTER, 0, 3, 0, 0, 157, 82},
    u"kalvora",
    8,
    u"MS Sans Serif",
    kItems};

class UpDownTest : public controls_test::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    dialog = CreateDialogIndirectParamW(nullptr, &kDialog.header, parent, plainDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    edit = GetDlgItem(dialog, kEdit);
    spin = GetDlgItem(dialog, kSpin);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(spin, nullptr);
  }
  // Each bound travels as 16 bits, upper in the low word: -10 is sent as 0xFFF6, so bounds must
  // fit a signed short.
  void setRange(int lower, int upper) { SendMessageW(spin, UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
  // The cast to short restores the sign, so 0xFFFB reads as -5. The high word, which flags an
  // unreadable buddy text, is dropped here.
  int position() { return static_cast<short>(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0))); }
  POINT upButton() {
    RECT r = screenRectOf(spin);
    return POINT{(r.left + r.right) / 2, r.top + 2};
  }
  // A rectangle's bottom is exclusive, so bottom - 3 is the third row from the end, matching top +
  // 2 in upButton.
  POINT downButton() {
    RECT r = screenRectOf(spin);
    return POINT{(r.left + r.right) / 2, r.bottom - 3};
  }

  HWND dialog = nullptr;
  HWND edit = nullptr;
  HWND spin = nullptr;
};

TEST_F(UpDownTest, SetRangeTakesTheUpperBoundInTheLowWordAndPositionsClampToIt) {
  struct Case {
    int lower, upper;
    int set;
    int expected;
  };
  // The last two cases have the lower bound above the upper one: the range 9..2 still accepts 4,
  // and 12 is cut to 9, the larger of the two.
  const Case cases[] = {{1, 8, 20, 8},       {1, 8, -3, 1}, {1, 8, 5, 5}, {-10, -5, 0, -5},
                        {-10, -5, -20, -10}, {9, 2, 4, 4},  {9, 2, 12, 9}};
  for (const Case& c : cases) {
    setRange(c.lower, c.upper);
    LRESULT range = SendMessageW(spin, UDM_GETRANGE, 0, 0);
    EXPECT_EQ(static_cast<short>(LOWORD(range)), c.upper);
    EXPECT_EQ(static_cast<short>(HIWORD(range)), c.lower);
    // -3 arrives as 0xFFFD. Read without its sign it would be 65533 and clamp to 8 instead of 1.
    SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(c.set, 0));
    EXPECT_EQ(position(), c.expected) << c.lower << ".." << c.upper << " set " << c.set;
    EXPECT_EQ(windowText(edit), decimal(c.expected));
  }
}

TEST_F(UpDownTest, TheAutomaticBuddyIsTheControlBeforeItAndTheControlSitsAtItsRightEdge) {
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), edit);
  EXPECT_EQ(GetPropW(edit, u"device.updown"), static_cast<HANDLE>(spin));
  RECT e = screenRectOf(edit), s = screenRectOf(spin);
  EXPECT_EQ(s.left, e.right);
  EXPECT_EQ(s.top, e.top);
  EXPECT_EQ(s.bottom, e.bottom);
  EXPECT_EQ(device::width(s), 11 * 6 / 4);  // the width stays the template's
  // Another buddy takes the key forwarding along; the old one loses it.
  HWND other = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, dialog, nullptr,
                               nullptr, nullptr);
  // UDM_SETBUDDY returns the buddy it replaces, hence the old edit.
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(other), 0)),
            edit);
  EXPECT_EQ(GetPropW(edit, u"device.updown"), nullptr);
  EXPECT_EQ(GetPropW(other, u"device.updown"), static_cast<HANDLE>(spin));
}

TEST_F(UpDownTest, ThePositionIsShownInTheBuddyAndSettingTheRangeLeavesItsText) {
  SetDlgItemTextW(dialog, kEdit, u"9");
  setRange(1, 8);
  EXPECT_EQ(windowText(edit), u"9");  // as the timer-count dialog shows a stored count above the maximum
  SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(3, 0));
  EXPECT_EQ(windowText(edit), u"3");
  SetDlgItemTextW(dialog, kEdit, u"six");
  // With UDS_SETBUDDYINT the position is read back from the buddy's text, and a nonzero high word
  // reports that this failed.
  EXPECT_NE(HIWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 0);  // no number in the buddy
}

TEST_F(UpDownTest, TheBuddysArrowKeysStepFromWhatWasTyped) {
  ASSERT_NE(GetPropW(edit, u"device.updown"), nullptr);
  setRange(1, 8);
  SetDlgItemTextW(dialog, kEdit, u"3");
  SetFocus(edit);
  struct Step {
    const char16_t* typed;  // replaces the text first when given
    UINT vk;
    const char16_t* expected;
  };
  // The steps build on each other's text. A typed 20 is first cut to 8 and then stepped down to 7;
  // "x" is no number, so the next step goes from that 7 to 8. Without UDS_WRAP, 8 and 1 stay put
  // at the bounds.
  const Step steps[] = {{nullptr, VK_UP, u"4"}, {nullptr, VK_DOWN, u"3"}, {u"7", VK_UP, u"8"},
                        {nullptr, VK_UP, u"8"}, {u"1", VK_DOWN, u"1"},    {u"20", VK_DOWN, u"7"},
                        {u"x", VK_UP, u"8"}};
  for (const Step& s : steps) {
    if (s.typed) {
      // Selects the whole text, so that typing replaces it instead of adding to it.
      SendMessageW(edit, EM_SETSEL, 0, -1);
      testing_device::typeText(s.typed);
    }
    testing_device::pressKey(s.vk);
    pump();
    EXPECT_EQ(windowText(edit), s.expected) << (s.vk == VK_UP ? "up" : "down");
  }
}

TEST_F(UpDownTest, ArrowButtonsStepWrapOrStopAtTheBounds) {
  struct Case {
    DWORD extraStyle;
    int lower, upper, start;
    bool up;
    int expected;
  };
  // In the range 10..0 "up" still means towards the upper bound, so 5 becomes 4 and 0 stays.
  const Case cases[] = {{0, 1, 8, 4, true, 5},  {0, 1, 8, 4, false, 3},       {0, 1, 8, 8, true, 8},
                        {0, 1, 8, 1, false, 1}, {UDS_WRAP, 1, 8, 8, true, 1}, {UDS_WRAP, 1, 8, 1, false, 8},
                        {0, 10, 0, 5, true, 4}, {0, 10, 0, 0, true, 0}};
  for (const Case& c : cases) {
    // Clears UDS_WRAP before adding the case's style, since the cases share one control and a
    // wrapping case would otherwise affect the next.
    SetWindowLongW(spin, GWL_STYLE, (GetWindowLongW(spin, GWL_STYLE) & ~UDS_WRAP) | c.extraStyle);
    setRange(c.lower, c.upper);
    SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(c.start, 0));
    testing_device::clickAt(c.up ? upButton() : downButton());
    pump();
    EXPECT_EQ(position(), c.expected)
        << c.lower << ".." << c.upper << " from " << c.start << (c.up ? " up" : " down");
    EXPECT_EQ(windowText(edit), decimal(c.expected));
  }
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UpDownTest, HoldingAButtonRepeatsAfterFourHundredThenEveryHundredMilliseconds) {
  setRange(0, 100);
  SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(10, 0));
  screen().at(ms(10), [&] { controls_test::mouse(device::InputKind::MouseDown, upButton()); });
  screen().at(ms(20), [&] { EXPECT_EQ(position(), 11); });
  screen().at(ms(405), [&] { EXPECT_EQ(position(), 11); });  // the first repeat waits 400 ms
  // The press at 10 ms steps at once to 11. Repeats fall due at 410, 510, 610 and 710 ms, giving
  // 12 to 15, and each check keeps 5 ms away from them.
  screen().at(ms(415), [&] { EXPECT_EQ(position(), 12); });
  screen().at(ms(715), [&] { EXPECT_EQ(position(), 15); });  // then one step every 100 ms
  screen().at(ms(720), [&] { controls_test::mouse(device::InputKind::MouseUp, upButton()); });
  screen().at(ms(1500), [&] {
    EXPECT_EQ(position(), 15);  // released: no more steps
    EXPECT_EQ(GetCapture(), nullptr);
  });
  runLoop();
  EXPECT_EQ(windowText(edit), u"15");
}

TEST_F(UpDownTest, HeldButtonPausesWhileThePointerIsOffIt) {
  setRange(0, 100);
  SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(50, 0));
  screen().at(ms(10), [&] { controls_test::mouse(device::InputKind::MouseDown, downButton()); });
  screen().at(ms(100), [&] { controls_test::mouse(device::InputKind::MouseMove, POINT{5, 5}); });
  // The press took 50 to 49. Repeats would have been due from 410 ms on, but the pointer left at
  // 100 ms.
  screen().at(ms(900), [&] { EXPECT_EQ(position(), 49); });
  screen().at(ms(905), [&] { controls_test::mouse(device::InputKind::MouseMove, downButton()); });
  // Leaves open when the repeat resumes: up to two steps may have happened by now, and the last
  // check wants at least one.
  screen().at(ms(1010), [&] { EXPECT_GE(position(), 47); });
  screen().at(ms(1020), [&] { controls_test::mouse(device::InputKind::MouseUp, downButton()); });
  runLoop();
  EXPECT_LT(position(), 49);
}

}  // namespace
