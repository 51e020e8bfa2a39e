// An owner window with a command bar built the way the application builds its own: a menu of
// three popups, a separator and three buttons with tooltips, and the help, OK and close
// adornments. The owner records what reaches it.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/commandbar.h"
#include "platform/controls/menupopup_testing.h"
#include "platform/core/window.h"
#include "platform/resource_script.h"
#include "tests/support/device_test.h"

namespace commandbar_test {

using testing_device::mouse;

constexpr WORD kMenuId = 9101;
constexpr WORD kBitmapId = 9101;

struct Heard {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool popupOpen;  // whether a menu popup existed when the message arrived
};

// An inline variable is one object for all translation units that include this header, so records
// would carry over between tests if SetUp didn't clear them.
inline std::vector<Heard> heard;
// Both flags are read when WM_INITMENUPOPUP arrives, so a test sets them before it opens a popup.
inline bool grayAddRacer = false;
inline bool checkHotKeys = false;

// Gives the first match in the order of topLevelWindows(), or null when none exists. A window may
// have no class, hence the check before the name is read.
inline HWND findTopLevel(const char16_t* className) {
  for (device::Window* t : device::topLevelWindows())
    if (t->windowClass && t->windowClass->name == className) return t->handle;
  return nullptr;
}

// Returning 0 for WM_CLOSE keeps it from DefWindowProcW, which would destroy the owner and the bar
// with it.
inline LRESULT ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
    case WM_HELP:
    case WM_CLOSE:
      heard.push_back({msg, wParam, lParam, findTopLevel(u"MenuPopup") != nullptr});
      return 0;
    case WM_INITMENUPOPUP: {
      heard.push_back({msg, wParam, lParam, findTopLevel(u"MenuPopup") != nullptr});
      // As the application does: the whole menu, items addressed by command.
      HMENU menu = CommandBar_GetMenu(device::windowFromHandle(hwnd)->menuKeys, 0);
      // Both outcomes are written at each opening, so an item grayed earlier is enabled again once
      // the flag is false.
      EnableMenuItem(menu, 108, MF_BYCOMMAND | (grayAddRacer ? MF_GRAYED : MF_ENABLED));
      CheckMenuItem(menu, 112, MF_BYCOMMAND | (checkHotKeys ? MF_CHECKED : MF_UNCHECKED));
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// The two entries without text count toward the 6 that kBar states, which puts Save Data at index
// 2 and Close at 5.
const device::MenuEntry kFile[] = {{u"&Add Racer...", 108}, {nullptr, 0}, {u"&Save Data...", 109},
                                   {u"&View Laps...", 114}, {nullptr, 0}, {u"&Close", 111}};
const device::MenuEntry kEdit[] = {{u"&Track Info...", 110}, {u"&Hot Keys", 112}, {u"&Sound", 113}};
const device::MenuEntry kHelp[] = {{u"&About", 301}};
// The last number of each entry is the length of its popup array and must change with it. The
// titles have id 0 because they open a popup instead of sending a command.
const device::MenuEntry kBar[] = {{u"&File", 0, kFile, 6}, {u"&Edit", 0, kEdit, 3}, {u"&Help", 0, kHelp, 1}};
const device::MenuResource kMenus[] = {{kMenuId, kBar, 3}};
// A PNG header is all the headless display reads: a 48 x 17 strip.
const unsigned char kStrip[24] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13,
                                  'I',  'H', 'D', 'R', 0,  0,  0,  48, 0, 0, 0, 17};
// The bitmap and the menu can share the number 9101 because each kind of resource has its own
// table.
const device::ImageResource kImages[] = {{kBitmapId, device::ImageKind::Bitmap, kStrip, sizeof kStrip}};
const device::ResourceTable kTable = {nullptr, 0, kMenus, 1, nullptr, 0, nullptr, 0, kImages, 1};

// Entries of the bar, left to right.
enum Entry {
  // The values index commandBarState(bar)->entries, so they must follow the order in which SetUp
  // adds things: three menu titles (0 to 2), the separator and buttons (3 to 6), then the
  // adornments (7 to 9).
  kFileTitle,
  kEditTitle,
  kHelpTitle,
  kSeparator,
  kStartAll,
  kStopAll,
  kResetAll,
  kHelpButton,
  kOkButton,
  kClose
};

class CommandBarTest : public testing_device::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    heard.clear();
    grayAddRacer = checkHotKeys = false;
    // Registered before the menu and the bitmap are asked for by id below. The table is passed by
    // address and lives at namespace scope, so it outlasts the test.
    device::registerResources(&kTable);
    WNDCLASSW wc{};
    wc.lpfnWndProc = ownerProc;
    wc.lpszClassName = u"BarOwner";
    RegisterClassW(&wc);
    owner = CreateWindowExW(0, u"BarOwner", u"Owner", WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                            nullptr, nullptr, nullptr);
    bar = CommandBar_Create(nullptr, owner, 1);
    CommandBar_InsertMenubar(bar, nullptr, kMenuId, 0);
    TBBUTTON buttons[] = {{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, 0, 0},
                          {0, 400, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
                          {1, 401, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
                          {2, 402, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0}};
    SendMessageW(bar, TB_ADDBUTTONS, 4, reinterpret_cast<LPARAM>(buttons));
    CommandBar_AddBitmap(bar, nullptr, kBitmapId, 3, 0, 0);
    // LPWSTR can't point at a literal, so these are writable arrays. Being static, the strings
    // outlast SetUp, while the tests still use the bar.
    static WCHAR empty[] = u"", start[] = u"Start All", stop[] = u"Stop All", reset[] = u"Reset All";
    LPWSTR tips[] = {empty, start, stop, reset};
    CommandBar_AddToolTips(bar, 4, tips);
    CommandBar_AddAdornments(bar, CMDBAR_HELP | CMDBAR_OK | 8, 0);
    pump();
  }

  // The bar keeps its rectangles relative to its client area. Adding the client origin to all four
  // edges gives the screen coordinates that the mouse input needs.
  RECT entryRect(int entry) {
    RECT r = device::commandBarState(bar)->entries[entry].rect;
    POINT o = device::clientOrigin(device::windowFromHandle(bar));
    return RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
  }
  POINT entryCenter(int entry) {
    RECT r = entryRect(entry);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A command is reduced to its id, the low word of wParam, and other messages to their lParam.
  // The order of arrival is kept.
  std::vector<UINT> messagesHeard(UINT message) {
    std::vector<UINT> out;
    for (const Heard& h : heard)
      if (h.message == message)
        out.push_back(message == WM_COMMAND ? LOWORD(h.wParam) : static_cast<UINT>(h.lParam));
    return out;
  }
  HWND popup() { return findTopLevel(u"MenuPopup"); }
  POINT itemCenter(int item) {
    RECT r{};
    // EXPECT and not ASSERT, because the fatal macros can't be used in a function that returns a
    // value.
    EXPECT_TRUE(device::menuPopupItemRect(popup(), item, &r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  HWND owner = nullptr;
  HWND bar = nullptr;
};

}  // namespace commandbar_test
