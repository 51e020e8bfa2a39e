// Single-line edits: typing, keys, the mouse, the clipboard, the text limit and notifications.
#include <string>
#include <vector>

#include "platform/controls/clipboard.h"
#include "platform/core/style.h"
#include "tests/platform/controls_test_support.h"

using controls_test::countOf;
using controls_test::mouse;
using device::InputKind;
using testing_device::pressKey;
using testing_device::typeText;
using testing_device::windowText;

namespace {

constexpr int kId = 101;
// The default font is 13 pixels high with 5-pixel characters; the text starts 3 pixels in
// (a 2-pixel sunken border and a 1-pixel margin).
constexpr int kCharW = 5, kTextLeft = 3;

// The edit under test is a child of the parent window that ControlsTest supplies. Its
// notifications are gathered in controls_test::notices(), and the tests count them by control id
// and code.
class EditTest : public controls_test::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    edit = makeEdit(ES_AUTOHSCROLL, 200);
    SetFocus(edit);
    // Taking the focus sends EN_SETFOCUS, so the record is cleared for each test to count from
    // zero.
    controls_test::notices().clear();
  }
  // A second edit in a test needs its own id, or its notifications would be counted with those of
  // kId.
  HWND makeEdit(DWORD style, int widthPixels, int id = kId, int y = 20) {
    return child(u"EDIT", u"", WS_BORDER | WS_TABSTOP | style, 20, y, widthPixels, 22, id);
  }
  // Setting the text sends EN_CHANGE itself, so the notices are cleared last and only what the
  // test does afterwards is counted. A selTo of -1 selects to the end.
  void setText(const std::u16string& text, int selFrom, int selTo) {
    SetWindowTextW(edit, text.c_str());
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(selFrom), selTo);
    controls_test::notices().clear();
  }
  // Asks through the two pointers because they receive full 32-bit positions, while the message's
  // return value packs each into 16 bits.
  std::pair<int, int> selection() {
    DWORD from = 0, to = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {static_cast<int>(from), static_cast<int>(to)};
  }
  int changes() { return countOf(kId, EN_CHANGE); }
  HWND edit = nullptr;
};

