// The dialog manager's keys with the standard controls: Tab and Shift+Tab walk the tab stops,
// Enter presses the default button, Escape cancels.
#include <vector>

#include "platform/resource_script.h"
#include "platform/system/clock.h"
#include "tests/platform/controls_test_support.h"

using device::InputKind;
using testing_device::pressKey;

namespace {

constexpr int kDriver = 101, kVehicle = 102;

// Tab follows the order of this table, not the layout: Driver, OK, Cancel, Vehicle, although
// Vehicle sits above the buttons. The group box and the label are no tab stops.
const device::DialogItem kItems[] = {
    {u"BUTTON", u"", -1, 2, 2, 146, 76, BS_GROUPBOX},
    {u"STATIC", u"Driver", -1, 6, 10, 30, 8, SS_LEFT},
    {u"EDIT", u"abc", kDriver, 40, 8, 80, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {u"BUTTON", u"OK", IDOK, 10, 40, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {u"BUTTON", u"Cancel", IDCANCEL, 60, 40, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {u"EDIT", u"", kVehicle, 40, 24, 80, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
};
// The 6 is the number of items and must agree with kItems.
const device::DialogTemplate kDialog{
    {WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT | DS_MODALFRAME, 0, 6, 10, 10, 150, 80},
    u"Keys",
    8,
    u"MS Sans Serif",
    kItems};

std::vector<int> commands;

BOOL dialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  // The edits' notifications come here too; only the buttons' clicks count.
  if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
  // Recorded before the dialog ends, so a test can compare the button pressed with the dialog's
  // result.
  commands.push_back(LOWORD(wParam));
  if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
  return TRUE;
}

int focusedId() {
  return GetDlgCtrlID(GetFocus());
}

class DialogKeysTest : public controls_test::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    commands.clear();
  }
  // Returns only after EndDialog, so every key, including the one that closes the dialog, must be
  // scheduled first.
  INT_PTR run() { return DialogBoxIndirectParamW(nullptr, &kDialog.header, parent, dialogProc, 0); }
};

TEST_F(DialogKeysTest, TabAndShiftTabWalkTheTabStopsInOrder) {
  std::vector<int> seen;
  HWND driver = nullptr;
  struct Step {
    bool shift;
  };
  const Step steps[] = {{false}, {false}, {false}, {false}, {true}, {true}};
  int64_t t = 10;
  // Looks at the focus before the first Tab, which is scheduled after it for the same time.
  screen().at(ms(t), [&] {
    seen.push_back(focusedId());
    driver = GetDlgItem(GetParent(GetFocus()), kDriver);
  });
  for (const Step& s : steps) {
    screen().at(ms(t), [s] { pressKey(VK_TAB, s.shift); });
    t += 10;
    screen().at(ms(t), [&] { seen.push_back(focusedId()); });
  }
  screen().at(ms(t + 10), [] { pressKey(VK_ESCAPE); });
  EXPECT_EQ(run(), IDCANCEL);
  // The starting focus and then one entry for each of six keys. Four Tabs go through OK, Cancel
  // and Vehicle and wrap to Driver; two Shift+Tabs wrap back to Vehicle and then reach Cancel.
  const std::vector<int> expected = {kDriver, IDOK, IDCANCEL, kVehicle, kDriver, kVehicle, IDCANCEL};
  EXPECT_EQ(seen, expected);
  EXPECT_NE(driver, nullptr);
}

TEST_F(DialogKeysTest, TabIntoAnEditSelectsItsText) {
  // Starts at 9, a position that "abc" does not have, so values left unwritten would fail the
  // checks.
  DWORD start = 9, end = 9;
  screen().at(ms(10), [] {
    // Collapses the selection to a caret after the "a", so that a selection of 0 to 3 at the end
    // can only come from tabbing back in.
    SendMessageW(GetFocus(), EM_SETSEL, 1, 1);
    pressKey(VK_TAB, true);  // back to the Vehicle edit, then forward to Driver again
  });
  screen().at(ms(20), [] { pressKey(VK_TAB); });
  screen().at(ms(30), [&] {
    SendMessageW(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  });
  screen().at(ms(40), [] { pressKey(VK_ESCAPE); });
  run();
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u);  // "abc"
}

struct KeyCase {
  const char* name;
  int tabs;  // Tab presses from the first tab stop before the key
  UINT vk;
  char16_t character;
  INT_PTR result;
};

TEST_F(DialogKeysTest, EnterEscapeAndSpaceEndTheDialogThroughItsButtons) {
  // The tab counts pick the focus: 0 is Driver, 1 is OK, 2 is Cancel and 3 is Vehicle. Enter thus
  // gives IDOK from an edit but IDCANCEL on the Cancel button.
  const KeyCase cases[] = {
      {"Enter in an edit presses the default button", 0, VK_RETURN, u'\r', IDOK},
      {"Enter on a focused push button presses it", 2, VK_RETURN, u'\r', IDCANCEL},
      {"Escape cancels", 3, VK_ESCAPE, 0x1B, IDCANCEL},
      {"Space presses the focused button", 1, VK_SPACE, u' ', IDOK},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    commands.clear();
    // The clock keeps running from one dialog to the next, so each case counts its times from the
    // present.
    int64_t t = device::clockMicros() / 1000 + 10;
    for (int i = 0; i < c.tabs; ++i, t += 10) screen().at(ms(t), [] { pressKey(VK_TAB); });
    screen().at(ms(t), [c] { pressKey(c.vk, false, false, false, c.character); });
    EXPECT_EQ(run(), c.result);
    // One key must give exactly one click, Escape included, which arrives as a press of Cancel.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], c.result);
  }
}

}  // namespace
