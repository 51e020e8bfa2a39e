// SysListView32 in report view inside a dialog like the lap data viewer: columns, items, texts
// supplied on request while painting, header clicks, sorting, scrolling by keys, wheel and bar,
// the selection set and found by messages, right presses and keys told to the dialog.
#include <functional>
#include <string>
#include <vector>

#include "platform/resource_script.h"
#include "tests/platform/controls_test_support.h"

using controls_test::screenRectOf;

namespace {

constexpr int kList = 1000;

struct Row {
  std::u16string racer, lap, split, speed;
};
std::vector<Row> rows;  // item data is an index into it
int textRequests = 0;
int highestRequested = -1;
std::vector<int> columnClicks;
bool sortOnClick = false;

// What the dialog heard, in order, besides text requests and column clicks: notification codes,
// and WM_CONTEXTMENU.
struct Heard {
  UINT what;
  int item = -1;  // the row; for LVN_KEYDOWN the key
  int subItem = 0;
  POINT at{};              // NM_CLICK, NM_RCLICK: client point; WM_CONTEXTMENU: screen point
  bool selected = false;   // LVN_ITEMCHANGED: the row's new state
  int selectionThen = -1;  // the selected row when the dialog heard it
};
std::vector<Heard> heard;
std::vector<UINT> codesHeard() {
  std::vector<UINT> codes;
  for (const Heard& h : heard) codes.push_back(h.what);
  return codes;
}
// What the dialog does when it hears a key from the list.
std::function<void(HWND list, UINT vk)> onListKey;

void record(HWND list, Heard h) {
  h.selectionThen =
      static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  heard.push_back(h);
}

void recordNotice(const NMHDR* header) {
  HWND list = header->hwndFrom;
  if (header->code == NM_CLICK || header->code == NM_RCLICK) {
    const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(header);
    record(list, {header->code, nm->iItem, nm->iSubItem, nm->ptAction});
  } else if (header->code == LVN_ITEMCHANGED) {
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(header);
    record(list, {header->code, nm->iItem, 0, {}, (nm->uNewState & LVIS_SELECTED) != 0});
  } else if (header->code == LVN_KEYDOWN) {
    UINT vk = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
    record(list, {header->code, static_cast<int>(vk)});
    if (onListKey) onListKey(list, vk);
  }
}

std::u16string decimal(int v) {
  std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

int compareByColumn(LPARAM a, LPARAM b, LPARAM column) {
  const Row& x = rows[a];
  const Row& y = rows[b];
  switch (column) {
    case 0:
      return _wtol(x.racer.c_str()) - _wtol(y.racer.c_str());
    case 1:
      return _wtol(x.lap.c_str()) - _wtol(y.lap.c_str());
    case 2:
      return lstrcmpiW(x.split.c_str(), y.split.c_str());
    default:
      return 0;
  }
}

BOOL lapDialogProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_CONTEXTMENU) {
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    record(reinterpret_cast<HWND>(wParam), {WM_CONTEXTMENU, -1, 0, at});
    return FALSE;  // left to the dialog manager
  }
  if (msg != WM_NOTIFY) return FALSE;
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  recordNotice(header);
  if (header->code == LVN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
    ++textRequests;
    highestRequested = std::max(highestRequested, info->item.iItem);
    const Row& row = rows[info->item.lParam];
    // Both ways of answering: pointing at our own text, or copying into the list's buffer.
    if (info->item.iSubItem == 1) info->item.pszText = const_cast<LPWSTR>(row.lap.c_str());
    if (info->item.iSubItem == 2) lstrcpynW(info->item.pszText, row.split.c_str(), info->item.cchTextMax);
    if (info->item.iSubItem == 3) info->item.pszText = const_cast<LPWSTR>(row.speed.c_str());
  }
  if (header->code == LVN_COLUMNCLICK) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
    EXPECT_EQ(nm->iItem, -1);
    columnClicks.push_back(nm->iSubItem);
    if (sortOnClick)
      SendMessageW(header->hwndFrom, LVM_SORTITEMS, nm->iSubItem, reinterpret_cast<LPARAM>(compareByColumn));
  }
  return FALSE;
}