TEST_F(EditTest, TypingSendsOneUpdateAndOneChangePerKeystroke) {
  typeText(u"Driver 1");
  pump();
  EXPECT_EQ(windowText(edit), u"Driver 1");
  // The text has eight characters with the space, and each must be reported separately even though
  // the queue is run only once.
  EXPECT_EQ(changes(), 8);
  EXPECT_EQ(countOf(kId, EN_UPDATE), 8);
  EXPECT_EQ(selection(), std::make_pair(8, 8));
  EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

// A character of 0 stands for a key that types nothing, such as an arrow.
struct Key {
  UINT vk;
  bool shift = false;
  char16_t character = 0;
};
// Backspace carries character 8 along with its key code, while Delete is known by its key code
// alone.
const Key kBack{VK_BACK, false, 8}, kDelete{VK_DELETE}, kLeft{VK_LEFT}, kRight{VK_RIGHT}, kHome{VK_HOME},
    kEnd{VK_END}, kShiftLeft{VK_LEFT, true}, kShiftRight{VK_RIGHT, true}, kShiftHome{VK_HOME, true};
Key typed(char16_t c) {
  // The virtual-key code of a letter is its capital in ASCII, so 'x' (120) is sent as key 88 with
  // the character 'x'.
  return Key{static_cast<UINT>(c >= 'a' && c <= 'z' ? c - 32 : c), false, c};
}

// The selection is given before and after the keys; two equal numbers mean a bare caret. The last
// field counts EN_CHANGE.
struct KeyCase {
  const char* name;
  std::u16string text;
  int selFrom, selTo;
  std::vector<Key> keys;
  std::u16string expected;
  int expectFrom, expectTo;
  int changes;
};

TEST_F(EditTest, EditingAndMovementKeys) {
  // Keys that leave the text as it was must send no change, and replacing a selection counts once,
  // not as a deletion plus an insertion. In "insert after two lefts" the caret goes from 3 to 1, x
  // is put in at 1, and the caret ends at 2.
  const KeyCase cases[] = {
      {"backspace", u"abc", 3, 3, {kBack}, u"ab", 2, 2, 1},
      {"backspace at the start", u"ab", 0, 0, {kBack}, u"ab", 0, 0, 0},
      {"delete after home", u"abc", 3, 3, {kHome, kDelete}, u"bc", 0, 0, 1},
      {"delete at the end", u"ab", 2, 2, {kDelete}, u"ab", 2, 2, 0},
      {"insert after two lefts", u"abc", 3, 3, {kLeft, kLeft, typed('x')}, u"axbc", 2, 2, 1},
      {"shift selects, typing replaces",
       u"abcd",
       0,
       0,
       {kShiftRight, kShiftRight, typed('z')},
       u"zcd",
       1,
       1,
       1},
      {"shift+home then backspace", u"abcd", 4, 4, {kShiftHome, kBack}, u"", 0, 0, 1},
      {"right collapses to the end", u"abcd", 1, 3, {kRight}, u"abcd", 3, 3, 0},
      {"left collapses to the start", u"abcd", 1, 3, {kLeft}, u"abcd", 1, 1, 0},
      {"end then shift+left", u"abcd", 0, 0, {kEnd, kShiftLeft}, u"abcd", 3, 4, 0},
      {"typing over select-all", u"abc", 0, -1, {typed('q')}, u"q", 1, 1, 1},
      {"left stops at the start", u"ab", 0, 0, {kLeft, kLeft}, u"ab", 0, 0, 0},
      {"right stops at the end", u"ab", 2, 2, {kRight}, u"ab", 2, 2, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    setText(c.text, c.selFrom, c.selTo);
    for (const Key& k : c.keys) pressKey(k.vk, k.shift, false, false, k.character);
    pump();
    EXPECT_EQ(windowText(edit), c.expected);
    EXPECT_EQ(selection(), std::make_pair(c.expectFrom, c.expectTo));
    EXPECT_EQ(changes(), c.changes);
  }
}

TEST_F(EditTest, MouseClickPlacesTheCaretAtTheNearestBoundary) {
  struct Case {
    int x;  // client coordinate of the click
    int caret;
  };
  // Boundary 4 lies at x = 3 + 4 * 5 = 23. A click at 24 is one pixel past it and stays at 4; a
  // click at 26 is three of five pixels past it and goes to 5. Clicks outside the text go to its
  // nearer end.
  const Case cases[] = {{0, 0}, {kTextLeft + 4 * kCharW + 1, 4}, {kTextLeft + 4 * kCharW + 3, 5}, {190, 10}};
  setText(u"abcdefghij", 0, 0);
  for (const Case& c : cases) {
    // The edit is 22 pixels high, so 11 is halfway down.
    testing_device::clickAt(controls_test::screenPoint(edit, c.x, 11));
    pump();
    EXPECT_EQ(selection(), std::make_pair(c.caret, c.caret)) << "x " << c.x;
  }
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(EditTest, MouseDragSelectsAndClickTakesTheFocus) {
  HWND other = makeEdit(0, 100, 102, 60);
  // The focus is moved away first, so that the press in the edit has to bring it back.
  SetFocus(other);
  setText(u"abcdefghij", 0, 0);
  // Pressed at x = 13, boundary 2, and dragged to x = 38, boundary 7.
  mouse(InputKind::MouseDown, controls_test::screenPoint(edit, kTextLeft + 2 * kCharW, 11));
  mouse(InputKind::MouseMove, controls_test::screenPoint(edit, kTextLeft + 7 * kCharW, 11));
  pump();
  // The capture is held only while the button is down. It lets the edit follow the drag further
  // below, which leaves the control at x = -40.
  EXPECT_EQ(GetCapture(), edit);
  mouse(InputKind::MouseUp, controls_test::screenPoint(edit, kTextLeft + 7 * kCharW, 11));
  pump();
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(selection(), std::make_pair(2, 7));
  EXPECT_EQ(GetCapture(), nullptr);
  // Dragging out at the left selects to the start.
  mouse(InputKind::MouseDown, controls_test::screenPoint(edit, kTextLeft + 5 * kCharW, 11));
  mouse(InputKind::MouseMove, controls_test::screenPoint(edit, -40, 11));
  mouse(InputKind::MouseUp, controls_test::screenPoint(edit, -40, 11));
  pump();
  EXPECT_EQ(selection(), std::make_pair(0, 5));
}

TEST_F(EditTest, ClipboardThroughCtrlKeys) {
  setText(u"hello world", 11, 11);
  pressKey('A', false, true);
  pressKey('C', false, true);
  pump();
  EXPECT_EQ(device::clipboardText(), u"hello world");
  EXPECT_EQ(selection(), std::make_pair(0, 11));
  // After Ctrl+A everything is still selected. End drops the selection, so the paste is added at
  // the end instead of replacing the text.
  pressKey(VK_END);
  pressKey('V', false, true);
  pump();
  EXPECT_EQ(windowText(edit), u"hello worldhello world");
  SendMessageW(edit, EM_SETSEL, 0, 5);
  pressKey('X', false, true);
  pump();
  EXPECT_EQ(device::clipboardText(), u"hello");
  EXPECT_EQ(windowText(edit), u" worldhello world");
  EXPECT_EQ(changes(), 2);  // the paste and the cut
}

TEST_F(EditTest, ClipboardMessages) {
  struct Case {
    UINT message;
    std::u16string text;
    int selFrom, selTo;
    std::u16string clipboardBefore;
    std::u16string expected;
    std::u16string clipboardAfter;
  };
  // The last column shows that only copying and cutting touch the clipboard; clearing deletes the
  // selection and leaves the clipboard alone.
  const Case cases[] = {
      {WM_COPY, u"lap one", 0, 3, u"x", u"lap one", u"lap"},
      {WM_COPY, u"lap one", 2, 2, u"x", u"lap one", u"x"},  // nothing selected: nothing copied
      {WM_CUT, u"lap one", 3, 7, u"x", u"lap", u" one"},
      {WM_PASTE, u"lap one", 4, 7, u"two", u"lap two", u"two"},
      {WM_PASTE, u"lap", 3, 3, u" 2\r\nthree", u"lap 2", u" 2\r\nthree"},  // up to the line break
      {WM_CLEAR, u"lap one", 0, 4, u"x", u"one", u"x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    setText(c.text, c.selFrom, c.selTo);
    device::setClipboardText(c.clipboardBefore);
    SendMessageW(edit, c.message, 0, 0);
    EXPECT_EQ(windowText(edit), c.expected);
    EXPECT_EQ(device::clipboardText(), c.clipboardAfter);
    // A change is due only where the text differs, so the two copies must send none.
    EXPECT_EQ(changes(), c.expected == c.text ? 0 : 1);
  }
}

TEST_F(EditTest, TextLimitCutsTypingAndPastingAndSendsMaxText) {
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 30000);
  SendMessageW(edit, EM_LIMITTEXT, 5, 0);
  typeText(u"abcdefg");
  pump();
  EXPECT_EQ(windowText(edit), u"abcde");
  EXPECT_EQ(changes(), 5);
  // Five letters fit; f and g are each refused and each reported.
  EXPECT_EQ(countOf(kId, EN_MAXTEXT), 2);

  setText(u"ab", 2, 2);
  device::setClipboardText(u"123456789");
  SendMessageW(edit, WM_PASTE, 0, 0);
  // Two of the five places are taken, so three of the nine digits go in. The cut paste is one
  // change and one EN_MAXTEXT.
  EXPECT_EQ(windowText(edit), u"ab123");
  EXPECT_EQ(changes(), 1);
  EXPECT_EQ(countOf(kId, EN_MAXTEXT), 1);
  EXPECT_EQ(selection(), std::make_pair(5, 5));

  // Replacing a selection makes room: "b1" becomes "xyz" cut to fit.
  SendMessageW(edit, EM_SETSEL, 1, 3);
  // With "b1" selected, the characters a, 2 and 3 stay, and the limit of 5 leaves two places: "xy"
  // goes in.
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"xyzw"));
  EXPECT_EQ(windowText(edit), u"axy23");
}

TEST_F(EditTest, GetDlgItemTextCutsAtTheBufferWithTerminator) {
  std::u16string longText(300, u'x');
  // Different letters at the cut: y at 254 is the last that fits beside the terminator, and z at
  // 255 must give way to it.
  longText[254] = u'y';
  longText[255] = u'z';
  SetWindowTextW(edit, longText.c_str());
  WCHAR buffer[256];
  // Filled with a visible character, so the zero checked at index 255 must have been written by
  // the call.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(GetDlgItemTextW(parent, kId, buffer, 256), 255u);
  EXPECT_EQ(buffer[254], u'y');
  EXPECT_EQ(buffer[255], 0);
  EXPECT_EQ(GetWindowTextLengthW(edit), 300);
}

TEST_F(EditTest, ThreeHundredCharacterPasteIsKeptWhole) {
  std::u16string text;
  // The running alphabet would show a piece that was lost or moved, which a single repeated letter
  // would hide.
  for (int i = 0; i < 300; ++i) text.push_back(static_cast<char16_t>(u'a' + i % 26));
  device::setClipboardText(text);
  pressKey('V', false, true);
  pump();
  EXPECT_EQ(windowText(edit), text);
  EXPECT_EQ(changes(), 1);
  EXPECT_EQ(countOf(kId, EN_MAXTEXT), 0);
  EXPECT_EQ(selection(), std::make_pair(300, 300));
}

TEST_F(EditTest, OddCharactersAreKeptAsTypedAndControlCharactersTypeNothing) {
  // Halves of surrogate pairs are kept even when alone, since the edit stores single UTF-16 units.
  // The four control characters 0, 0x1B, 9 and 0x7F are dropped, which leaves six.
  const char16_t units[] = {0xD83D, 0xDE00, 0xFFFF, 0x0000, 0x001B, 0x0009, 0x00E9, 0xDC00, 0x007F, 0xD800};
  for (char16_t u : units) SendMessageW(edit, WM_CHAR, u, 1);
  const std::u16string kept = {0xD83D, 0xDE00, 0xFFFF, 0x00E9, 0xDC00, 0xD800};
  EXPECT_EQ(windowText(edit), kept);
  // Typed through the keyboard too, and erased one unit at a time.
  pressKey(0, false, false, false, 0xD83D);
  pressKey(0, false, false, false, 0xDE03);
  // Removes just the second half of the pair typed above, so a lone 0xD83D remains at the end.
  pressKey(VK_BACK, false, false, false, 8);
  pump();
  EXPECT_EQ(windowText(edit), kept + std::u16string(1, 0xD83D));
  // Draws the text while it ends in half a pair; nothing is compared, the painting only has to get
  // through it.
  repaint();
  // Six units sent directly, then two typed and one erased.
  EXPECT_EQ(changes(), 6 + 3);
}

TEST_F(EditTest, NumberStyleTakesDigitsOnly) {
  HWND number = makeEdit(ES_NUMBER, 60, 103, 100);
  SetFocus(number);
  typeText(u"1a2 3");
  pump();
  EXPECT_EQ(windowText(number), u"123");
  device::setClipboardText(u"4x5");
  // The paste is filtered and not refused: of "4x5" the digits 4 and 5 go in.
  SendMessageW(number, WM_PASTE, 0, 0);
  EXPECT_EQ(windowText(number), u"12345");
}

TEST_F(EditTest, FocusNotificationsAndSetTextNotifies) {
  HWND other = makeEdit(0, 100, 102, 60);
  SetFocus(other);
  SetFocus(edit);
  EXPECT_EQ(countOf(kId, EN_KILLFOCUS), 1);
  EXPECT_EQ(countOf(kId, EN_SETFOCUS), 1);
  // Unlike typing, setting the text from the program puts the caret at the start.
  SetWindowTextW(edit, u"Vehicle");
  EXPECT_EQ(changes(), 1);
  EXPECT_EQ(selection(), std::make_pair(0, 0));
  // The limit is for the user: text set by the program is kept whole.
  SendMessageW(edit, EM_LIMITTEXT, 3, 0);
  SetWindowTextW(edit, u"Comments");
  EXPECT_EQ(windowText(edit), u"Comments");
}

TEST_F(EditTest, SelectionMessages) {
  setText(u"hello", 0, 0);
  SendMessageW(edit, EM_SETSEL, 1, 3);
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELRESULT(1, 3));
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"EY"));
  EXPECT_EQ(windowText(edit), u"hEYlo");
  EXPECT_EQ(selection(), std::make_pair(3, 3));
  SendMessageW(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(selection(), std::make_pair(0, 5));
  // The text has five characters and all of them were selected, so the caret left behind is at 5.
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // deselect, caret stays
  EXPECT_EQ(selection(), std::make_pair(5, 5));
  // An end beyond the text is cut back to its length, here from 99 to 5.
  SendMessageW(edit, EM_SETSEL, 4, 99);
  EXPECT_EQ(selection(), std::make_pair(4, 5));
  SendMessageW(edit, EM_REPLACESEL, FALSE, 0);  // no text: nothing happens
  EXPECT_EQ(windowText(edit), u"hEYlo");
}

