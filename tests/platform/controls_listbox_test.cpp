// List boxes: the row rules the racer page relies on, sorting, selection, item height,
// clipping and scrolling.
#include <string>
#include <vector>

#include "platform/controls/scroll_bar.h"
#include "platform/core/style.h"
#include "tests/platform/controls_test_support.h"

using controls_test::countOf;
using controls_test::screenPoint;

namespace {

constexpr int kId = 5003;
// The racer page's lap boxes: 36 x 24 dialog units.
constexpr DWORD kPageStyle = WS_BORDER | LBS_NOSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;

class ListBoxTest : public controls_test::ControlsTest {
 protected:
  HWND makeList(DWORD style, int cx = 54, int cy = 39) {
    return child(u"LISTBOX", u"List1", style, 10, 10, cx, cy, kId);
  }
  std::vector<std::u16string> rows(HWND list) {
    std::vector<std::u16string> out;
    int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      std::u16string text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), u'?');
      std::vector<WCHAR> buffer(text.size() + 1, u'#');
      EXPECT_EQ(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer.data())),
                static_cast<LRESULT>(text.size()));
      EXPECT_EQ(buffer[text.size()], 0);
      out.emplace_back(buffer.data());
    }
    return out;
  }
  void fill(HWND list, int count) {
    for (int i = 0; i < count; ++i) {
      std::u16string text = u"row " + std::u16string(1, static_cast<char16_t>(u'0' + i));
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
};

// Setting row r of a lap box deletes row r and inserts the new text at r.
TEST_F(ListBoxTest, ReplacingARowNeedsTheRowsBeforeIt) {
  struct Step {
    int row;
    std::u16string text;
    LRESULT deleted, inserted;
    std::vector<std::u16string> after;
  };
  const Step steps[] = {
      {1, u"0", LB_ERR, LB_ERR, {}},  // a row 1 needs a row 0
      {0, u"00:00.00", LB_ERR, 0, {u"00:00.00"}},
      {1, u"0", LB_ERR, 1, {u"00:00.00", u"0"}},
      {0, u"01:02.03", 1, 0, {u"01:02.03", u"0"}},
      {1, u"88.5", 1, 1, {u"01:02.03", u"88.5"}},
  };
  HWND list = makeList(kPageStyle);
  SendMessageW(list, LB_SETITEMHEIGHT, 0, 20);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.row);
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, s.row, 0), s.deleted);
    EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, s.row, reinterpret_cast<LPARAM>(s.text.c_str())),
              s.inserted);
    EXPECT_EQ(rows(list), s.after);
  }
}