const device::DialogItem kItems[] = {
    {WC_LISTVIEWW, u"List1", kList, 10, 20, 137, 92, LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP},
    {u"BUTTON", u"Save Data...", 1001, 94, 3, 50, 14, WS_TABSTOP},
};
const device::DialogTemplate kDialog = {
    {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 2, 0, 0, 157, 122},
    u"Lap Data",
    8,
    u"MS Sans Serif",
    kItems};

struct ColumnInfo {
  const char16_t* header;
  int width;
};
const ColumnInfo kColumns[] = {{u"Rcr", 30}, {u"Lap", 30}, {u"Split", 60}, {u"Speed", 60}};

class ListViewTest : public controls_test::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    rows.clear();
    textRequests = 0;
    highestRequested = -1;
    columnClicks.clear();
    sortOnClick = false;
    heard.clear();
    onListKey = nullptr;
    dialog = CreateDialogIndirectParamW(nullptr, &kDialog.header, parent, lapDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    list = GetDlgItem(dialog, kList);
    ASSERT_NE(list, nullptr);
  }

  void addColumns(bool fullRow = true) {
    if (fullRow) SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    for (int i = 0; i < 4; ++i) {
      LVCOLUMNW c{};
      c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
      c.fmt = LVCFMT_RIGHT;
      c.cx = kColumns[i].width;
      c.pszText = const_cast<LPWSTR>(kColumns[i].header);
      c.iSubItem = i;
      ASSERT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&c)), i);
    }
  }
  // Adds a row as the lap viewer does: the racer as item text, the rest on request.
  int addRow(const Row& row) {
    rows.push_back(row);
    int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.iItem = n;
    item.pszText = const_cast<LPWSTR>(row.racer.c_str());
    item.lParam = static_cast<LPARAM>(rows.size() - 1);
    int index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (int sub = 1; sub <= 3; ++sub) {
      LVITEMW text{};
      text.iSubItem = sub;
      text.pszText = LPSTR_TEXTCALLBACKW;
      SendMessageW(list, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&text));
    }
    return index;
  }
  void addLaps(int count) {
    for (int i = 0; i < count; ++i) addRow({u"1", decimal(i + 1), u"01:30.00", decimal(100 + i)});
  }
  std::u16string text(int item, int subItem) {
    WCHAR buffer[64] = {};
    LVITEMW it{};
    it.iSubItem = subItem;
    it.pszText = buffer;
    it.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&it));
    return buffer;
  }
  LPARAM data(int item) {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return it.lParam;
  }
  int selected() {
    int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      LVITEMW it{};
      it.mask = LVIF_STATE;
      it.iItem = i;
      it.stateMask = LVIS_SELECTED;
      SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
      if (it.state & LVIS_SELECTED) return i;
    }
    return -1;
  }
  int top() { return static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)); }
  int nextItem(int start, UINT flags) {
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
  }
  LRESULT setState(int item, UINT state, UINT mask) {
    LVITEMW it{};
    it.state = state;
    it.stateMask = mask;
    return SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
  }
  // Client geometry of the dialog font: a 2-pixel border, a 19-pixel header, 17-pixel rows.
  POINT cell(int shownRow, int column) {
    int x = 2;
    for (int i = 0; i < column; ++i) x += kColumns[i].width;
    return controls_test::screenPoint(list, x + kColumns[column].width / 2, 2 + 19 + shownRow * 17 + 8);
  }
  POINT headerOf(int column) {
    POINT p = cell(0, column);
    p.y -= 17;
    return p;
  }
  // One painting pass of the whole list, counted from a clean record.
  void paintList() {
    device::paintInvalidWindows();
    screen().clear();
    textRequests = 0;
    highestRequested = -1;
    InvalidateRect(list, nullptr, FALSE);
    device::paintInvalidWindows();
  }

  HWND dialog = nullptr;
  HWND list = nullptr;
};

