// The property sheet: premature pages made inside PropertySheetW after the callbacks, pages
// added and selected later, tabs, hidden pages keeping their state, the dialog messages, and a
// size that always holds the pages.
#include <string>
#include <vector>

#include "platform/controls/propsheet.h"
#include "platform/core/window.h"
#include "platform/device.h"
#include "platform/resource_script.h"
#include "tests/support/device_test.h"

using testing_device::click;
using testing_device::clickAt;
using testing_device::DeviceTest;
using testing_device::typeText;
using testing_device::windowText;

namespace {

// The templates ask for WS_CAPTION although a page in a sheet must not show one; the sheet has to
// take it off, as a later test checks.
constexpr DWORD kPageStyle = WS_CHILD | WS_VISIBLE | WS_CAPTION | DS_SETFONT | 8;
// Order matters: the START button comes before the edit, so it is the page's first tab stop and
// Tab goes from 1004 to 101. The focus checks rest on this.
const device::DialogItem kPageItems[] = {
    {u"BUTTON", u"START", 1004, 12, 27, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {u"EDIT", u"", 101, 47, 52, 86, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
};
// The two shapes of the racer page: landscape 302 x 109 and portrait 157 x 154 dialog units.
const device::DialogTemplate kLandscape = {
    {kPageStyle, 0, 2, 0, 0, 302, 109}, u"Racer", 8, u"MS Sans Serif", kPageItems};
const device::DialogTemplate kPortrait = {
    {kPageStyle, 0, 2, 0, 0, 157, 154}, u"Racer", 8, u"MS Sans Serif", kPageItems};
// Page templates are found by these numbers: 9120 is the landscape shape, 9220 the portrait one.
const device::DialogResource kDialogs[] = {{9120, &kLandscape}, {9220, &kPortrait}};
const device::ResourceTable kTable = {kDialogs, 2, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};

// The callbacks are plain functions without a fixture to write to, so their records are kept here.
// The order of the entries in calls is itself checked, since it shows when each page was made
// relative to the sheet's callbacks.
std::vector<std::string> calls;
std::vector<HWND> pageWindows;
// Pointers as the pages received them, not copies, so that a test can see whether the description
// behind them is still readable after the call and whose memory it is.
std::vector<const PROPSHEETPAGEW*> pageDescriptions;
DWORD styleAfterInit = 0;  // what the INITIALIZED callback sets as the sheet's style; 0 leaves it

// Records each page at the moment its window is made. WM_INITDIALOG brings the page's description
// in lParam, and the number stored there becomes the log entry, for example "init 10". Returning
// TRUE leaves the first focus to the dialog manager.
BOOL pageProc(HWND page, UINT msg, WPARAM, LPARAM lParam) {
  if (msg != WM_INITDIALOG) return FALSE;
  auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
  calls.push_back("init " + std::to_string(psp->lParam));
  pageWindows.push_back(page);
  pageDescriptions.push_back(psp);
  return TRUE;
}

// Called twice for a sheet: first with the template, before there is a window, so the handle is
// expected to be null, and then with the finished window. A wrong handle gives a different log
// entry, which makes the order check fail.
int sheetCallback(HWND sheet, UINT msg, LPARAM lParam) {
  if (msg == PSCB_PRECREATE) {
    calls.push_back(sheet ? "precreate with a window" : "precreate");
    // As the application does: a few dialog units, far less than the pages.
    auto* t = reinterpret_cast<DLGTEMPLATE*>(lParam);
    // Integer division makes these 276 / 24 = 11 and 88 / 104 = 0 dialog units, so the template
    // asks for a sheet of no height. The sheet must still grow to hold its pages.
    t->cx = 276 / (4 * 6);
    t->cy = 88 / (8 * 13);
  }
  if (msg == PSCB_INITIALIZED) {
    calls.push_back(IsWindow(sheet) ? "initialized" : "initialized without a window");
    if (styleAfterInit) {
      SetWindowLongW(sheet, GWL_EXSTYLE, GetWindowLongW(sheet, GWL_EXSTYLE) | WS_EX_NODRAG);
      // The style is replaced as a whole, whereas the extended style above only gains a bit.
      // WS_POPUP alone thus removes the caption, and the sheet must lay itself out for the larger
      // client area.
      SetWindowLongW(sheet, GWL_STYLE, styleAfterInit);
    }
  }
  return 0;
}

class PropertySheetTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // Has to come before any page is made, because makePage names its template by number and gets
    // null for a number that isn't found.
    device::registerResources(&kTable);
    calls.clear();
    pageWindows.clear();
    pageDescriptions.clear();
    styleAfterInit = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"SheetOwner";
    RegisterClassW(&wc);
    owner = CreateWindowExW(0, u"SheetOwner", u"", WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                            nullptr, nullptr, nullptr);
  }

  // Makes a page handle from a description that dies when this function returns, so the handle
  // can't depend on it. The title pointer is passed on, and the callers give string literals,
  // which outlive the sheet.
  static HPROPSHEETPAGE makePage(LPARAM param, DWORD flags, WORD templateId = 9120,
                                 const char16_t* title = nullptr) {
    PROPSHEETPAGEW psp{};
    psp.dwSize = 40;
    psp.dwFlags = flags;
    psp.pszTemplate = MAKEINTRESOURCEW(templateId);
    psp.pszTitle = title;
    psp.pfnDlgProc = pageProc;
    psp.lParam = param;
    return CreatePropertySheetPageW(&psp);
  }

  // A modeless sheet of count premature pages "Racer 1", "Racer 2", ... with parameters 10, 11, ...
  HWND makeSheet(int count, WORD templateId = 9120) {
    // Four titles and four handles in pages set the limit: count may be 1 to 4. The parameter 10 +
    // i links each page to its entry in calls.
    static const char16_t* titles[] = {u"Racer 1", u"Racer 2", u"Racer 3", u"Racer 4"};
    for (int i = 0; i < count; ++i)
      pages[i] = makePage(10 + i, PSP_PREMATURE | PSP_USETITLE, templateId, titles[i]);
    PROPSHEETHEADERW h{};
    h.dwSize = 40;
    h.dwFlags = PSH_MODELESS | PSH_USECALLBACK | PSH_NOAPPLYNOW;
    h.hwndParent = owner;
    h.pszCaption = u"Kalvora";
    h.nPages = count;
    h.phpage = pages;
    h.pfnCallback = sheetCallback;
    // For a modeless sheet the result is the window handle in an integer, hence the cast. By then
    // the premature pages have already been made.
    return reinterpret_cast<HWND>(PropertySheetW(&h));
  }

  static HWND current(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }
  // The tab's rectangle is in the sheet's client coordinates while a click needs screen
  // coordinates, so the middle is converted first. A failed ASSERT leaves just this helper; the
  // calling test goes on.
  static void clickTab(HWND sheet, int index) {
    RECT tab{};
    ASSERT_TRUE(device::propertySheetTabRect(sheet, index, &tab));
    POINT p{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
    ClientToScreen(sheet, &p);
    clickAt(p);
  }

  HWND owner = nullptr;
  HPROPSHEETPAGE pages[4]{};
};

TEST_F(PropertySheetTest, PrematurePagesAreMadeInsideTheCallAfterBothCallbacks) {
  HWND sheet = makeSheet(3);
  ASSERT_TRUE(IsWindow(sheet));
  EXPECT_EQ(calls, (std::vector<std::string>{"precreate", "initialized", "init 10", "init 11", "init 12"}));
  ASSERT_EQ(pageWindows.size(), 3u);
  // All three pages exist, in the order of their handles, but only the start page may be visible.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GetParent(pageWindows[i]), sheet);
    EXPECT_EQ(IsWindowVisible(pageWindows[i]) != 0, i == 0) << i;
    // The page's description is the sheet's stored copy: its parameter and title stay readable.
    EXPECT_EQ(pageDescriptions[i]->lParam, 10 + i);
    // The digit comes from the index: for i = 2 it is '1' + 2, so the title must read "Racer 3".
    EXPECT_EQ(std::u16string(pageDescriptions[i]->pszTitle), u"Racer " + std::u16string(1, u'1' + i));
  }
  EXPECT_EQ(current(sheet), pageWindows[0]);
  EXPECT_EQ(GetWindow(sheet, GW_OWNER), owner);
  EXPECT_EQ(windowText(sheet), u"Kalvora");
  EXPECT_TRUE(IsWindowVisible(sheet));
  // The start page's first tab stop has the focus.
  EXPECT_EQ(GetFocus(), GetDlgItem(pageWindows[0], 1004));
}

TEST_F(PropertySheetTest, PagesAreChildrenWithoutCaptionUnderTheTabs) {
  HWND sheet = makeSheet(2);
  HWND page = pageWindows.at(0);
  // WS_CAPTION is made of two bits, the border and the dialog frame. Comparing with zero demands
  // that neither is left.
  EXPECT_EQ(GetWindowLongW(page, GWL_STYLE) & WS_CAPTION, 0);
  EXPECT_NE(GetWindowLongW(page, GWL_STYLE) & WS_CHILD, 0);
  RECT client{}, window{};
  GetClientRect(page, &client);
  GetWindowRect(page, &window);
  // With base units of 6 by 13 pixels, 302 * 6 / 4 is 453 and 109 * 13 / 8 is 177.125, cut to 177.
  // The window's width below equals the client's, so the page has no side borders.
  EXPECT_EQ(client.right, 453);   // 302 dialog units
  EXPECT_EQ(client.bottom, 177);  // 109 dialog units
  EXPECT_EQ(window.right - window.left, 453);
  RECT tab{};
  ASSERT_TRUE(device::propertySheetTabRect(sheet, 0, &tab));
  POINT top{0, 0};
  ClientToScreen(sheet, &top);
  // Both tops are compared in screen coordinates. A page may overlap the bottom row of its tab by
  // one pixel but no more.
  EXPECT_GE(window.top - top.y, tab.bottom - 1);
}

struct FitCase {
  const char* name;
  SIZE screen;
  WORD templateId;
  DWORD style;  // set by the INITIALIZED callback; 0 keeps the caption
};

// Reuses the property sheet fixture and runs the same test body once for each screen, template and
// style listed in the suite below.
class SheetFitTest : public PropertySheetTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(SheetFitTest, TheSheetHoldsItsPagesWhateverThePrecreateCallbackWrote) {
  const FitCase& c = GetParam();
  // The screen size and the style must be set before makeSheet, since the sheet is created,
  // restyled by the callback and laid out within that one call.
  useScreen(c.screen);
  styleAfterInit = c.style;
  HWND sheet = makeSheet(4, c.templateId);
  ASSERT_TRUE(IsWindow(sheet));
  RECT sheetRect{};
  GetWindowRect(sheet, &sheetRect);
  // The portrait case is tight: 157 dialog units are about 235 pixels on a screen 240 wide, which
  // leaves some 5 pixels for the sheet's edges.
  EXPECT_LE(sheetRect.right - sheetRect.left, c.screen.cx) << c.name;
  POINT origin{0, 0};
  ClientToScreen(sheet, &origin);
  RECT size{};
  GetClientRect(sheet, &size);
  // GetClientRect starts at zero, so its right and bottom are a width and a height. Adding the
  // origin gives the client area on the screen, where the pages' rectangles are measured too.
  RECT client{origin.x, origin.y, origin.x + size.right, origin.y + size.bottom};
  // Hidden pages are checked along with the visible one: each must already have its place before
  // its tab is chosen.
  for (HWND page : pageWindows) {
    RECT r{};
    GetWindowRect(page, &r);
    EXPECT_GE(r.left, client.left) << c.name;
    EXPECT_GE(r.top, client.top) << c.name;
    EXPECT_LE(r.right, client.right) << c.name;
    EXPECT_LE(r.bottom, client.bottom) << c.name;
  }
  for (int i = 0; i < 4; ++i) {
    RECT tab{};
    ASSERT_TRUE(device::propertySheetTabRect(sheet, i, &tab));
    // Tab rectangles are relative to the client area, so they are compared with its width and not
    // with the screen rectangle.
    EXPECT_LE(tab.right, size.right) << c.name << " tab " << i;
  }
  // WS_VISIBLE is left out because showing the sheet adds it. The other bits must be just what the
  // callback wrote; with style 0 the callback wrote nothing, so there is nothing to compare.
  if (c.style) {
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(sheet, GWL_STYLE)) & ~WS_VISIBLE, c.style);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SheetFitTest,
                         ::testing::Values(FitCase{"landscape with caption", {640, 480}, 9120, 0},
                                           FitCase{"landscape without caption", {640, 480}, 9120, WS_POPUP},
                                           FitCase{"portrait without caption", {240, 320}, 9220, WS_POPUP},
                                           FitCase{"portrait with caption", {240, 320}, 9220, 0}));

