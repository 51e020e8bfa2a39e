// Push buttons and group boxes, driven by the mouse, the keyboard and messages.
#include <vector>

#include "platform/core/style.h"
#include "tests/platform/controls_test_support.h"

using controls_test::countOf;
using controls_test::mouse;
using device::InputKind;

namespace {

// Each button from makeButton carries this id, and notices are counted by id, so clicks() adds up
// the clicks of all of them.
constexpr int kId = 1004;

class ButtonTest : public controls_test::ControlsTest {
 protected:
  // The button covers 100 by 24 pixels, so (50, 12) relative to its corner is its middle, while x
  // = 150 or y = 40 is outside. WS_TABSTOP is added to whatever style the test passes, group boxes
  // included.
  HWND makeButton(DWORD style, LPCWSTR text = u"START") {
    return child(u"BUTTON", text, WS_TABSTOP | style, 20, 30, 100, 24, kId);
  }
  int clicks() { return countOf(kId, BN_CLICKED); }
  // BM_GETSTATE also reports other bits, such as BST_FOCUS, so the pushed bit is masked out before
  // the comparison.
  bool pressed(HWND button) { return (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }
};

// A mouse step at a point given relative to the button's top-left corner, and whether the
// button looks pressed after it.
struct MouseStep {
  InputKind kind;
  int x, y;
  bool pressedAfter;
};
struct MouseCase {
  const char* name;
  std::vector<MouseStep> steps;
  // BN_CLICKED notices expected over the whole case, not per step.
  int clicks;
};

TEST_F(ButtonTest, MouseClicksOnlyWhenReleasedInside) {
  // In "left and came back" the point (50, 40) is 16 pixels below the bottom edge, so the button
  // pops up; (90, 20) is inside again and presses it again, and the release there counts as one
  // click.
  const MouseCase cases[] = {
      {"down and up inside", {{InputKind::MouseDown, 50, 12, true}, {InputKind::MouseUp, 50, 12, false}}, 1},
      {"released outside",
       {{InputKind::MouseDown, 50, 12, true},
        {InputKind::MouseMove, 150, 12, false},
        {InputKind::MouseUp, 150, 12, false}},
       0},
      {"left and came back",
       {{InputKind::MouseDown, 10, 5, true},
        {InputKind::MouseMove, 50, 40, false},
        {InputKind::MouseMove, 90, 20, true},
        {InputKind::MouseUp, 90, 20, false}},
       1},
      {"pressed elsewhere, released inside",
       {{InputKind::MouseDown, 150, 12, false},
        {InputKind::MouseMove, 50, 12, false},
        {InputKind::MouseUp, 50, 12, false}},
       0},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND button = makeButton(BS_PUSHBUTTON);
    // The cases share one id and one notice list; without clearing, the click of the first case
    // would be counted in "released outside", which expects none.
    controls_test::notices().clear();
    for (const MouseStep& step : c.steps) {
      mouse(step.kind, controls_test::screenPoint(button, step.x, step.y));
      pump();
      EXPECT_EQ(pressed(button), step.pressedAfter);
    }
    EXPECT_EQ(clicks(), c.clicks);
    // The mouse capture must be gone however the case ended, including a release outside the
    // button.
    EXPECT_EQ(GetCapture(), nullptr);
    // The click arrives as WM_COMMAND from the button itself.
    if (c.clicks) {
      EXPECT_EQ(controls_test::notices().back().from, button);
    }
    // The next case puts its button at the same place, so this one has to go first.
    DestroyWindow(button);
  }
}

TEST_F(ButtonTest, ClickTakesTheFocusAndTheScriptedClickHelperClicksOnce) {
  HWND button = makeButton(BS_PUSHBUTTON);
  testing_device::click(button);
  pump();
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(GetFocus(), button);
  EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_FOCUS);
}

TEST_F(ButtonTest, SpacePressesOnKeyDownAndClicksOnKeyUp) {
  HWND button = makeButton(BS_PUSHBUTTON);
  SetFocus(button);
  controls_test::key(InputKind::KeyDown, VK_SPACE, u' ');
  pump();
  EXPECT_TRUE(pressed(button));
  EXPECT_EQ(clicks(), 0);
  controls_test::key(InputKind::KeyUp, VK_SPACE);
  pump();
  EXPECT_FALSE(pressed(button));
  EXPECT_EQ(clicks(), 1);
}

TEST_F(ButtonTest, EnterOutsideADialogAndFocusLossDoNotClick) {
  HWND button = makeButton(BS_DEFPUSHBUTTON);
  // It has the same id and place as the first button, so the zero counts below cover both.
  HWND other = makeButton(BS_PUSHBUTTON);
  SetFocus(button);
  testing_device::pressKey(VK_RETURN, false, false, false, u'\r');
  pump();
  EXPECT_EQ(clicks(), 0);  // Enter belongs to the dialog manager
  controls_test::key(InputKind::KeyDown, VK_SPACE, u' ');
  pump();
  SetFocus(other);  // the press is dropped with the focus
  // The key-up goes to a button that never saw the key-down, and that alone must not click either.
  controls_test::key(InputKind::KeyUp, VK_SPACE);
  pump();
  EXPECT_FALSE(pressed(button));
  EXPECT_EQ(clicks(), 0);
}

TEST_F(ButtonTest, DisabledButtonTakesNoClickAndIsGray) {
  HWND button = makeButton(BS_PUSHBUTTON);
  EnableWindow(button, FALSE);
  // Three routes are tried on the disabled button: the mouse, BM_CLICK, and the space key after an
  // attempt to focus it.
  testing_device::click(button);
  pump();
  SendMessageW(button, BM_CLICK, 0, 0);
  SetFocus(button);
  testing_device::pressKey(VK_SPACE, false, false, false, u' ');
  pump();
  EXPECT_EQ(clicks(), 0);
  EXPECT_NE(GetFocus(), button);
  repaint();
  const auto* text = screen().findText(u"START");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->color, device::style::kGrayText);
  EnableWindow(button, TRUE);
  // The same message now clicks, which shows that the zero above came from the disabled state. It
  // is sent, not posted, so no pump is needed before counting.
  SendMessageW(button, BM_CLICK, 0, 0);
  EXPECT_EQ(clicks(), 1);
}