TEST_F(EditTest, UpAndDownGoToTheBuddyUpDownControl) {
  // A lambda must capture nothing to serve as a window procedure, so the keys go to a static,
  // which it can use without a capture. A static outlives the test body, hence the clear().
  static std::vector<WPARAM> keys;
  keys.clear();
  WNDCLASSW wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_KEYDOWN) keys.push_back(w);
    return DefWindowProcW(h, m, w, l);
  };
  wc.lpszClassName = u"test-updown";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND upDown = child(u"test-updown", u"", 0, 230, 20, 12, 22, 7);
  pressKey(VK_UP);  // no buddy yet: nothing happens
  pump();
  EXPECT_TRUE(keys.empty());
  // This property is how the edit finds its partner; before it is set, the Up key must go nowhere.
  SetPropW(edit, u"device.updown", upDown);
  pressKey(VK_UP);
  pressKey(VK_DOWN);
  pressKey(VK_LEFT);
  pump();
  // Left is missing because the edit keeps it for moving its own caret.
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_UP, VK_DOWN}));
}

TEST_F(EditTest, LongTextScrollsToKeepTheCaretInTheBox) {
  HWND narrow = makeEdit(ES_AUTOHSCROLL, 60, 104, 140);
  SetFocus(narrow);
  typeText(u"abcdefghijklmnopqrstuvwxyz");
  pump();
  repaint();
  RECT r = controls_test::screenRectOf(narrow);
  // The caret is recognized among the drawn rectangles by its color and its size, 1 by 13 pixels.
  // The first such rectangle decides the answer.
  auto caretIn = [&](int left, int right) {
    for (const auto& f : screen().fills)
      if (f.color == device::style::kText && f.rect.right - f.rect.left == 1 &&
          f.rect.bottom - f.rect.top == 13)
        return f.rect.left >= left && f.rect.left < right;
    return false;
  };
  const auto* text = screen().findText(u"abcdefghijklmnopqrstuvwxyz");
  ASSERT_NE(text, nullptr);
  // The 26 letters take 130 pixels in a box 60 wide, so with the caret at the end the start must
  // lie outside.
  EXPECT_LT(text->x, r.left);  // scrolled: the start is out at the left
  EXPECT_TRUE(caretIn(r.left + 2, r.right - 2));
  pressKey(VK_HOME);
  pump();
  repaint();
  text = screen().findText(u"abcdefghijklmnopqrstuvwxyz");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->x, r.left + kTextLeft);
  // At the start of the text the caret may be at the text's left edge or one pixel before it, as
  // the right bound is exclusive.
  EXPECT_TRUE(caretIn(r.left + 2, r.left + kTextLeft + 1));
  // The text never draws over the border.
  EXPECT_GE(text->clip.left, r.left + 2);
  EXPECT_LE(text->clip.right, r.right - 2);
}

}  // namespace