TEST_F(PropertySheetTest, AnAddedPageIsMadeWhenSelected) {
  HWND sheet = makeSheet(3);
  // Removes the entries from building the sheet, so what follows in calls comes from the added
  // page.
  calls.clear();
  HPROPSHEETPAGE fourth = makePage(13, PSP_USETITLE, 9120, u"Racer 4");
  ASSERT_TRUE(SendMessageW(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(fourth)));
  EXPECT_TRUE(calls.empty()) << "not made before it is shown";
  RECT tab{};
  EXPECT_TRUE(device::propertySheetTabRect(sheet, 3, &tab));
  // A page handle belongs to one place in one sheet, so the second attempt must be refused.
  EXPECT_FALSE(SendMessageW(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(fourth)))
      << "already in the sheet";
  // Selection by index: wParam counts from zero, so 3 is the added page. Its window is made at
  // this moment and the former page is hidden.
  ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 3, 0));
  EXPECT_EQ(calls, std::vector<std::string>{"init 13"});
  ASSERT_EQ(pageWindows.size(), 4u);
  EXPECT_EQ(current(sheet), pageWindows[3]);
  EXPECT_TRUE(IsWindowVisible(pageWindows[3]));
  EXPECT_FALSE(IsWindowVisible(pageWindows[0]));
  // Selecting it again makes nothing new; selecting by handle works too.
  SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
  // The index given here is 0, the page already shown, while the handle names the fourth. The
  // fourth must come up, so a handle takes precedence over the index.
  SendMessageW(sheet, PSM_SETCURSEL, 0, reinterpret_cast<LPARAM>(fourth));
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(current(sheet), pageWindows[3]);
  // The sheet has four pages, so index 7 is out of range and must be refused.
  EXPECT_FALSE(SendMessageW(sheet, PSM_SETCURSEL, 7, 0));
}

