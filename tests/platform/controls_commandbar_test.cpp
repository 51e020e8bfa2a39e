// The command bar: its place, its buttons and separators, its tooltips and its adornments.
#include "platform/display/display.h"
#include "tests/platform/controls_commandbar_fixture.h"

using namespace commandbar_test;
using device::InputKind;
using testing_device::clickAt;

namespace {

TEST_F(CommandBarTest, SitsAtTheTopOfItsOwnerFullWidthAndIsItsOwnersBar) {
  RECT r{}, ownerClient{};
  GetWindowRect(bar, &r);
  GetClientRect(owner, &ownerClient);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  // A client rectangle starts at 0, so its right edge is the owner's client width.
  EXPECT_EQ(r.right - r.left, ownerClient.right);
  EXPECT_EQ(CommandBar_Height(bar), 26);
  EXPECT_EQ(r.bottom - r.top, 26);
  // ownerProc finds the menu through this same field, so the menu tests depend on the link as
  // well.
  EXPECT_EQ(device::windowFromHandle(owner)->menuKeys, bar);
  EXPECT_EQ(CommandBar_Height(owner), 0);  // not a bar
  // A bar needs an owner: without one, creation gives null.
  EXPECT_EQ(CommandBar_Create(nullptr, nullptr, 1), nullptr);
}

TEST_F(CommandBarTest, ButtonsSendTheirCommandsToTheOwner) {
  struct Case {
    Entry entry;
    UINT command;
  } cases[] = {{kStartAll, 400}, {kStopAll, 401}, {kResetAll, 402}};
  for (const Case& c : cases) {
    heard.clear();
    clickAt(entryCenter(c.entry));
    pump();
    // The whole list is compared, so a command sent twice, once for the press and once for the
    // release, would fail too.
    EXPECT_EQ(messagesHeard(WM_COMMAND), std::vector<UINT>{c.command}) << c.entry;
    // Stops here when nothing arrived, because back() on an empty vector is undefined.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(HIWORD(heard.back().wParam), 0);
  }
}

TEST_F(CommandBarTest, SeparatorTakesAPositionAndSendsNothing) {
  // The count covers what TB_ADDBUTTONS added, separator included, and leaves out the three titles
  // and the three adornments, though all ten are entries of the bar.
  EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 4);
  TBBUTTON first{}, second{};
  ASSERT_TRUE(SendMessageW(bar, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&first)));
  ASSERT_TRUE(SendMessageW(bar, TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&second)));
  EXPECT_EQ(first.fsStyle, TBSTYLE_SEP);
  EXPECT_EQ(second.idCommand, 400);
  RECT sep = entryRect(kSeparator), start = entryRect(kStartAll), title = entryRect(kHelpTitle);
  // The entries adjoin without gaps: the separator begins where the Help title ends, and the first
  // button where the separator ends.
  EXPECT_EQ(sep.left, title.right);
  EXPECT_EQ(sep.right - sep.left, 6);
  EXPECT_EQ(start.left, sep.right);
  EXPECT_EQ(start.right - start.left, 23);
  EXPECT_EQ(start.bottom - start.top, 22);
  clickAt(entryCenter(kSeparator));
  pump();
  // Nothing of any recorded kind may arrive, which also requires that SetUp left the list empty.
  EXPECT_TRUE(heard.empty());
}

TEST_F(CommandBarTest, APressCountsOnlyWhenReleasedOnTheSameButton) {
  struct Case {
    const char* name;
    // Mouse events in order, each at the centre of the named entry. Button commands are checked
    // after the last one, once the queue has been pumped.
    std::vector<std::pair<InputKind, Entry>> steps;
    std::vector<UINT> commands;
  } cases[] = {
      {"released outside",
       {{InputKind::MouseDown, kStartAll},
        {InputKind::MouseMove, kResetAll},
        {InputKind::MouseUp, kResetAll}},
       {}},
      {"back inside",
       {{InputKind::MouseDown, kStopAll},
        {InputKind::MouseMove, kResetAll},
        {InputKind::MouseMove, kStopAll},
        {InputKind::MouseUp, kStopAll}},
       {401}},
  };
  for (const Case& c : cases) {
    heard.clear();
    for (auto [kind, entry] : c.steps) mouse(kind, entryCenter(entry));
    pump();
    EXPECT_EQ(messagesHeard(WM_COMMAND), c.commands) << c.name;
    // Fails only if the bar still holds the mouse capture and still has a pressed entry after the
    // release; a negative index means that none is pressed.
    EXPECT_EQ(GetCapture() == bar && device::commandBarState(bar)->pressed >= 0, false) << c.name;
  }
}