TEST_F(ListViewTest, ColumnsAreInsertedInOrderAndABadIndexFails) {
  addColumns();
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT;
  c.pszText = const_cast<LPWSTR>(u"Extra");
  EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&c)), -1);
  EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, 9, reinterpret_cast<LPARAM>(&c)), -1);
  EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, 0, 0), -1);
  EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT);
  paintList();
  // The headers are drawn right-aligned in their columns, as the format asks.
  RECT r = screenRectOf(list);
  int left = r.left + 2;
  for (const ColumnInfo& column : kColumns) {
    const auto* drawn = screen().findText(column.header);
    ASSERT_NE(drawn, nullptr);
    int width = device::textWidth(device::fontOf(list), column.header);
    EXPECT_EQ(drawn->x + width, left + column.width - 4);
    left += column.width;
  }
  EXPECT_EQ(screen().findText(u"Extra"), nullptr);
}

TEST_F(ListViewTest, InsertedItemsKeepTheirTextAndDataAndCallbackTextsAreAskedFor) {
  addColumns();
  EXPECT_EQ(addRow({u"1", u"1", u"01:30.00", u"9.94194"}), 0);
  EXPECT_EQ(addRow({u"2", u"1", u"01:31.00", u"9.8"}), 1);
  LVITEMW far{};
  far.mask = LVIF_TEXT | LVIF_PARAM;
  far.iItem = 50;  // past the end: appended
  far.pszText = const_cast<LPWSTR>(u"3");
  rows.push_back({u"3", u"", u"", u""});
  far.lParam = 2;
  EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&far)), 2);
  far.iItem = -1;
  EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&far)), -1);
  EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, 0), -1);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(text(1, 0), u"2");
  EXPECT_EQ(data(1), 1);
  EXPECT_EQ(text(0, 1), u"1");         // answered with the owner's pointer
  EXPECT_EQ(text(0, 2), u"01:30.00");  // answered into the list's buffer
  EXPECT_EQ(text(1, 3), u"9.8");
  EXPECT_EQ(textRequests, 3);
  LVITEMW bad{};
  bad.iSubItem = 1;
  EXPECT_FALSE(SendMessageW(list, LVM_SETITEMTEXTW, 7, reinterpret_cast<LPARAM>(&bad)));
}

TEST_F(ListViewTest, CallbackTextsAreAskedForOnlyForTheShownRowsAndAtEveryPaint) {
  addColumns();
  addLaps(50);
  EXPECT_EQ(textRequests, 0);  // inserting asks for nothing
  paintList();
  // 149 pixels of list: border, header and 7.4 rows of 17 pixels, the last one partly shown.
  EXPECT_EQ(textRequests, 8 * 3);
  EXPECT_EQ(highestRequested, 7);
  EXPECT_NE(screen().findText(u"01:30.00"), nullptr);
  EXPECT_NE(screen().findText(u"107"), nullptr);
  EXPECT_EQ(screen().findText(u"108"), nullptr);
  paintList();
  EXPECT_EQ(textRequests, 8 * 3);  // asked again: never kept from one paint to the next
  SendMessageW(list, LVM_ENSUREVISIBLE, 45, 0);
  paintList();
  EXPECT_EQ(highestRequested, 46);
  EXPECT_NE(screen().findText(u"145"), nullptr);
}

// A text too wide for its right-aligned cell keeps its start and ends in "...", inside the cell.
TEST_F(ListViewTest, ATextTooWideForItsCellIsCutAtItsEnd) {
  addColumns();
  addRow({u"1", u"1", u"01:30.00", u"1.31629e-06"});
  addRow({u"1", u"2", u"01:30.00", u"1.69014e+06"});
  addRow({u"1", u"3", u"01:30.00", u"9.94194"});
  paintList();
  RECT r = screenRectOf(list);
  int speedLeft = r.left + 2 + 30 + 30 + 60 + 4;
  for (const char16_t* cut : {u"1.31629...", u"1.69014..."}) {
    const auto* drawn = screen().findText(cut);
    ASSERT_NE(drawn, nullptr) << "no cut text";
    EXPECT_EQ(drawn->x, speedLeft);
    EXPECT_LE(drawn->x + device::textWidth(device::fontOf(list), cut), speedLeft + 52);
  }
  EXPECT_EQ(screen().findText(u"1.31629e-06"), nullptr);
  EXPECT_NE(screen().findText(u"9.94194"), nullptr);  // what fits is drawn whole
}