TEST_F(PropertySheetTest, AnAddedPrematurePageIsMadeAtOnce) {
  HWND sheet = makeSheet(1);
  calls.clear();
  // Premature applies to pages added later as well: the window is made during the message, but the
  // page stays hidden because nothing has selected it.
  SendMessageW(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(makePage(21, PSP_PREMATURE)));
  EXPECT_EQ(calls, std::vector<std::string>{"init 21"});
  EXPECT_FALSE(IsWindowVisible(pageWindows.back()));
}

TEST_F(PropertySheetTest, ClickingATabShowsItsPageAndHiddenPagesKeepTheirText) {
  HWND sheet = makeSheet(3);
  pump();
  // The click also puts the focus inside the sheet, which the focus check after the tab change
  // depends on.
  click(GetDlgItem(pageWindows[0], 101));
  typeText(u"ann");
  pump();
  // Input is queued, so the pump after each click has to run before the result can be checked.
  clickTab(sheet, 2);
  pump();
  EXPECT_EQ(current(sheet), pageWindows[2]);
  EXPECT_TRUE(IsWindowVisible(pageWindows[2]));
  EXPECT_FALSE(IsWindowVisible(pageWindows[0]));
  // The focus was inside the sheet, so it moves to the new page's first tab stop.
  EXPECT_EQ(GetFocus(), GetDlgItem(pageWindows[2], 1004));
  clickTab(sheet, 0);
  pump();
  EXPECT_EQ(current(sheet), pageWindows[0]);
  // Leaving a page only hides its window. Had it been destroyed and made again, the edit would be
  // back to the template's empty text.
  EXPECT_EQ(windowText(GetDlgItem(pageWindows[0], 101)), u"ann");
}

