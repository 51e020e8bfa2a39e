// Every control of the device drawn on the real SDL screen: a main window with its command bar,
// and a dialog holding a button of each kind, statics, a picture, an edit, a list box, both combo
// boxes, an up-down with its buddy and a list view, at zoom 1 and 2. The test checks colours that
// only appear when the controls are really drawn, at the same device pixels at both zooms. Where
// Xvfb is installed the screen is a real window on an X server of the test's own, and the window's
// pixels read back from the server must be the screen's, one for one; that picture is written to
// screenshots/controls.png (and controls-zoom2.png) in the build folder for people to look at.
// Without Xvfb the screen is offscreen, and the picture is the screen's own.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/device_state.h"
#include "platform/core/paint_pass.h"
#include "platform/resource_script.h"
#include "tests/platform/sdl_test_helpers.h"
#include "tests/support/x_server.h"

namespace {

// Draws one window and one dialog full of controls from tables built in memory, then reads pixels
// back to prove that the controls were painted. Image files become byte vectors, which the
// resource table points into. The test registers that table, creates the windows, fills the
// controls by message and paints everything in one call before it looks at a pixel. Registered
// resources, windows and the current display live in global device state, so each run resets it
// first and, once the checks are through, takes it down in order.
std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// These vectors must stay above kImages and keep their contents: globals in one file are
// initialised in order, and kImages copies their data pointers and sizes.
std::vector<unsigned char> strip = readFile(KALVORA_SOURCE_DIR "/res/images/bitmap101.png");
std::vector<unsigned char> picture = readFile(KALVORA_SOURCE_DIR "/res/images/icon1023.png");
const device::ImageResource kImages[] = {{101, device::ImageKind::Bitmap, strip.data(), strip.size()},
                                         {102, device::ImageKind::Bitmap, picture.data(), picture.size()}};
const device::MenuEntry kFile[] = {{u"&Open", 1}, {nullptr, 0}, {u"&Close", 2}};
const device::MenuEntry kEdit[] = {{u"&Copy", 3}};
// Entry counts are written by hand and must follow the arrays: 3 for kFile includes its entry
// without text.
const device::MenuEntry kBar[] = {{u"&File", 0, kFile, 3}, {u"&Edit", 0, kEdit, 1}};
const device::MenuResource kMenus[] = {{1, kBar, 2}};
const device::ResourceTable kTable = {nullptr, 0, kMenus, 1, nullptr, 0, nullptr, 0, kImages, 2};

// Positions and sizes are in dialog units, not pixels. Order matters: UDS_AUTOBUDDY takes the
// control created just before, so the up-down must directly follow edit 11, whose right edge (90 +
// 24 = 114) is where it starts. A combo box's height of 60 includes its dropped list, which is why
// the two can sit 18 units apart.
const device::DialogItem kItems[] = {
    {u"BUTTON", u"Buttons", -1, 4, 2, 92, 42, BS_GROUPBOX},
    {u"BUTTON", u"Default", 1, 10, 14, 38, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {u"BUTTON", u"Push", 2, 52, 14, 38, 14, WS_TABSTOP},
    {u"BUTTON", u"Disabled", 3, 10, 28, 38, 12, WS_DISABLED},
    {u"STATIC", u"Left text", -1, 100, 4, 60, 10, SS_LEFT},
    {u"STATIC", u"Centred", -1, 100, 16, 60, 10, SS_CENTER | WS_BORDER},
    {u"STATIC", u"Sunken", -1, 100, 30, 60, 11, SS_CENTER | SS_SUNKEN},
    {u"STATIC", nullptr, -1, 168, 4, 24, 24, SS_BITMAP, 0, 102},
    {u"EDIT", u"Edit text", 10, 4, 48, 80, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
    {u"EDIT", u"3", 11, 90, 48, 24, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
    {u"msctls_updown32", u"", 12, 114, 48, 10, 14,
     UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS},
    {u"LISTBOX", u"", 13, 4, 66, 60, 40, WS_BORDER | LBS_NOINTEGRALHEIGHT | WS_VSCROLL},
    {u"COMBOBOX", u"", 14, 70, 66, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {u"COMBOBOX", u"", 15, 70, 84, 60, 60, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {u"SysListView32", u"", 16, 136, 48, 120, 60, LVS_REPORT | WS_BORDER | WS_TABSTOP},
};
// The size must hold every item: the list view reaches furthest, to 136 + 120 = 256 of 262 across
// and 48 + 60 = 108 of 112 down.
const device::DialogTemplate kDialog = {
    {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, std::size(kItems), 40, 30, 262, 112},
    u"Every control",
    8,
    u"MS Sans Serif",
    kItems};

LRESULT mainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}
BOOL dialogProc(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG;
}

class AllControls : public ::testing::TestWithParam<int> {};

TEST_P(AllControls, DrawnOnTheScreenAndWrittenAsAPicture) {
  const int zoom = GetParam();
  // A missing file gives an empty vector, not an error, so it is caught here.
  ASSERT_FALSE(strip.empty());
  device::resetDeviceState();
  // Declared before the screen, so it is destroyed after it: the window closes while its X server
  // still exists.
  kalvora_e2e::PrivateXServer server;
  std::string home = device::sdltest::tempPath("x-home");
  std::filesystem::create_directories(home);
  // The server is started only if Xvfb is found; a failed start also falls back to the offscreen
  // screen.
  bool onX = kalvora_e2e::onPath("Xvfb") && server.start(1500, 1100, false, home, nullptr);
  std::unique_ptr<device::SdlDisplay> screen;
  if (onX) {
    // Both variables must be set before the display is created, because SDL reads them when its
    // video starts.
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    device::SdlDisplayOptions options;
    options.zoom = zoom;
    // Ownership moves from the base pointer to the derived one. A failed creation passes through
    // as null and stops at the assertion below.
    screen.reset(static_cast<device::SdlDisplay*>(device::createSdlDisplay(options).release()));
  } else {
    screen = device::sdltest::makeDisplay(false, zoom, 640, 480);
  }
  ASSERT_NE(screen, nullptr);
  device::setDisplay(screen.get());
  device::registerResources(&kTable);
  // Registers the up-down and list view classes, which the dialog needs when it creates its items.
  InitCommonControls();
  WNDCLASSW wc{};
  wc.lpfnWndProc = mainProc;
  wc.lpszClassName = u"everything";
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassW(&wc);
  HWND main = CreateWindowExW(0, u"everything", u"", WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                              nullptr, nullptr, nullptr);
  HWND bar = CommandBar_Create(nullptr, main, 1);
  CommandBar_InsertMenubar(bar, nullptr, 1, 0);
  // The first number of each button picks a picture, 0 to 2, from the three that image 101
  // supplies below.
  TBBUTTON buttons[] = {{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, 0, 0},
                        {0, 400, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
                        {1, 401, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
                        {2, 402, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0}};
  SendMessageW(bar, TB_ADDBUTTONS, 4, reinterpret_cast<LPARAM>(buttons));
  CommandBar_AddBitmap(bar, nullptr, 101, 3, 0, 0);
  CommandBar_AddAdornments(bar, CMDBAR_HELP | CMDBAR_OK, 0);

  HWND dialog = CreateDialogIndirectParamW(nullptr, &kDialog.header, main, dialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  for (const char16_t* row : {u"First row", u"Second row", u"Third row", u"Fourth row"})
    SendDlgItemMessageW(dialog, 13, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
  SendDlgItemMessageW(dialog, 13, LB_SETCURSEL, 1, 0);
  for (const char16_t* unit : {u"meters", u"yards", u"kilometers", u"miles"}) {
    SendDlgItemMessageW(dialog, 14, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
    SendDlgItemMessageW(dialog, 15, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
  }
  // Box 14 is unsorted, so index 2 is the third string added, "kilometers". Box 15 has CBS_SORT,
  // where the same index would be "miles".
  SendDlgItemMessageW(dialog, 14, CB_SETCURSEL, 2, 0);
  // "Oval" is not in the list; a CBS_DROPDOWN box has an edit field that can hold it.
  SetDlgItemTextW(dialog, 15, u"Oval");
  // The low word is the upper limit: the range is 1 to 8, and the buddy's "3" lies inside it.
  SendDlgItemMessageW(dialog, 12, UDM_SETRANGE, 0, MAKELPARAM(8, 1));
  HWND list = GetDlgItem(dialog, 16);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  const char16_t* headers[] = {u"Rcr", u"Lap", u"Split", u"Speed"};
  for (int c = 0; c < 4; ++c) {
    LVCOLUMNW column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM,
                     LVCFMT_RIGHT,
                     c < 2 ? 30 : 60,
                     const_cast<LPWSTR>(headers[c]),
                     0,
                     c};
    SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
  const char16_t* rows[][4] = {{u"1", u"1", u"01:30.00", u"16"},
                               {u"1", u"2", u"01:28.52", u"16.2691"},
                               {u"2", u"1", u"01:31.07", u"15.8119"}};
  for (int r = 0; r < 3; ++r) {
    // The row is inserted with its first column's text; the other columns can be set only once the
    // row exists.
    LVITEMW item{LVIF_TEXT, r, 0, 0, 0, const_cast<LPWSTR>(rows[r][0]), 0, 0, 0};
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (int c = 1; c < 4; ++c) {
      LVITEMW text{LVIF_TEXT, r, c, 0, 0, const_cast<LPWSTR>(rows[r][c]), 0, 0, 0};
      SendMessageW(list, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&text));
    }
  }
  SetFocus(GetDlgItem(dialog, 10));
  // Focus and contents must be final by now, since the checks and the picture show what this call
  // paints.
  device::paintInvalidWindows();

  RECT edit;
  GetWindowRect(GetDlgItem(dialog, 10), &edit);
  RECT group;
  // Item 2 is the "Push" button, not the group box, whose id is -1.
  GetWindowRect(GetDlgItem(dialog, 2), &group);
  RECT face;
  GetWindowRect(dialog, &face);
  auto at = [&](int x, int y) { return device::sdltest::blockColour(screen->surface(), zoom, x, y); };
  // An edit is white inside, a button's face and the dialog are grey, the caption is dark blue.
  EXPECT_EQ(at(edit.right - 6, (edit.top + edit.bottom) / 2), RGB(255, 255, 255));
  EXPECT_EQ(at(group.right - 4, group.top + 3), RGB(192, 192, 192));
  EXPECT_EQ(at(face.right - 60, face.top + 4), RGB(0, 0, 128));
  EXPECT_EQ(at(face.right - 3, face.bottom - 3), RGB(192, 192, 192));

  std::filesystem::create_directories("screenshots");
  std::string written =
      zoom == 1 ? "screenshots/controls.png" : "screenshots/controls-zoom" + std::to_string(zoom) + ".png";
  if (onX) {
    kalvora_e2e::Picture shown, drawn;
    std::string error;
    unsigned long window = kalvora_e2e::x11WindowOf(screen->window());
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(kalvora_e2e::captureWindow(server.display, window, shown, &error)) << error;
    // The screen takes a trip through a PNG so that both sides are the same type; the format is
    // lossless, so it adds no differences.
    ASSERT_TRUE(screen->saveScreenshot(device::sdltest::tempPath("drawn.png")));
    ASSERT_TRUE(kalvora_e2e::loadPng(device::sdltest::tempPath("drawn.png"), drawn));
    EXPECT_EQ(kalvora_e2e::differenceOf(shown, drawn).pixels, 0) << "the X server shows another picture";
    // Saved even when the comparison above fails, so the differing picture can be looked at.
    EXPECT_TRUE(kalvora_e2e::savePng(shown, written));
  } else {
    EXPECT_TRUE(screen->saveScreenshot(written));
  }
  // The windows go while the display is still set, and the display pointer is cleared before the
  // screen it points to is destroyed at the end of the test.
  DestroyWindow(main);
  device::resetDeviceState();
  device::setDisplay(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Zooms, AllControls, ::testing::Values(1, 2), device::sdltest::zoomName);

}  // namespace
