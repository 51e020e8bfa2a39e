// MessageBoxW: a modal box driven by scripts in virtual time: the keys, buttons and close box and
// what they return, the caption, the owner's disabling, the icons, the wrapping, other timers.
#include <string>
#include <vector>

#include "platform/system/clock.h"
#include "tests/platform/controls_test_support.h"

using controls_test::screenRectOf;

namespace {

// A timer callback is a plain function pointer with no room for user data, so the count lives at
// namespace level. SetUp sets it back to zero, or ticks from one test would leak into the next.
int ticks = 0;
void countTick(HWND, UINT, UINT_PTR, DWORD) {
  ++ticks;
}

enum class Action { Enter, Escape, CloseBox, ClickOk, ClickCancel, ClickNo, EscapeThenNo };

// MessageBoxW does not return until the box is closed, so a test can't act after calling it. Each
// test first queues its steps with after() and then makes the call; the steps run from inside the
// box's own loop, and one of them must end the box.
class MessageBoxTest : public controls_test::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ticks = 0;
  }
  // Schedules a step ms milliseconds from now on the virtual clock.
  void after(int64_t milliseconds, std::function<void()> step) {
    // The delay counts from the moment of scheduling. A step that calls after() itself, as the
    // close-box and Escape cases do, therefore runs its follow-up that much later than itself.
    screen().at(device::clockMicros() + ms(milliseconds), std::move(step));
  }
  // Only meaningful inside a scripted step, while the box is open and active; outside one it
  // returns whatever window is active then.
  static HWND box() { return GetActiveWindow(); }
  static void clickButton(int id) { testing_device::click(GetDlgItem(box(), id)); }
  static void clickCloseBox() {
    RECT r = screenRectOf(box());
    // The point lies 8 pixels in from the right edge and 10 below the top, so it depends on where
    // the caption puts its close box.
    testing_device::clickAt(POINT{r.right - 8, r.top + 10});
  }
};

TEST_F(MessageBoxTest, KeysButtonsAndTheCloseBoxEndTheBoxWithTheirAnswers) {
  struct Case {
    UINT type;
    Action action;
    int expected;
  };
  const Case cases[] = {
      {MB_OK, Action::Enter, IDOK},
      {MB_OK, Action::Escape, IDOK},
      {MB_OK, Action::CloseBox, IDOK},
      {MB_OK, Action::ClickOk, IDOK},
      {MB_OKCANCEL, Action::Enter, IDOK},
      {MB_OKCANCEL, Action::Escape, IDCANCEL},
      {MB_OKCANCEL, Action::CloseBox, IDCANCEL},
      {MB_OKCANCEL, Action::ClickCancel, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, Action::Enter, IDYES},
      {MB_YESNO | MB_ICONQUESTION, Action::ClickNo, IDNO},
      {MB_YESNO | MB_ICONQUESTION, Action::EscapeThenNo, IDNO},  // Escape asks nothing of a Yes/No box
  };
  for (const Case& c : cases) {
    // The step captures the loop's case by reference. That holds because MessageBoxW below returns
    // only after the step has acted, within the same pass of the loop.
    after(10, [&] {
      switch (c.action) {
        case Action::Enter:
          testing_device::pressKey(VK_RETURN);
          break;
        case Action::Escape:
          testing_device::pressKey(VK_ESCAPE);
          break;
        case Action::CloseBox:
          clickCloseBox();
          after(10, [] {});  // the close box posts its command: the script must not end before it is taken
          break;
        case Action::ClickOk:
          clickButton(IDOK);
          break;
        case Action::ClickCancel:
          clickButton(IDCANCEL);
          break;
        case Action::ClickNo:
          clickButton(IDNO);
          break;
        case Action::EscapeThenNo:
          testing_device::pressKey(VK_ESCAPE);
          // The second step gives the Escape time to be handled first. The box must still be
          // visible then, and only the click on No supplies the answer.
          after(10, [] {
            ASSERT_TRUE(IsWindowVisible(box()));
            clickButton(IDNO);
          });
          break;
      }
    });
    EXPECT_EQ(MessageBoxW(parent, u"Cannot Create File", u"Error", c.type), c.expected)
        << "type " << c.type << " action " << static_cast<int>(c.action);
  }
  // A box that closed too early would leave steps queued, and they would run in the middle of a
  // later box.
  EXPECT_EQ(screen().pendingScriptSteps(), 0);
}

TEST_F(MessageBoxTest, TheCaptionIsErrorWhenNoneIsGivenAndTheOwnerIsDisabledMeanwhile) {
  std::u16string caption;
  bool ownerEnabled = true;
  // The state has to be read while the box is open, so the step copies it into locals.
  // ownerEnabled starts as true, so a step that never ran can't pass for a disabled owner.
  after(10, [&] {
    caption = testing_device::windowText(box());
    ownerEnabled = IsWindowEnabled(parent);
    EXPECT_EQ(GetWindow(box(), GW_OWNER), parent);
    testing_device::pressKey(VK_RETURN);
  });
  EXPECT_EQ(MessageBoxW(parent, u"Main not created!", nullptr, MB_OK), IDOK);
  EXPECT_EQ(caption, u"Error");
  EXPECT_FALSE(ownerEnabled);
  // The owner must be usable again by the time the call returns, or the application would stay
  // locked.
  EXPECT_TRUE(IsWindowEnabled(parent));

  after(10, [&] {
    caption = testing_device::windowText(box());
    EXPECT_EQ(GetWindow(box(), GW_OWNER), nullptr);
    EXPECT_TRUE(IsWindowEnabled(parent));  // no owner: nothing is disabled
    testing_device::pressKey(VK_RETURN);
  });
  // With no owner there is no window to disable, and a caption that is given is used as it stands.
  EXPECT_EQ(MessageBoxW(nullptr, u"Saved", u"kalvora", MB_OK), IDOK);
  EXPECT_EQ(caption, u"kalvora");
}