TEST_F(CommandBarTest, DisabledButtonSendsNothing) {
  // The button is named by its command id, 401, and not by its position in the bar.
  SendMessageW(bar, TB_ENABLEBUTTON, 401, FALSE);
  EXPECT_FALSE(SendMessageW(bar, TB_ISBUTTONENABLED, 401, 0));
  clickAt(entryCenter(kStopAll));
  pump();
  EXPECT_TRUE(heard.empty());
  SendMessageW(bar, TB_ENABLEBUTTON, 401, TRUE);
  clickAt(entryCenter(kStopAll));
  pump();
  // The list was not cleared after the first click, so exactly one 401 shows that only the click
  // on the enabled button counted.
  EXPECT_EQ(messagesHeard(WM_COMMAND), std::vector<UINT>{401});
}

TEST_F(CommandBarTest, AdornmentsHelpOkAndCloseReachTheOwner) {
  struct Case {
    Entry entry;
    UINT message;
    WPARAM wParam;
  } cases[] = {{kHelpButton, WM_HELP, 0}, {kOkButton, WM_COMMAND, IDOK}, {kClose, WM_CLOSE, 0}};
  for (const Case& c : cases) {
    heard.clear();
    clickAt(entryCenter(c.entry));
    pump();
    // One click gives one message: OK must not bring a close along, and the size check makes
    // heard[0] valid below.
    ASSERT_EQ(heard.size(), 1u) << c.entry;
    EXPECT_EQ(heard[0].message, c.message) << c.entry;
    EXPECT_EQ(LOWORD(heard[0].wParam), c.wParam) << c.entry;
  }
  // The close button is the rightmost, at the bar's right end.
  RECT barRect{};
  GetWindowRect(bar, &barRect);
  // The same as left >= right, so the two may touch: with OK ending at 600, a close button
  // starting at 600 passes and one at 599 fails.
  EXPECT_GT(entryRect(kClose).left, entryRect(kOkButton).right - 1);
  EXPECT_GE(entryRect(kClose).right, barRect.right - 4);
}

// On a narrow screen the titles and the separator give up their padding: no entry covers another,
// and the help button and Reset All each still take their own clicks.
TEST_F(CommandBarTest, OnANarrowScreenNoEntryCoversAnother) {
  // Only the width changes: SWP_NOMOVE makes the two zeros count for nothing, and the height
  // passed is the present one.
  SetWindowPos(bar, nullptr, 0, 0, 240, CommandBar_Height(bar), SWP_NOMOVE | SWP_NOZORDER);
  pump();
  // Starting b at a + 1 checks each pair once: 45 pairs for the ten entries.
  for (int a = kFileTitle; a <= kClose; ++a)
    for (int b = a + 1; b <= kClose; ++b) {
      RECT overlap{};
      EXPECT_FALSE(device::intersect(overlap, entryRect(a), entryRect(b)))
          << "entry " << a << " covers entry " << b;
    }
  // Measured from the first title's left edge, since entryRect gives screen coordinates.
  EXPECT_LE(entryRect(kClose).right, entryRect(kFileTitle).left + 240);
  clickAt(entryCenter(kResetAll));
  clickAt(entryCenter(kHelpButton));
  pump();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(LOWORD(heard[0].wParam), 402);
  EXPECT_EQ(heard[1].message, static_cast<UINT>(WM_HELP));
}

TEST_F(CommandBarTest, WithoutFlagsOnlyTheCloseButtonIsAdded) {
  // This call replaces the adornments from SetUp instead of adding to them: ten entries become
  // eight.
  CommandBar_AddAdornments(bar, 0, 0);
  ASSERT_EQ(device::commandBarState(bar)->entries.size(), 8u);  // titles, buttons, close
  // Seven titles, separator and buttons come first, so close is now entry 7, the place that
  // kHelpButton names in the full bar.
  RECT close = entryRect(7);
  clickAt(POINT{(close.left + close.right) / 2, (close.top + close.bottom) / 2});
  // A second click just left of the close button, where another adornment would sit, must bring
  // nothing.
  clickAt(POINT{close.left - 20, (close.top + close.bottom) / 2});
  pump();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_CLOSE));
}

