#include "tests/app/sheet_fixture.h"

#include <cstring>
#include <map>

#include "platform/system/clock.h"
#include "platform/core/paint.h"
#include "platform/display/display.h"

namespace sheet_testing {
namespace {

std::map<UINT_PTR, int>& tickCounts() {
  static std::map<UINT_PTR, int> counts;
  return counts;
}

LRESULT testMainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) ++tickCounts()[wParam];
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

constexpr WCHAR kTestMainClass[] = u"kalvora sheet test";

}  // namespace

device::DisplayFont* RecordingDisplay::openFont(const device::FontRequest& request) {
  device::DisplayFont* font = HeadlessDisplay::openFont(request);
  requests_[font] = request;
  return font;
}

void RecordingDisplay::drawText(device::DisplayFont*, std::u16string_view text, int x, int top, COLORREF) {
  drawn_.push_back(DrawnText{std::u16string(text), POINT{x, top}});
}

device::FontRequest RecordingDisplay::requestOf(HFONT font) {
  auto it = requests_.find(device::resolveFont(font));
  return it == requests_.end() ? device::FontRequest{} : it->second;
}

void SheetTest::SetUp() {
  DeviceTest::SetUp();
  std::memset(&appSettings, 0, sizeof appSettings);
  appSettings.timerCount = 1;
  std::memset(&shell, 0, sizeof shell);
  std::memset(racers, 0, sizeof racers);
  initRacers();
  clearTicks();
}

void SheetTest::useScreen(SIZE size) {
  screen_ = std::make_unique<RecordingDisplay>(size);
  device::setDisplay(screen_.get());
}

void SheetTest::makeMainWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = testMainProc;
  wc.lpszClassName = kTestMainClass;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassW(&wc);
  shell.mainWindow = CreateWindowExW(0, kTestMainClass, u"Kalvora", WS_CLIPCHILDREN, CW_USEDEFAULT, 0,
                                     CW_USEDEFAULT, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(shell.mainWindow, nullptr);
  RECT client{};
  GetClientRect(shell.mainWindow, &client);
  chooseLayout(client.right - client.left, client.bottom - client.top);
  shell.commandBar = CommandBar_Create(nullptr, shell.mainWindow, 1);
  ASSERT_NE(shell.commandBar, nullptr);
  ShowWindow(shell.mainWindow, SW_SHOW);
}

HWND SheetTest::buildSheet(int timerCount, SIZE screenSize) {
  useScreen(screenSize);
  makeMainWindow();
  appSettings.timerCount = timerCount;
  HWND sheet = createRacerSheet(shell.mainWindow);
  shell.sheetWindow = sheet;  // as the main window stores the result
  return sheet;
}

void SheetTest::pumpSheet() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (shell.sheetWindow &&
        SendMessageW(shell.sheetWindow, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg)))
      continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void SheetTest::runFor(int64_t micros) {
  display().at(device::clockMicros() + micros, [] { PostQuitMessage(0); });
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) == 1) {
    if (shell.sheetWindow &&
        SendMessageW(shell.sheetWindow, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg)))
      continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

int SheetTest::ticks(UINT_PTR id) {
  auto it = tickCounts().find(id);
  return it == tickCounts().end() ? 0 : it->second;
}

void SheetTest::clearTicks() {
  tickCounts().clear();
}

std::u16string dlgText(HWND dialog, int id) {
  WCHAR buffer[1024] = {};
  GetDlgItemTextW(dialog, id, buffer, 1024);
  return buffer;
}

}  // namespace sheet_testing