TEST_F(ListViewTest, AHeaderClickNotifiesItsColumnIndex) {
  addColumns();
  addLaps(3);
  for (int column : {2, 0, 3, 1}) {
    testing_device::clickAt(headerOf(column));
    pump();
  }
  EXPECT_EQ(columnClicks, (std::vector<int>{2, 0, 3, 1}));
  testing_device::clickAt(controls_test::screenPoint(list, 190, 10));  // the header right of the last column
  pump();
  EXPECT_EQ(columnClicks.size(), 4u);
  // A press that leaves the header before the release is no click.
  controls_test::mouse(device::InputKind::MouseDown, headerOf(1));
  controls_test::mouse(device::InputKind::MouseMove, cell(3, 1));
  controls_test::mouse(device::InputKind::MouseUp, cell(3, 1));
  pump();
  EXPECT_EQ(columnClicks.size(), 4u);
}

TEST_F(ListViewTest, SortingCallsTheComparisonWithTheItemsDataAndKeepsEqualItemsInOrder) {
  addColumns();
  struct RL {
    const char16_t *racer, *lap;
  };
  for (RL r :
       {RL{u"1", u"1"}, RL{u"1", u"2"}, RL{u"1", u"9"}, RL{u"1", u"10"}, RL{u"2", u"1"}, RL{u"2", u"2"}})
    addRow({r.racer, r.lap, u"", u""});
  SendMessageW(list, LVM_ENSUREVISIBLE, 4, 0);
  testing_device::clickAt(cell(4, 2));  // selects the row of racer 2, lap 1 (data 4)
  pump();
  ASSERT_EQ(selected(), 4);
  sortOnClick = true;
  struct Case {
    int column;
    std::vector<LPARAM> order;
  };
  const Case cases[] = {{1, {0, 4, 1, 5, 2, 3}}, {0, {0, 1, 2, 3, 4, 5}}, {1, {0, 4, 1, 5, 2, 3}}};
  for (const Case& c : cases) {
    testing_device::clickAt(headerOf(c.column));
    pump();
    std::vector<LPARAM> order;
    for (int i = 0; i < 6; ++i) order.push_back(data(i));
    EXPECT_EQ(order, c.order) << "column " << c.column;
    // Items keep their data, their own texts and the selection.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(text(i, 0), rows[order[i]].racer);
    EXPECT_EQ(data(selected()), 4);
  }
  EXPECT_FALSE(SendMessageW(list, LVM_SORTITEMS, 0, 0));
}

TEST_F(ListViewTest, DeletingItemsShiftsTheSelectionAndDeleteAllEmptiesTheList) {
  addColumns();
  addLaps(20);
  SendMessageW(list, LVM_ENSUREVISIBLE, 19, 0);
  EXPECT_GT(top(), 0);
  SetFocus(list);
  testing_device::pressKey(VK_END);
  pump();
  ASSERT_EQ(selected(), 19);
  EXPECT_FALSE(SendMessageW(list, LVM_DELETEITEM, 20, 0));
  EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 0, 0));
  EXPECT_EQ(selected(), 18);
  EXPECT_EQ(data(0), 1);
  EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(selected(), -1);
  paintList();
  EXPECT_EQ(textRequests, 0);
  EXPECT_NE(screen().findText(u"Split"), nullptr);  // the headers stay
}

TEST_F(ListViewTest, KeysMoveTheSelectionAndScrollToKeepItInView) {
  addColumns();
  addLaps(100);
  SetFocus(list);
  EXPECT_NE(SendMessageW(list, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, 0);
  struct Step {
    UINT vk;
    int selected;
    int top;
  };
  // Seven whole rows fit beside the scroll bar.
  const Step steps[] = {{VK_DOWN, 0, 0},    {VK_NEXT, 7, 1}, {VK_END, 99, 93}, {VK_UP, 98, 93},
                        {VK_PRIOR, 91, 91}, {VK_HOME, 0, 0}, {VK_UP, 0, 0},    {VK_DOWN, 1, 0}};
  for (const Step& s : steps) {
    testing_device::pressKey(s.vk);
    pump();
    EXPECT_EQ(selected(), s.selected) << s.vk;
    EXPECT_EQ(top(), s.top) << s.vk;
  }
}

TEST_F(ListViewTest, TheWheelScrollsThreeRowsANotchWithinTheList) {
  addColumns();
  addLaps(100);
  POINT p = cell(2, 1);
  struct Step {
    int notches;
    int top;
  };
  const Step steps[] = {{-1, 3}, {-2, 9}, {1, 6}, {5, 0}, {-100, 93}};
  for (const Step& s : steps) {
    controls_test::wheel(p, s.notches);
    pump();
    EXPECT_EQ(top(), s.top) << s.notches;
  }
}

TEST_F(ListViewTest, AClickSelectsTheRowAnywhereOnlyWithFullRowSelection) {
  struct Case {
    bool fullRow;
    int column;
    int expected;
  };
  addColumns(false);
  for (Case c : {Case{true, 3, 2}, Case{true, 0, 2}, Case{false, 3, -1}, Case{false, 0, 2}}) {
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    addLaps(5);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                 c.fullRow ? LVS_EX_FULLROWSELECT : 0);
    testing_device::clickAt(cell(2, c.column));
    pump();
    EXPECT_EQ(selected(), c.expected) << c.fullRow << " column " << c.column;
    EXPECT_EQ(GetFocus(), list);
  }
}