TEST_F(ButtonTest, DialogCodesFollowTheStyle) {
  struct Case {
    DWORD style;
    LRESULT code;
  };
  const Case cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {BS_GROUPBOX, DLGC_STATIC},
  };
  for (const Case& c : cases) {
    HWND button = makeButton(c.style);
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), c.code) << "style " << c.style;
    DestroyWindow(button);
  }
  HWND button = makeButton(BS_PUSHBUTTON);
  // BM_SETSTYLE replaces the low word of the style; WS_TABSTOP lies in the high word and has to
  // survive.
  SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_TRUE(GetWindowLongW(button, GWL_STYLE) & WS_TABSTOP);  // only the button style changed
}

TEST_F(ButtonTest, NewTextIsDrawnCentred) {
  HWND button = makeButton(BS_PUSHBUTTON);
  repaint();
  SetWindowTextW(button, u"STOP");
  EXPECT_TRUE(device::hasInvalidAreas());
  // Dropping the earlier drawing makes the final check for START meaningful. Only invalid windows
  // are painted next, so STOP appears only if the text change itself invalidated the button.
  screen().clear();
  device::paintInvalidWindows();
  const auto* text = screen().findText(u"STOP");
  ASSERT_NE(text, nullptr);
  RECT r = controls_test::screenRectOf(button);
  int textW = device::textWidth(device::fontOf(button), u"STOP");
  // Halving whole pixels can move the middle slightly, hence the tolerance of 2.
  EXPECT_NEAR(text->x + textW / 2, (r.left + r.right) / 2, 2);
  EXPECT_NEAR(text->top + text->height / 2, (r.top + r.bottom) / 2, 2);
  EXPECT_EQ(screen().findText(u"START"), nullptr);
}

TEST_F(ButtonTest, GroupBoxNeverTakesFocusOrClicksLetsThemThroughAndShowsItsCaptionOnTheTopLine) {
  HWND focused = makeButton(BS_PUSHBUTTON);
  SetFocus(focused);
  // A button beneath the group box in the z-order: the frame lies over it and must let it be clicked.
  HWND beneath = child(u"BUTTON", u"LAP", WS_TABSTOP | BS_PUSHBUTTON, 330, 125, 60, 24, 78);
  HWND group = child(u"BUTTON", u"MainTimer", BS_GROUPBOX, 200, 100, 200, 60, 77);
  controls_test::notices().clear();
  // In the parent's coordinates this is (300, 130), inside the frame but left of the LAP button,
  // which starts at x = 330. The next click, at (220, 103), lands on the caption line.
  testing_device::clickAt(controls_test::screenPoint(group, 100, 30));
  testing_device::clickAt(controls_test::screenPoint(group, 20, 3));
  pump();
  // No id is filtered here, so a stray click on either of the other two buttons would fail this
  // too.
  EXPECT_TRUE(controls_test::notices().empty());
  EXPECT_EQ(GetFocus(), focused);
  EXPECT_FALSE(SendMessageW(group, BM_GETSTATE, 0, 0) & BST_PUSHED);
  repaint();
  const auto* caption = screen().findText(u"MainTimer");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->top, 100);
  EXPECT_GT(caption->x, 200);
  testing_device::click(beneath);
  pump();
  EXPECT_EQ(countOf(78, BN_CLICKED), 1);
}

}  // namespace