TEST_F(ListBoxTest, InsertAndDeleteRules) {
  HWND list = makeList(WS_BORDER);
  struct Case {
    const char* name;
    UINT message;
    intptr_t index;
    LRESULT result;
    std::vector<std::u16string> after;
  };
  const Case cases[] = {
      {"append with -1", LB_INSERTSTRING, -1, 2, {u"a", u"b", u"new"}},
      {"insert at the count appends", LB_INSERTSTRING, 3, 3, {u"a", u"b", u"new", u"new"}},
      {"insert above the count fails", LB_INSERTSTRING, 5, LB_ERR, {u"a", u"b", u"new", u"new"}},
      {"insert below -1 fails", LB_INSERTSTRING, -2, LB_ERR, {u"a", u"b", u"new", u"new"}},
      {"insert at 0", LB_INSERTSTRING, 0, 0, {u"new", u"a", u"b", u"new", u"new"}},
      {"delete returns the new count", LB_DELETESTRING, 1, 4, {u"new", u"b", u"new", u"new"}},
      {"delete past the end fails", LB_DELETESTRING, 4, LB_ERR, {u"new", u"b", u"new", u"new"}},
      {"delete -1 fails", LB_DELETESTRING, -1, LB_ERR, {u"new", u"b", u"new", u"new"}},
  };
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"a"));
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"b"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendMessageW(list, c.message, static_cast<WPARAM>(c.index), reinterpret_cast<LPARAM>(u"new")),
              c.result);
    EXPECT_EQ(rows(list), c.after);
  }
  WCHAR buffer[8] = u"keep";
  EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
  EXPECT_EQ(buffer, std::u16string(u"keep"));
  EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, 0), LB_ERR);  // no text
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, SortedBoxPlacesRowsIgnoringCase) {
  HWND sorted = makeList(LBS_SORT);
  HWND plain = child(u"LISTBOX", u"", 0, 100, 10, 60, 60, 9);
  struct Add {
    std::u16string text;
    LRESULT sortedIndex;
  };
  const Add adds[] = {{u"beta", 0}, {u"Alpha", 0}, {u"gamma", 2}, {u"alpha", 1}, {u"BETA", 3}};
  for (const Add& a : adds) {
    EXPECT_EQ(SendMessageW(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(a.text.c_str())), a.sortedIndex)
        << std::string(a.text.begin(), a.text.end());
    SendMessageW(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(a.text.c_str()));
  }
  EXPECT_EQ(rows(sorted), (std::vector<std::u16string>{u"Alpha", u"alpha", u"beta", u"BETA", u"gamma"}));
  EXPECT_EQ(rows(plain), (std::vector<std::u16string>{u"beta", u"Alpha", u"gamma", u"alpha", u"BETA"}));
  // Inserting by index ignores the order.
  EXPECT_EQ(SendMessageW(sorted, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zeta")), 0);
}

TEST_F(ListBoxTest, NoSelectionBoxNeverSelectsOrHighlights) {
  HWND edit = child(u"EDIT", u"", WS_BORDER, 300, 300, 80, 20, 101);
  SetFocus(edit);
  HWND list = makeList(kPageStyle);
  SendMessageW(list, LB_SETITEMHEIGHT, 0, 20);
  fill(list, 2);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  testing_device::clickAt(screenPoint(list, 20, 8));
  pump();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(countOf(kId, LBN_SELCHANGE), 0);
  EXPECT_EQ(GetFocus(), edit);
  repaint();
  EXPECT_FALSE(screen().filledWith(device::style::kHighlight));
  EXPECT_NE(screen().findText(u"row 0"), nullptr);
}

TEST_F(ListBoxTest, UserSelectionNotifiesProgramSelectionDoesNot) {
  HWND list = makeList(WS_BORDER | LBS_NOTIFY, 80, 62);  // three 20-pixel rows inside the border
  SendMessageW(list, LB_SETITEMHEIGHT, 0, 20);
  fill(list, 8);
  testing_device::clickAt(screenPoint(list, 20, 1 + 20 + 5));
  pump();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(countOf(kId, LBN_SELCHANGE), 1);
  EXPECT_EQ(GetFocus(), list);
  testing_device::clickAt(screenPoint(list, 20, 1 + 20 + 5));  // the same row again
  pump();
  EXPECT_EQ(countOf(kId, LBN_SELCHANGE), 1);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 0, 0), 0);
  EXPECT_EQ(countOf(kId, LBN_SELCHANGE), 1);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 99, 0), LB_ERR);  // out of range: nothing selected
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  repaint();
  EXPECT_FALSE(screen().filledWith(device::style::kHighlight));

  // The keyboard selection moves the view with it.
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  for (int i = 0; i < 5; ++i) testing_device::pressKey(VK_DOWN);
  pump();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 5);
  EXPECT_EQ(countOf(kId, LBN_SELCHANGE), 1 + 5);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 3);  // rows 3, 4, 5 shown
  testing_device::pressKey(VK_HOME);
  pump();
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  repaint();
  EXPECT_TRUE(screen().filledWith(device::style::kHighlight));
  EXPECT_EQ(screen().fillsCutByClip(), 0);  // the highlight comes after the text of the row above
  // Deleting rows above the selection keeps the same row selected.
  SendMessageW(list, LB_SETCURSEL, 4, 0);
  SendMessageW(list, LB_DELETESTRING, 1, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
  SendMessageW(list, LB_DELETESTRING, 3, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, ItemHeightIsOneForAllRows) {
  HWND list = makeList(kPageStyle);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), device::fontMetrics(device::fontOf(list)).height);
  EXPECT_EQ(SendMessageW(list, LB_SETITEMHEIGHT, 0, 20), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 20);
  EXPECT_EQ(SendMessageW(list, LB_SETITEMHEIGHT, 5, 18), 0);  // the index is ignored
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 1, 0), 18);
  EXPECT_EQ(SendMessageW(list, LB_SETITEMHEIGHT, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 18);
}

TEST_F(ListBoxTest, RowsAreDrawnClippedToTheBox) {
  HWND list = makeList(kPageStyle);
  SendMessageW(list, LB_SETITEMHEIGHT, 0, 20);
  fill(list, 3);
  repaint();
  RECT box = controls_test::screenRectOf(list);
  const auto* row0 = screen().findText(u"row 0");
  const auto* row1 = screen().findText(u"row 1");
  ASSERT_NE(row0, nullptr);
  ASSERT_NE(row1, nullptr);
  EXPECT_EQ(screen().findText(u"row 2"), nullptr);  // starts below the box
  for (const auto* t : {row0, row1}) {
    EXPECT_GE(t->clip.left, box.left + 1);
    EXPECT_LE(t->clip.right, box.right - 1);
    EXPECT_GE(t->clip.top, box.top + 1);
    EXPECT_LE(t->clip.bottom, box.bottom - 1);
  }
  EXPECT_EQ(row1->clip.top - row0->clip.top, 20);                // rows of the height asked for
  EXPECT_LT(row1->clip.bottom - row1->clip.top, 20);             // row 1 is only partly visible
  EXPECT_TRUE(screen().filledWith(device::style::kDarkShadow));  // the border
}