TEST_F(ListViewTest, TheScrollBarsArrowsAndThumbScroll) {
  addColumns();
  addLaps(100);
  RECT r = screenRectOf(list);
  int barX = r.right - 2 - 8;
  testing_device::clickAt(POINT{barX, r.bottom - 2 - 8});  // the down arrow
  pump();
  EXPECT_EQ(top(), 1);
  testing_device::clickAt(POINT{barX, r.top + 2 + 8});  // the up arrow
  pump();
  EXPECT_EQ(top(), 0);
  testing_device::clickAt(POINT{barX, r.bottom - 2 - 24});  // the track below the thumb: a page
  pump();
  EXPECT_EQ(top(), 7);
  // Dragging the thumb to the bottom of the track shows the last rows.
  SendMessageW(list, LVM_ENSUREVISIBLE, 0, 0);
  POINT thumb{barX, r.top + 2 + 16 + 3};
  controls_test::mouse(device::InputKind::MouseDown, thumb);
  controls_test::mouse(device::InputKind::MouseMove, POINT{barX, r.bottom - 2 - 16});
  pump();
  EXPECT_EQ(top(), 93);
  controls_test::mouse(device::InputKind::MouseMove, POINT{barX + 40, r.top + 2 + 16 + 3});  // still held
  controls_test::mouse(device::InputKind::MouseUp, POINT{barX + 40, r.top + 2 + 16 + 3});
  pump();
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(selected(), -1);  // scrolling selects nothing
}

// A list that cannot scroll further passes the wheel on to its parent, like a list box, so the page
// around it can scroll; a list whose rows all fit passes every notch on.
TEST_F(ListViewTest, AWheelTheListCannotUseGoesToItsParent) {
  list = child(WC_LISTVIEWW, u"", LVS_REPORT | WS_BORDER, 300, 10, 205, 149, 77);  // seven rows, as above
  addColumns();
  addLaps(20);
  HWND few = child(WC_LISTVIEWW, u"", LVS_REPORT | WS_BORDER, 300, 200, 205, 149, 78);
  POINT inside = cell(2, 1);
  struct Step {
    HWND target;
    int notches;
    int top;
    size_t passedOn;  // wheel messages the parent has had so far
  };
  const Step steps[] = {{list, -1, 3, 0}, {list, -10, 13, 0}, {list, -1, 13, 1},
                        {list, 1, 10, 1}, {few, -1, 0, 2},    {few, 1, 0, 3}};
  for (const Step& step : steps) {
    POINT at = step.target == list ? inside : controls_test::screenPoint(few, 50, 40);
    controls_test::wheel(at, step.notches);
    pump();
    EXPECT_EQ(SendMessageW(step.target, LVM_GETTOPINDEX, 0, 0), step.top) << step.notches;
    EXPECT_EQ(controls_test::parentMessages().size(), step.passedOn) << step.notches;
  }
  for (const MSG& m : controls_test::parentMessages()) EXPECT_EQ(m.message, static_cast<UINT>(WM_MOUSEWHEEL));
}