TEST_F(PropertySheetTest, IsDialogMessageTakesThePagesAndTheSheetsMessagesOnly) {
  HWND sheet = makeSheet(2);
  HWND start = GetDlgItem(pageWindows[0], 1004), edit = GetDlgItem(pageWindows[0], 101);
  // The Tab in the first case needs a known starting point: START has the focus, and the edit is
  // the next stop.
  SetFocus(start);
  struct Case {
    const char* name;
    HWND target;
    UINT message;
    WPARAM wParam;
    BOOL handled;
  } cases[] = {{"Tab on a page control", start, WM_KEYDOWN, VK_TAB, TRUE},
               {"a page itself", pageWindows[0], WM_NULL, 0, TRUE},
               {"the sheet itself", sheet, WM_NULL, 0, TRUE},
               {"a hidden page's control", GetDlgItem(pageWindows[1], 101), WM_NULL, 0, TRUE},
               {"the owner", owner, WM_KEYDOWN, VK_TAB, FALSE},
               {"no window", nullptr, WM_TIMER, 1, FALSE}};
  // Ownership by window decides: even WM_NULL is taken for the sheet, its pages and their
  // controls. The owner's Tab and a thread timer without a window must be refused, because the
  // message loop would not dispatch a message reported as handled.
  for (const Case& c : cases) {
    MSG msg{};
    msg.hwnd = c.target;
    msg.message = c.message;
    msg.wParam = c.wParam;
    EXPECT_EQ(SendMessageW(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg)), c.handled)
        << c.name;
  }
  // The Tab went through the page's dialog manager to its next tab stop.
  EXPECT_EQ(GetFocus(), edit);
  // No message at all is refused too.
  EXPECT_FALSE(SendMessageW(sheet, PSM_ISDIALOGMESSAGE, 0, 0));
}