TEST_F(ListBoxTest, WheelScrollsWhenRowsExceedTheBoxAndPassesOnOtherwise) {
  HWND list = makeList(kPageStyle);
  SendMessageW(list, LB_SETITEMHEIGHT, 0, 20);
  fill(list, 5);
  POINT inside = screenPoint(list, 20, 10);
  controls_test::wheel(inside, -1);  // towards the user: down
  pump();
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1);
  controls_test::wheel(inside, -9);
  pump();
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 4);  // the last row is at the top
  EXPECT_TRUE(controls_test::parentMessages().empty());
  controls_test::wheel(inside, -1);  // cannot scroll further: the parent gets it
  pump();
  ASSERT_EQ(controls_test::parentMessages().size(), 1u);
  EXPECT_EQ(controls_test::parentMessages()[0].message, static_cast<UINT>(WM_MOUSEWHEEL));
  controls_test::wheel(inside, 2);
  pump();
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 2);
  // Deleting rows pulls the view back.
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  fill(list, 1);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ListBoxTest, ScrollBarIsDrawnOnlyWithVScrollAndItsArrowsScroll) {
  HWND plain = makeList(WS_BORDER, 60, 62);
  fill(plain, 10);
  repaint();
  auto barFills = [&](HWND list) {
    RECT box = controls_test::screenRectOf(list);
    int n = 0;
    for (const auto& f : screen().fills)
      if (f.color == device::style::kFace && f.rect.left == box.right - 1 - device::kScrollBarWidth) ++n;
    return n;
  };
  EXPECT_EQ(barFills(plain), 0);
  DestroyWindow(plain);
  HWND scrolled = makeList(WS_BORDER | WS_VSCROLL, 60, 62);
  fill(scrolled, 10);
  repaint();
  EXPECT_GT(barFills(scrolled), 0);
  // The down arrow at the bottom of the bar, then the up arrow at its top.
  testing_device::clickAt(screenPoint(scrolled, 60 - 1 - 5, 62 - 1 - 5));
  pump();
  EXPECT_EQ(SendMessageW(scrolled, LB_GETTOPINDEX, 0, 0), 1);
  testing_device::clickAt(screenPoint(scrolled, 60 - 1 - 5, 3));
  pump();
  EXPECT_EQ(SendMessageW(scrolled, LB_GETTOPINDEX, 0, 0), 0);
  // Row text never runs under the bar.
  repaint();
  const auto* row = screen().findText(u"row 0");
  ASSERT_NE(row, nullptr);
  EXPECT_LE(row->clip.right, controls_test::screenRectOf(scrolled).right - 1 - device::kScrollBarWidth);
}

// The bar's thumb of a long list follows the pointer while it is held: the top row goes with it,
// to the last rows and back, and nothing is selected by the drag.
TEST_F(ListBoxTest, DraggingTheThumbOfALongListMovesTheTopRowWithIt) {
  HWND list = makeList(WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 60, 102);  // five 20-pixel rows inside the border
  SendMessageW(list, LB_SETITEMHEIGHT, 0, 20);
  fill(list, 50);
  // The bar: 16 pixels wide inside the border, 16-pixel arrows, the thumb at the top of the track.
  int barX = 60 - 1 - 8;
  int trackTop = 1 + 16, trackBottom = 102 - 1 - 16;
  int grip = trackTop + 3;
  controls_test::mouse(device::InputKind::MouseDown, screenPoint(list, barX, grip));
  pump();
  EXPECT_EQ(GetCapture(), list);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  struct Step {
    const char* where;
    POINT client;
    int lowest, highest;  // of the top row
  };
  const Step steps[] = {
      {"the bottom of the track", {barX, trackBottom}, 45, 45},
      {"half way", {barX, grip + (trackBottom - trackTop - 8) / 2}, 21, 24},
      {"past the bottom, off the bar", {barX - 40, 300}, 45, 45},
      {"above the bar, off it", {barX + 30, -20}, 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.where);
    controls_test::mouse(device::InputKind::MouseMove, screenPoint(list, step.client.x, step.client.y));
    pump();
    int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    EXPECT_GE(top, step.lowest);
    EXPECT_LE(top, step.highest);
  }
  controls_test::mouse(device::InputKind::MouseMove, screenPoint(list, barX, trackBottom));
  controls_test::mouse(device::InputKind::MouseUp, screenPoint(list, barX, trackBottom));
  pump();
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 45);
  EXPECT_EQ(GetCapture(), nullptr);
  // Released: the pointer no longer moves the rows.
  controls_test::mouse(device::InputKind::MouseMove, screenPoint(list, barX, grip));
  pump();
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 45);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(countOf(kId, LBN_SELCHANGE), 0);
  // The rows shown are the last five, beside the bar.
  repaint();
  EXPECT_NE(screen().findText(u"row " + std::u16string(1, static_cast<char16_t>(u'0' + 49))), nullptr);
  EXPECT_EQ(screen().findText(u"row " + std::u16string(1, static_cast<char16_t>(u'0' + 44))), nullptr);
}

}  // namespace