TEST_F(MessageBoxTest, OtherWindowsTimersKeepTickingWhileItIsOpen) {
  SetTimer(parent, 1, 10, countTick);
  after(500, [] { testing_device::pressKey(VK_RETURN); });
  EXPECT_EQ(MessageBoxW(parent, u"Main not created!", nullptr, MB_OK | MB_ICONERROR), IDOK);
  // A 10 ms timer fits 50 times into the 500 ms before the key. The fiftieth tick is due at the
  // same moment as the key press, so 49 and 50 are both right.
  EXPECT_GE(ticks, 49);
  EXPECT_LE(ticks, 50);
}

TEST_F(MessageBoxTest, EachIconIsDrawnLeftOfTheText) {
  // Information and question share the same blue, so the colour alone can't tell them apart; the
  // glyph does.
  struct Case {
    UINT icon;
    COLORREF color;
    const char16_t* glyph;
  };
  const Case cases[] = {{MB_ICONINFORMATION, RGB(0, 0, 255), u"i"},
                        {MB_ICONEXCLAMATION, RGB(255, 255, 0), u"!"},
                        {MB_ICONERROR, RGB(255, 0, 0), u"X"},
                        {MB_ICONQUESTION, RGB(0, 0, 255), u"?"}};
  for (const Case& c : cases) {
    // Drops what earlier boxes drew, so that a glyph or colour found below belongs to this box.
    screen().clear();
    after(10, [&] {
      const auto* glyph = screen().findText(c.glyph);
      const auto* text = screen().findText(u"Lap data saved");
      ASSERT_NE(glyph, nullptr) << c.icon;
      ASSERT_NE(text, nullptr);
      EXPECT_LT(glyph->x, text->x);
      EXPECT_TRUE(screen().filledWith(c.color)) << c.icon;
      testing_device::pressKey(VK_RETURN);
    });
    // The type holds just the icon. MB_OK is zero, so such a box has a single OK button and Enter
    // returns IDOK.
    EXPECT_EQ(MessageBoxW(parent, u"Lap data saved", u"kalvora", c.icon), IDOK);
  }
  // The counterpart without an icon: neither the error red nor a glyph may appear, which shows
  // that the checks above don't pass on something each box draws anyway.
  screen().clear();
  after(10, [] { testing_device::pressKey(VK_RETURN); });
  MessageBoxW(parent, u"Lap data saved", u"kalvora", MB_OK);
  EXPECT_FALSE(screen().filledWith(RGB(255, 0, 0)));
  EXPECT_EQ(screen().findText(u"i"), nullptr);
}

TEST_F(MessageBoxTest, LongTextIsWrappedAtSpacesToThreeQuartersOfTheScreen) {
  std::u16string text;
  // Sixty words of five letters and 59 spaces make 359 characters. At 5 pixels each that is 1795
  // pixels against a limit of 480, so at least four lines are needed.
  for (int i = 0; i < 60; ++i) text += i ? u" racer" : u"racer";
  RECT shortBox{}, longBox{};
  after(10, [&] {
    shortBox = screenRectOf(box());
    testing_device::pressKey(VK_RETURN);
  });
  MessageBoxW(parent, u"racer", u"Error", MB_OK);
  screen().clear();
  std::vector<std::u16string> lines;
  after(10, [&] {
    longBox = screenRectOf(box());
    // Keeps just the message's lines: the caption and the button's label don't begin with the
    // word.
    for (const auto& t : screen().texts)
      if (t.text.find(u"racer") == 0) lines.push_back(t.text);
    testing_device::pressKey(VK_RETURN);
  });
  MessageBoxW(parent, text.c_str(), u"Error", MB_OK);
  // 640 * 3 / 4 is 480 pixels for the text; the other 8 allow for the box's edges.
  EXPECT_LE(device::width(longBox), 640 * 3 / 4 + 8);
  EXPECT_GT(device::width(longBox), device::width(shortBox));
  ASSERT_GT(lines.size(), 1u);
  // Each further line should add about 13 pixels. Using two lines fewer than were drawn leaves one
  // line of slack: with four lines the box must be more than 26 pixels taller than the short one.
  EXPECT_GT(device::height(longBox), device::height(shortBox) + 13 * static_cast<int>(lines.size() - 2));
  std::u16string joined;
  for (const auto& line : lines) {
    EXPECT_LE(device::textWidth(device::defaultGuiFont(), line), 640 * 3 / 4);
    // Puts back the one space that each break swallowed, so a lost word, a doubled word or a cut
    // inside a word makes the result differ from the text.
    joined += joined.empty() ? line : u" " + line;
  }
  EXPECT_EQ(joined, text);  // cut only at spaces, nothing lost
  // The box is centred on the screen.
  EXPECT_NEAR((longBox.left + longBox.right) / 2, 320, 2);
}

}  // namespace