TEST_F(PropertySheetTest, CtrlTabWalksThePages) {
  HWND sheet = makeSheet(3);
  MSG msg{};
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_TAB;
  // Ctrl is held as far as the input state knows: the last input event had it.
  device::InputEvent hold;
  hold.kind = device::InputKind::MouseMove;
  hold.ctrl = true;
  // No real key is held here. The event carries the Ctrl flag, and the pump must take it in before
  // the Tab messages are sent, or they would count as plain Tabs.
  screen().inject(hold);
  pump();
  // The walk starts on page 0, so three steps give 1, 2 and then, past the last page, 0 again.
  for (int expected : {1, 2, 0}) {
    // Each change of page moves the focus, so the target has to be asked for anew; the control
    // used before is on a page now hidden.
    msg.hwnd = GetFocus();
    ASSERT_NE(msg.hwnd, nullptr);
    EXPECT_TRUE(SendMessageW(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg)));
    EXPECT_EQ(current(sheet), pageWindows[expected]);
  }
}

TEST_F(PropertySheetTest, PagesFromDescriptionsTemplatesInMemoryAndCaptionsFromTheTemplate) {
  PROPSHEETPAGEW psp[2]{};
  for (int i = 0; i < 2; ++i) {
    // PSP_DLGINDIRECT takes the template from memory through pResource, so no registered number is
    // involved. Without PSP_USETITLE the tab's title falls back to the template's own caption,
    // "Racer".
    psp[i].dwFlags = PSP_PREMATURE | PSP_DLGINDIRECT;
    psp[i].pResource = &kPortrait.header;
    psp[i].pfnDlgProc = pageProc;
    psp[i].lParam = 30 + i;
  }
  PROPSHEETHEADERW h{};
  // PSH_PROPSHEETPAGE makes the header's ppsp an array of descriptions instead of handles. No
  // callback is requested, so calls holds only the two init entries.
  h.dwFlags = PSH_MODELESS | PSH_PROPSHEETPAGE;
  h.hwndParent = owner;
  h.nPages = 2;
  // The start page decides what is shown, not what is made first: the pages are still created as
  // 30, then 31, and page 1 becomes current.
  h.nStartPage = 1;
  h.ppsp = psp;
  HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&h));
  ASSERT_TRUE(IsWindow(sheet));
  EXPECT_EQ(calls, (std::vector<std::string>{"init 30", "init 31"}));
  EXPECT_EQ(std::u16string(pageDescriptions[0]->pszTitle), u"Racer");
  EXPECT_NE(pageDescriptions[0], &psp[0]) << "the sheet keeps its own copy";
  EXPECT_EQ(current(sheet), pageWindows[1]);
}

TEST_F(PropertySheetTest, RefusedRequests) {
  EXPECT_EQ(makePage(1, 0, 4444), nullptr) << "no such dialog";
  HPROPSHEETPAGE unused = makePage(1, 0);
  ASSERT_NE(unused, nullptr);
  // A page that no sheet has taken can be destroyed by its maker, once. The second call gets a
  // handle that is no longer known and must return FALSE.
  EXPECT_TRUE(DestroyPropertySheetPage(unused));
  EXPECT_FALSE(DestroyPropertySheetPage(unused));
  PROPSHEETHEADERW modal{};
  modal.nPages = 0;
  EXPECT_EQ(PropertySheetW(&modal), -1) << "modal sheets are not offered";
  EXPECT_EQ(PropertySheetW(nullptr), -1);
  makeSheet(1);
  // Once given to a sheet, the page is the sheet's to destroy, so the caller's handle no longer
  // has that right.
  EXPECT_FALSE(DestroyPropertySheetPage(pages[0])) << "it belongs to its sheet";
}

}  // namespace
