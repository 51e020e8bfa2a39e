// COMBOBOX: the item list and its messages, the edit part, and the drop-down list driven by
// mouse and keys inside a dialog like Track Info.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/resource_script.h"
#include "tests/platform/controls_test_support.h"

using controls_test::countOf;
using controls_test::notices;
using testing_device::click;

namespace {

constexpr int kNameCombo = 1000;  // drop-down with edit, sorted
constexpr int kUnitCombo = 1007;  // drop-down list

BOOL recordingDialogProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND) {
    notices().push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
    return TRUE;
  }
  return FALSE;
}

const device::DialogItem kItems[] = {
    {u"COMBOBOX", u"", kNameCombo, 52, 1, 91, 83, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {u"COMBOBOX", u"", kUnitCombo, 107, 17, 47, 59, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {u"BUTTON", u"OK", IDOK, 117, 107, 32, 13, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
const device::DialogTemplate kDialog = {
    {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 3, 10, 10, 157, 122},
    u"Track Info",
    8,
    u"MS Sans Serif",
    kItems};

class ComboBoxTest : public controls_test::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    dialog = CreateDialogIndirectParamW(nullptr, &kDialog.header, parent, recordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    names = GetDlgItem(dialog, kNameCombo);
    units = GetDlgItem(dialog, kUnitCombo);
    ASSERT_NE(names, nullptr);
    ASSERT_NE(units, nullptr);
    for (const char16_t* unit : {u"meters", u"yards", u"kilometers", u"miles"})
      SendMessageW(units, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
    notices().clear();
    // Input goes through the dialog manager, as in a dialog's own loop.
    testing_device::setPreTranslate([this](MSG* msg) { return IsDialogMessageW(dialog, msg) != 0; });
  }

  void press(UINT vk, bool alt = false, char16_t character = 0) {
    testing_device::pressKey(vk, false, false, alt, character);
    pump();
  }

  static int selection(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }
  static bool dropped(HWND combo) { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  static std::u16string item(HWND combo, int index) {
    WCHAR buffer[256] = {};
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  static LRESULT add(HWND combo, const char16_t* text) {
    return SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // The rows the open list (it holds the mouse) shows, top to bottom, as drawn: the texts that lie
  // wholly inside it.
  std::vector<controls_test::RecordingDisplay::Text> shownRows() {
    HWND list = GetCapture();
    EXPECT_NE(list, nullptr);
    RECT r = controls_test::screenRectOf(list);
    repaint();
    std::vector<controls_test::RecordingDisplay::Text> rows;
    for (const auto& t : screen().texts)
      if (t.x >= r.left && t.top >= r.top && t.top + t.height <= r.bottom && t.x < r.right) rows.push_back(t);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.top < b.top; });
    return rows;
  }
  // The middle of a shown row's text, counted from the first shown row.
  POINT rowPoint(int shownRow) {
    std::vector<controls_test::RecordingDisplay::Text> rows = shownRows();
    if (shownRow >= static_cast<int>(rows.size())) {
      ADD_FAILURE() << "the list shows " << rows.size() << " rows";
      return POINT{0, 0};
    }
    const auto& row = rows[shownRow];
    return POINT{row.x + 2, row.top + row.height / 2};
  }

  HWND dialog = nullptr;
  HWND names = nullptr;
  HWND units = nullptr;
};

TEST_F(ComboBoxTest, AddStringPlacesItemsInSortedOrderIgnoringCaseOrAtTheEnd) {
  struct Case {
    HWND combo;
    std::vector<std::u16string> expected;
  };
  HWND unsorted = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 80, 80,
                                  dialog, reinterpret_cast<HMENU>(50), nullptr, nullptr);
  const char16_t* added[] = {u"oval", u"Brands", u"alpha", u"Zeta", u"beta"};
  for (const Case& c : {Case{names, {u"alpha", u"beta", u"Brands", u"oval", u"Zeta"}},
                        Case{unsorted, {u"oval", u"Brands", u"alpha", u"Zeta", u"beta"}}}) {
    for (const char16_t* text : added) {
      LRESULT index = add(c.combo, text);
      EXPECT_EQ(item(c.combo, static_cast<int>(index)), text);
    }
    ASSERT_EQ(SendMessageW(c.combo, CB_GETCOUNT, 0, 0), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(item(c.combo, i), c.expected[i]) << i;
  }
  EXPECT_EQ(SendMessageW(unsorted, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"first")), 1);
  EXPECT_EQ(item(unsorted, 1), u"first");
  EXPECT_EQ(SendMessageW(unsorted, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"far")), CB_ERR);
  EXPECT_EQ(SendMessageW(unsorted, CB_GETLBTEXTLEN, 1, 0), 5);
  EXPECT_EQ(SendMessageW(unsorted, CB_GETLBTEXTLEN, 9, 0), CB_ERR);
}

TEST_F(ComboBoxTest, FindStringIgnoresCaseStartsAfterTheGivenItemAndGivesMinusOneWhenAbsent) {
  for (const char16_t* name : {u"Oval", u"oval track", u"Brands", u"Ring"}) add(names, name);
  // Sorted: Brands 0, Oval 1, oval track 2, Ring 3.
  struct Case {
    UINT message;
    int start;
    const char16_t* text;
    LRESULT expected;
  };
  const Case cases[] = {
      {CB_FINDSTRINGEXACT, -1, u"OVAL", 1},
      {CB_FINDSTRINGEXACT, -1, u"ring", 3},
      {CB_FINDSTRINGEXACT, -1, u"Ova", CB_ERR},
      {CB_FINDSTRINGEXACT, -1, u"Monza", CB_ERR},
      {CB_FINDSTRINGEXACT, 1, u"oval", 1},  // wraps round to the start item
      {CB_FINDSTRINGEXACT, 3, u"brands", 0},
      {CB_FINDSTRING, -1, u"ov", 1},
      {CB_FINDSTRING, 1, u"OV", 2},
      {CB_FINDSTRING, -1, u"x", CB_ERR},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessageW(names, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)),
              c.expected)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) << " from " << c.start;
  EXPECT_EQ(SendMessageW(names, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), 0), CB_ERR);
}