TEST_F(CommandBarTest, ImageStripsAreNumberedOnFromTheFirst) {
  // The result is the number of the strip's first image: SetUp's strip holds 0 to 2, so this one
  // starts at 3.
  EXPECT_EQ(CommandBar_AddBitmap(bar, nullptr, kBitmapId, 3, 16, 16), 3);
  EXPECT_EQ(CommandBar_AddBitmap(bar, nullptr, 4242, 3, 0, 0), -1);  // no such bitmap
  const auto& strips = device::commandBarState(bar)->strips;
  // The failed call above must leave no strip behind.
  ASSERT_EQ(strips.size(), 2u);
  EXPECT_EQ(strips[0].width, 16);  // 0 means the standard 16 x 16
  EXPECT_EQ(strips[0].height, 16);
}

// Tooltips: the pointer rests on an entry; after half a second its text shows below the bar.
class ToolTipTest : public CommandBarTest {
 protected:
  HWND tip() { return findTopLevel(u"ToolTip"); }
};

TEST_F(ToolTipTest, EachEntryShowsItsOwnTextAfterThePointerRests) {
  struct Case {
    Entry entry;
    std::u16string text;  // empty: no tooltip
  } cases[] = {
      {kSeparator, u""}, {kStartAll, u"Start All"}, {kStopAll, u"Stop All"}, {kResetAll, u"Reset All"}};
  // Each case has a second to itself. The first moves at 10 ms, looks at 310 and 610, leaves at
  // 710 and looks again at 720; the next begins at 1010. The looks at 300 and 600 ms after the
  // move lie on either side of the half-second wait.
  int64_t t = ms(10);
  for (const Case& c : cases) {
    POINT p = entryCenter(c.entry);
    screen().at(t, [=] { mouse(InputKind::MouseMove, p); });
    screen().at(t + ms(300), [=, this] { EXPECT_EQ(tip(), nullptr) << "too early for " << c.entry; });
    // The steps run later, inside runLoop, so the case is captured by value; the loop variable is
    // gone by then.
    screen().at(t + ms(600), [=, this] {
      HWND shown = tip();
      if (c.text.empty()) {
        EXPECT_EQ(shown, nullptr) << c.entry;
        return;
      }
      ASSERT_NE(shown, nullptr) << c.entry;
      EXPECT_TRUE(IsWindowVisible(shown));
      EXPECT_EQ(testing_device::windowText(shown), c.text);
      RECT r{};
      GetWindowRect(shown, &r);
      EXPECT_GE(r.top, 26) << "below the bar";
    });
    // Leaving the bar hides it.
    screen().at(t + ms(700), [] { mouse(InputKind::MouseMove, POINT{320, 300}); });
    screen().at(t + ms(710), [this] { EXPECT_EQ(tip(), nullptr); });
    t += ms(1000);
  }
  runLoop();
  // A step that never ran would check nothing and pass unseen, so the script must be used up.
  EXPECT_EQ(screen().pendingScriptSteps(), 0);
}

TEST_F(ToolTipTest, APressHidesTheTooltipAndMovingToAnotherButtonRestartsTheWait) {
  POINT start = entryCenter(kStartAll), stop = entryCenter(kStopAll);
  screen().at(ms(10), [=] { mouse(InputKind::MouseMove, start); });
  // 590 ms after the move the tooltip is up, so the press at 610 has something to hide.
  screen().at(ms(600), [this] { ASSERT_NE(tip(), nullptr); });
  screen().at(ms(610), [=] { mouse(InputKind::MouseDown, start); });
  screen().at(ms(620), [this] { EXPECT_EQ(tip(), nullptr); });
  screen().at(ms(630), [=] { mouse(InputKind::MouseUp, start); });
  // The wait starts again here: at 900 only 260 ms have passed, at 1200 it is 560.
  screen().at(ms(640), [=] { mouse(InputKind::MouseMove, stop); });
  screen().at(ms(900), [this] { EXPECT_EQ(tip(), nullptr); });
  screen().at(ms(1200), [this] {
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(testing_device::windowText(tip()), u"Stop All");
  });
  runLoop();
  // Hiding the tooltip does not use up the press; the release at 630 still sends the button's
  // command.
  EXPECT_EQ(messagesHeard(WM_COMMAND), std::vector<UINT>{400});
}

TEST_F(ToolTipTest, TextsAreCopied) {
  WCHAR text[] = u"Go";
  LPWSTR texts[] = {text, text};
  ASSERT_TRUE(CommandBar_AddToolTips(bar, 2, texts));
  // The caller's buffer now reads "Xo"; the bar must still hold the text as it was at the call.
  text[0] = 'X';
  EXPECT_EQ(device::commandBarState(bar)->toolTips.at(1), u"Go");
  // A null array is refused with FALSE.
  EXPECT_FALSE(CommandBar_AddToolTips(bar, 2, nullptr));
}

}  // namespace