TEST_F(ListViewTest, GetNextItemFindsTheSelectedRowOrTheRowAfterStart) {
  addColumns();
  addLaps(5);
  EXPECT_EQ(nextItem(-1, LVNI_SELECTED), -1) << "nothing selected yet";
  testing_device::clickAt(cell(3, 1));
  pump();
  struct Case {
    int start;
    UINT flags;
    int found;
  };
  const Case cases[] = {{-1, LVNI_SELECTED, 3}, {-1, LVNI_FOCUSED, 3}, {2, LVNI_SELECTED, 3},
                        {3, LVNI_SELECTED, -1}, {-1, LVNI_ALL, 0},     {1, LVNI_ALL, 2},
                        {4, LVNI_ALL, -1},      {9, LVNI_ALL, -1}};
  for (const Case& c : cases) EXPECT_EQ(nextItem(c.start, c.flags), c.found) << c.start << " " << c.flags;
}

struct Change {
  int item;
  bool selected;
  bool operator==(const Change&) const = default;
};

TEST_F(ListViewTest, SetItemStateSelectsOneRowAndClearingDeselectsIt) {
  addColumns();
  addLaps(5);
  struct Step {
    int item;
    UINT state, mask;
    LRESULT result;
    int selected;
    std::vector<Change> changes;  // LVN_ITEMCHANGED, in order
  };
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  const Step steps[] = {
      {2, LVIS_SELECTED, LVIS_SELECTED, TRUE, 2, {{2, true}}},
      {4, both, both, TRUE, 4, {{2, false}, {4, true}}},
      {2, 0, LVIS_SELECTED, TRUE, 4, {}},  // a row that is not selected stays so
      {4, 0, LVIS_FOCUSED, TRUE, -1, {{4, false}}},
      {1, LVIS_FOCUSED, LVIS_FOCUSED, TRUE, 1, {{1, true}}},
      {-1, 0, both, TRUE, -1, {{1, false}}},              // every row
      {-1, LVIS_SELECTED, LVIS_SELECTED, FALSE, -1, {}},  // one row at the most
      {7, LVIS_SELECTED, LVIS_SELECTED, FALSE, -1, {}},
  };
  for (const Step& step : steps) {
    heard.clear();
    EXPECT_EQ(setState(step.item, step.state, step.mask), step.result) << step.item;
    EXPECT_EQ(selected(), step.selected) << step.item;
    std::vector<Change> changes;
    for (const Heard& h : heard)
      if (h.what == LVN_ITEMCHANGED) changes.push_back({h.item, h.selected});
    EXPECT_EQ(changes, step.changes) << step.item;
  }
}