TEST_F(ComboBoxTest, SetCurSelOutOfRangeLeavesNothingSelected) {
  struct Case {
    int index;
    LRESULT result;
    int selected;
    const char16_t* text;
  };
  const Case cases[] = {{2, 2, 2, u"kilometers"}, {0, 0, 0, u"meters"},  {4, CB_ERR, -1, u""},
                        {3, 3, 3, u"miles"},      {-1, CB_ERR, -1, u""}, {7, CB_ERR, -1, u""}};
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageW(units, CB_SETCURSEL, static_cast<WPARAM>(c.index), 0), c.result) << c.index;
    EXPECT_EQ(selection(units), c.selected) << c.index;
    // A drop-down list's text is its selected item.
    EXPECT_EQ(testing_device::windowText(units), c.text) << c.index;
  }
  EXPECT_EQ(countOf(kUnitCombo, CBN_SELCHANGE), 0);  // only the user's choices notify
}

TEST_F(ComboBoxTest, DeleteStringReturnsTheNewCountAndDeletingTheSelectionLeavesNone) {
  SendMessageW(units, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(SendMessageW(units, CB_DELETESTRING, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(units, CB_DELETESTRING, static_cast<WPARAM>(-1), 0), CB_ERR);
  EXPECT_EQ(SendMessageW(units, CB_DELETESTRING, 0, 0), 3);  // before the selection: it moves up
  EXPECT_EQ(selection(units), 1);
  EXPECT_EQ(item(units, 1), u"kilometers");
  EXPECT_EQ(SendMessageW(units, CB_DELETESTRING, 1, 0), 2);
  EXPECT_EQ(selection(units), -1);
  EXPECT_EQ(SendMessageW(units, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(units, CB_RESETCONTENT, 0, 0), TRUE);
  EXPECT_EQ(SendMessageW(units, CB_GETCOUNT, 0, 0), 0);
}

TEST_F(ComboBoxTest, TheEditPartHoldsTheTextThatDialogCallsReadAndWrite) {
  add(names, u"Oval");
  add(names, u"Brands");
  WCHAR text[256];
  SetDlgItemTextW(dialog, kNameCombo, u"Monza");
  GetDlgItemTextW(dialog, kNameCombo, text, 256);
  EXPECT_EQ(std::u16string(text), u"Monza");
  EXPECT_EQ(selection(names), -1);
  SendMessageW(names, CB_SETCURSEL, 1, 0);
  GetDlgItemTextW(dialog, kNameCombo, text, 256);
  EXPECT_EQ(std::u16string(text), u"Oval");
  EXPECT_EQ(GetWindowTextLengthW(names), 4);
  EXPECT_EQ(countOf(kNameCombo, CBN_EDITCHANGE), 0);  // the program's own changes are no edits

  // What the user types arrives as edit changes and is what the dialog reads back.
  HWND edit = GetWindow(names, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetDlgCtrlID(edit), 1001);
  click(edit);
  pump();
  EXPECT_EQ(GetFocus(), edit);
  SendMessageW(names, EM_SETSEL, 0, -1);
  testing_device::typeText(u"Spa");
  pump();
  GetDlgItemTextW(dialog, kNameCombo, text, 256);
  EXPECT_EQ(std::u16string(text), u"Spa");
  EXPECT_EQ(countOf(kNameCombo, CBN_EDITCHANGE), 3);
}

TEST_F(ComboBoxTest, TheClosedBoxIsOneRowHighAndItsListTakesTheRestOfTheTemplateHeight) {
  SendMessageW(units, CB_SETCURSEL, 1, 0);
  repaint();
  RECT closed = controls_test::screenRectOf(units);
  const controls_test::RecordingDisplay::Text* shown = screen().findText(u"yards");
  ASSERT_NE(shown, nullptr);
  // The selection's text fits inside the box, which has no room for a second row.
  EXPECT_GE(shown->top, closed.top);
  EXPECT_LE(shown->top + shown->height, closed.bottom);
  EXPECT_LT(device::height(closed), 2 * shown->height);
  click(units);
  pump();
  ASSERT_TRUE(dropped(units));
  RECT list = controls_test::screenRectOf(GetCapture());
  EXPECT_EQ(list.top, closed.bottom);  // right below the box
  EXPECT_EQ(list.left, closed.left);
  EXPECT_EQ(device::width(list), device::width(closed));
  // 59 dialog units hold the box and four rows: the four units show without scrolling, with no
  // room left for a fifth.
  std::vector<controls_test::RecordingDisplay::Text> rows = shownRows();
  ASSERT_EQ(rows.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rows[i].text, item(units, i));
  EXPECT_LT(list.bottom - rows.back().top - rows.back().height, rows.back().height);
  EXPECT_LE(device::height(list) + device::height(closed), 59 * 13 / 8);
}

TEST_F(ComboBoxTest, ClickingAnItemOfTheOpenListSelectsItAndNotifiesSelChangeThenCloseUp) {
  SendMessageW(units, CB_SETCURSEL, 0, 0);
  click(units);
  pump();
  ASSERT_TRUE(dropped(units));
  EXPECT_EQ(GetFocus(), units);
  EXPECT_EQ(countOf(kUnitCombo, CBN_DROPDOWN), 1);
  testing_device::clickAt(rowPoint(2));
  pump();
  EXPECT_FALSE(dropped(units));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(selection(units), 2);
  EXPECT_EQ(testing_device::windowText(units), u"kilometers");
  std::vector<int> codes;
  for (const auto& n : notices())
    if (n.id == kUnitCombo) codes.push_back(n.code);
  EXPECT_EQ(codes, (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, KeysOnTheClosedBoxChangeTheSelectionAndNotify) {
  SetFocus(units);
  struct Step {
    UINT vk;
    char16_t character;
    int selected;
    int changes;  // CBN_SELCHANGE so far
  };
  const Step steps[] = {{VK_DOWN, 0, 0, 1}, {VK_DOWN, 0, 1, 2}, {VK_END, 0, 3, 3},
                        {VK_DOWN, 0, 3, 3}, {VK_UP, 0, 2, 4},   {VK_HOME, 0, 0, 5},
                        {'Y', u'y', 1, 6},  {'M', u'm', 3, 7},  {'M', u'm', 0, 8}};
  for (const Step& s : steps) {
    press(s.vk, false, s.character);
    EXPECT_EQ(selection(units), s.selected) << s.vk;
    EXPECT_EQ(countOf(kUnitCombo, CBN_SELCHANGE), s.changes) << s.vk;
  }
  EXPECT_FALSE(dropped(units));
  EXPECT_EQ(countOf(IDOK, BN_CLICKED), 0);
}

// Tab leaves a combo box whose list is open: the focus moves on and the list closes.
TEST_F(ComboBoxTest, TabFromAnOpenListMovesToTheNextTabStop) {
  SetFocus(names);
  press(VK_F4);
  ASSERT_TRUE(dropped(names));
  press(VK_TAB, false, u'\t');
  EXPECT_FALSE(dropped(names));
  EXPECT_EQ(GetFocus(), units);
}

TEST_F(ComboBoxTest, TheOpenListTakesTheArrowsEnterAndEscapeBeforeTheDialog) {
  SendMessageW(units, CB_SETCURSEL, 1, 0);
  SetFocus(units);
  EXPECT_EQ(SendMessageW(units, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
  press(VK_DOWN, true);  // Alt+Down opens
  ASSERT_TRUE(dropped(units));
  EXPECT_NE(SendMessageW(units, WM_GETDLGCODE, VK_ESCAPE, 0) & DLGC_WANTALLKEYS, 0);
  EXPECT_NE(SendMessageW(units, WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS, 0);
  EXPECT_EQ(SendMessageW(units, WM_GETDLGCODE, VK_TAB, 0) & DLGC_WANTALLKEYS, 0);  // Tab moves on
  press(VK_DOWN);
  press(VK_DOWN);
  EXPECT_EQ(selection(units), 1);  // moving the highlight changes nothing yet
  press(VK_ESCAPE);
  EXPECT_FALSE(dropped(units));
  EXPECT_EQ(selection(units), 1);
  EXPECT_EQ(countOf(kUnitCombo, CBN_SELCHANGE), 0);
  EXPECT_EQ(countOf(kUnitCombo, CBN_CLOSEUP), 1);
  EXPECT_EQ(countOf(IDCANCEL, BN_CLICKED), 0);  // the dialog did not see the Escape

  press(VK_F4);
  ASSERT_TRUE(dropped(units));
  press(VK_DOWN);
  press(VK_RETURN);
  EXPECT_FALSE(dropped(units));
  EXPECT_EQ(selection(units), 2);
  EXPECT_EQ(countOf(kUnitCombo, CBN_SELCHANGE), 1);
  EXPECT_EQ(countOf(IDOK, BN_CLICKED), 0);  // Enter picked, it pressed no button
  press(VK_RETURN);                         // closed again: Enter is the dialog's
  EXPECT_EQ(countOf(IDOK, BN_CLICKED), 1);
}

TEST_F(ComboBoxTest, AClickOutsideTheOpenListClosesItWithoutAChange) {
  SendMessageW(units, CB_SETCURSEL, 3, 0);
  click(units);
  pump();
  ASSERT_TRUE(dropped(units));
  HWND list = GetCapture();
  testing_device::clickAt(POINT{600, 450});
  pump();
  EXPECT_FALSE(dropped(units));
  EXPECT_FALSE(IsWindow(list));  // the pop-up is destroyed when it closes
  EXPECT_EQ(selection(units), 3);
  EXPECT_EQ(countOf(kUnitCombo, CBN_SELCHANGE), 0);
  EXPECT_EQ(countOf(kUnitCombo, CBN_CLOSEUP), 1);
  // A second click on the box while open closes it too.
  click(units);
  pump();
  ASSERT_TRUE(dropped(units));
  click(units);
  pump();
  EXPECT_FALSE(dropped(units));
}

TEST_F(ComboBoxTest, ALongListScrollsWithTheWheelAndTheScrollBar) {
  for (int i = 0; i < 20; ++i) {
    std::u16string name = u"track ";
    name += static_cast<char16_t>(u'A' + i);
    add(names, name.c_str());
  }
  HWND edit = GetWindow(names, GW_CHILD);
  SetFocus(edit);
  press(VK_F4);
  ASSERT_TRUE(dropped(names));
  HWND list = GetCapture();
  RECT r = controls_test::screenRectOf(list);
  size_t rows = shownRows().size();
  EXPECT_GT(rows, 3u);
  EXPECT_LT(rows, 20u);
  controls_test::wheel(POINT{r.left + 10, r.top + 10}, -1);  // one notch down: three rows
  pump();
  testing_device::clickAt(rowPoint(0));
  pump();
  EXPECT_EQ(selection(names), 3);
  WCHAR text[64];
  GetDlgItemTextW(dialog, kNameCombo, text, 64);
  EXPECT_EQ(std::u16string(text), u"track D");

  // The scroll bar's down arrow, at the bottom right, scrolls one row.
  press(VK_F4);
  ASSERT_TRUE(dropped(names));
  list = GetCapture();
  r = controls_test::screenRectOf(list);
  testing_device::clickAt(POINT{r.right - 6, r.bottom - 6});
  pump();
  ASSERT_TRUE(dropped(names));  // a click on the bar keeps the list open
  testing_device::clickAt(rowPoint(0));
  pump();
  EXPECT_EQ(selection(names), 1);  // the selection was in view, so the list opened at the top
}

TEST_F(ComboBoxTest, TheListOpensAboveTheBoxWhenBelowWouldLeaveTheScreen) {
  HWND low = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 440, 100, 120,
                             parent, reinterpret_cast<HMENU>(60), nullptr, nullptr);
  for (int i = 0; i < 6; ++i) add(low, u"item");
  click(low);
  pump();
  ASSERT_TRUE(dropped(low));
  RECT box = controls_test::screenRectOf(low), list = controls_test::screenRectOf(GetCapture());
  EXPECT_EQ(list.bottom, box.top);
  EXPECT_GE(list.top, 0);
  SendMessageW(low, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_FALSE(dropped(low));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboBoxTest, DownInTheEditPartPutsTheNextItemIntoIt) {
  add(names, u"Brands");
  add(names, u"Oval");
  SetFocus(GetWindow(names, GW_CHILD));
  press(VK_DOWN);
  press(VK_DOWN);
  WCHAR text[64];
  GetDlgItemTextW(dialog, kNameCombo, text, 64);
  EXPECT_EQ(std::u16string(text), u"Oval");
  EXPECT_EQ(selection(names), 1);
  EXPECT_EQ(countOf(kNameCombo, CBN_SELCHANGE), 2);
  EXPECT_EQ(countOf(kNameCombo, CBN_EDITCHANGE), 0);
}

// The drop-down's window class is the combo box's own: made by name, it is refused, not half made.
TEST_F(ComboBoxTest, TheDropDownListCannotBeMadeWithoutItsBox) {
  EXPECT_EQ(CreateWindowExW(0, u"device.ComboList", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, parent, nullptr,
                            nullptr, nullptr),
            nullptr);
  click(units);
  pump();
  EXPECT_TRUE(dropped(units));  // a box still opens its own
}

TEST_F(ComboBoxTest, DestroyingTheDialogWithTheListOpenLeavesNothingBehind) {
  click(units);
  pump();
  HWND list = GetCapture();
  ASSERT_NE(list, nullptr);
  DestroyWindow(dialog);
  EXPECT_FALSE(IsWindow(list));
  EXPECT_FALSE(IsWindow(units));
  EXPECT_EQ(GetCapture(), nullptr);
}

// The open list keeps the wheel: at its end nothing reaches the dialog or the window behind it, and
// the list stays open where it is.
TEST_F(ComboBoxTest, AWheelTheOpenListCannotUseGoesNowhere) {
  click(units);
  pump();
  ASSERT_TRUE(dropped(units));
  RECT r = controls_test::screenRectOf(GetCapture());
  for (int notches : {1, -1, -5}) {
    controls_test::wheel(POINT{r.left + 10, r.top + 10}, notches);
    pump();
    EXPECT_TRUE(dropped(units)) << notches;
  }
  EXPECT_TRUE(controls_test::parentMessages().empty());
  EXPECT_TRUE(controls_test::sameRect(controls_test::screenRectOf(GetCapture()), r));
  testing_device::clickAt(rowPoint(0));
  pump();
  EXPECT_EQ(selection(units), 0);  // the four units were never scrolled
}

}  // namespace