// The right button selects the row it presses, as the left does, then the dialog hears NM_RCLICK
// and, at the release, WM_CONTEXTMENU for the list at the pointer.
TEST_F(ListViewTest, ARightClickSelectsTheRowThenAsksForTheContextMenu) {
  addColumns();
  addLaps(4);
  struct Case {
    const char* where;
    POINT at;
    int selected;
    std::vector<UINT> heard;
    int subItem;
  };
  const UINT changed = LVN_ITEMCHANGED, menu = WM_CONTEXTMENU;
  const Case cases[] = {
      {"a row", cell(2, 3), 2, {changed, NM_RCLICK, menu}, 3},
      {"another row", cell(1, 0), 1, {changed, changed, NM_RCLICK, menu}, 0},
      {"the same row", cell(1, 2), 1, {NM_RCLICK, menu}, 2},
      {"a header", headerOf(2), 1, {menu}, 0},
      {"below the rows", cell(6, 1), -1, {changed, NM_RCLICK, menu}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    heard.clear();
    controls_test::rightClickAt(c.at);
    pump();
    EXPECT_EQ(selected(), c.selected);
    EXPECT_EQ(GetFocus(), list);
    ASSERT_EQ(codesHeard(), c.heard);
    for (const Heard& h : heard) {
      if (h.what == NM_RCLICK) {
        POINT client = c.at;
        ScreenToClient(list, &client);
        EXPECT_EQ(h.item, c.selected);
        EXPECT_EQ(h.subItem, c.subItem);
        EXPECT_TRUE(h.at.x == client.x && h.at.y == client.y);
        EXPECT_EQ(h.selectionThen, c.selected) << "selected before the dialog hears of the press";
      }
      if (h.what == WM_CONTEXTMENU) {
        EXPECT_TRUE(h.at.x == c.at.x && h.at.y == c.at.y);
      }
    }
  }
}

TEST_F(ListViewTest, TheDialogHearsEveryKeyBeforeTheListMoves) {
  addColumns();
  addLaps(10);
  SetFocus(list);
  const UINT keys[] = {VK_DOWN, VK_DELETE, 'A', VK_END, VK_APPS};
  for (UINT vk : keys) testing_device::pressKey(vk);
  pump();
  std::vector<int> keysHeard, selectionThen;
  for (const Heard& h : heard)
    if (h.what == LVN_KEYDOWN) {
      keysHeard.push_back(h.item);
      selectionThen.push_back(h.selectionThen);
    }
  EXPECT_EQ(keysHeard, (std::vector<int>{VK_DOWN, VK_DELETE, 'A', VK_END, VK_APPS}));
  EXPECT_EQ(selectionThen, (std::vector<int>{-1, 0, 0, 0, 9}));
  EXPECT_EQ(selected(), 9);
  // The menu key goes on to ask for the context menu, without a point.
  ASSERT_EQ(codesHeard().back(), static_cast<UINT>(WM_CONTEXTMENU));
  EXPECT_EQ(heard.back().at.x, -1);
  EXPECT_EQ(heard.back().at.y, -1);
}

// As the lap viewer may: Delete removes the selected row, and a key may close the list.
TEST_F(ListViewTest, TheDialogMayDeleteTheRowOrTheListAtAKey) {
  addColumns();
  addLaps(5);
  onListKey = [](HWND l, UINT vk) {
    if (vk == VK_DELETE)
      SendMessageW(l, LVM_DELETEITEM, SendMessageW(l, LVM_GETNEXTITEM, -1, LVNI_SELECTED), 0);
    if (vk == VK_HOME) DestroyWindow(l);
  };
  testing_device::clickAt(cell(2, 1));
  testing_device::pressKey(VK_DELETE);
  testing_device::pressKey(VK_DOWN);
  pump();
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 4);
  EXPECT_EQ(data(2), 3);
  EXPECT_EQ(selected(), 0) << "Down from no selection";
  testing_device::pressKey(VK_HOME);
  pump();
  EXPECT_FALSE(IsWindow(list));
}

TEST_F(ListViewTest, TheSelectedRowStaysSelectedThroughASortAndCanBeBroughtIntoView) {
  addColumns();
  addLaps(40);
  ASSERT_TRUE(setState(0, LVIS_SELECTED, LVIS_SELECTED));  // lap 1, speed 100
  PFNLVCOMPARE lapsDown = [](LPARAM a, LPARAM b, LPARAM) { return compareByColumn(b, a, 1); };
  ASSERT_TRUE(SendMessageW(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(lapsDown)));
  int row = nextItem(-1, LVNI_SELECTED);
  EXPECT_EQ(data(row), 0);
  paintList();
  EXPECT_EQ(screen().findText(u"100"), nullptr) << "the last row is out of view";
  EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, row, 0));
  paintList();
  EXPECT_NE(screen().findText(u"100"), nullptr);
}

}  // namespace

namespace {

// A shown row's rectangle is where the list draws it and where a click finds it; a row scrolled
// out of view, or one there is not, has none.
TEST_F(ListViewTest, TheRectangleOfAShownRowIsWhereAClickFindsIt) {
  addColumns();
  addLaps(40);
  for (int row : {0, 3, 39}) {
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    const BOOL shown =
        static_cast<BOOL>(SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r)));
    if (row >= top() + 7) {
      EXPECT_FALSE(shown) << row;
      continue;
    }
    ASSERT_TRUE(shown) << row;
    EXPECT_EQ(r.top, 2 + 19 + row * 17);
    EXPECT_EQ(r.bottom - r.top, 17);
    POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &middle);
    testing_device::clickAt(middle);
    pump();
    EXPECT_EQ(selected(), row);
  }
  RECT none{};
  EXPECT_FALSE(SendMessageW(list, LVM_GETITEMRECT, 40, reinterpret_cast<LPARAM>(&none)));
  EXPECT_FALSE(SendMessageW(list, LVM_GETITEMRECT, 0, 0));
}

}  // namespace
