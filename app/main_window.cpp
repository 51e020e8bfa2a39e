// The main window: its class, its creation with the layout chosen from the screen, its command bar,
// and its window procedure with the start-up chain.
#include "app/race_mends.h"
#include "app/results_window.h"
#include "app/shell.h"
#include "res/resource.h"
#include "stopwatch/racer.h"
#include "stopwatch/state_machine.h"
#include "store/settings.h"

namespace {

const WCHAR kMainClass[] = u"kalvora";
const WCHAR kMainTitle[] = u"Kalvora";

// The command bar keeps the tooltip texts it is given, so they live as long as the process.
WCHAR kNoTip[] = u"";
WCHAR kStartAllTip[] = u"Start All";
WCHAR kStopAllTip[] = u"Stop All";
WCHAR kResetAllTip[] = u"Reset All";
LPWSTR kToolTips[] = {kNoTip, kStartAllTip, kStopAllTip, kResetAllTip};

// Adornments of the command bar: help, OK and close.
constexpr DWORD kAdornments = CMDBAR_HELP | CMDBAR_OK | 8;

void buildSheet(HWND hwnd) {
  shell.sheetWindow = createRacerSheet(hwnd);
  if (!shell.sheetWindow) MessageBoxW(nullptr, u"Main not created!", nullptr, MB_OK);
  if (appSettings.track.name[0]) setSheetTitle(appSettings.track.name);
}

}  // namespace

bool registerMainClass(HINSTANCE instance) {
  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = mainWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kClassIcon));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kMainClass;
  return RegisterClassW(&wc) != 0 && registerResultsClass(instance);
}

void chooseLayout(int clientWidth, int clientHeight) {
  if (clientWidth >= 300) {
    shell.pageTemplateId = kLandscapePageDialog;
    shell.maxRacers = 8;
    shell.timerFontPoints = 30;
    shell.timerFontWeight = FW_NORMAL;
  } else {
    shell.pageTemplateId = kPortraitPageDialog;
    shell.maxRacers = 4;
    shell.timerFontPoints = 20;
    shell.timerFontWeight = FW_BOLD;
  }
  shell.wideScreen = clientWidth > 620 && clientHeight > 450;
}

bool createMainWindow(HINSTANCE instance, int showCommand) {
  HWND hwnd = CreateWindowExW(0, kMainClass, kMainTitle, WS_CLIPCHILDREN, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                              nullptr, nullptr, instance, nullptr);
  if (!hwnd) return false;
  shell.mainWindow = hwnd;
  RECT client{};
  GetClientRect(hwnd, &client);
  chooseLayout(client.right - client.left, client.bottom - client.top);
  createCommandBar(instance);
  PostMessageW(hwnd, WM_APP_STARTUP, 0, 0);
  ShowWindow(hwnd, showCommand);
  UpdateWindow(hwnd);
  return true;
}

void createCommandBar(HINSTANCE instance) {
  HWND bar = CommandBar_Create(instance, shell.mainWindow, 1);
  shell.commandBar = bar;
  CommandBar_InsertMenubar(bar, instance, kMainMenu, 0);
  TBBUTTON buttons[] = {
      {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, 0, 0},
      {0, kCmdStartAll, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
      {1, kCmdStopAll, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
      {2, kCmdResetAll, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
  };
  SendMessageW(bar, TB_ADDBUTTONS, 4, reinterpret_cast<LPARAM>(buttons));
  CommandBar_AddBitmap(bar, instance, kCommandBarBitmap, 3, 0, 0);
  CommandBar_AddToolTips(bar, 4, kToolTips);
  CommandBar_AddAdornments(bar, kAdornments, 0);
}

LRESULT mainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return 0;
    case WM_DESTROY:
      endMendNote();
      PostQuitMessage(0);
      return 0;
    case WM_HELP:
      startHelpViewer();
      return 0;
    case WM_COMMAND:
      if (runMainCommand(hwnd, LOWORD(wParam))) return 0;
      break;
    case WM_TIMER:
      if (wParam == kMendNoteTimer)
        endMendNote();
      else
        racerTimerTick(wParam);
      break;
    case WM_INITMENUPOPUP:
      // wParam is the popup about to open; its items are addressed by command.
      updateMenuStates(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_APP_STARTUP:
      tellSettingsTrouble(hwnd);  // before the timer-count question
      tellJournalTrouble(hwnd);
      PostMessageW(hwnd, WM_APP_ASK_TIMERS, 0, 0);
      return 0;
    case WM_APP_ASK_TIMERS:
      // A race taken back from the journal brings its own number of racers.
      switch (offerRaceRestore(hwnd)) {
        case RestoreAnswer::Unanswered:
          return 0;  // the program is ending
        case RestoreAnswer::StartAfresh:
          runTimerCountDialog(hwnd);
          break;
        case RestoreAnswer::Restore:
          break;
      }
      PostMessageW(hwnd, WM_APP_BUILD_SHEET, 0, 0);
      return 0;
    case WM_APP_BUILD_SHEET:
      buildSheet(hwnd);
      showRestoredRace();
      return 0;
    case WM_APP_JOURNAL_TROUBLE:
      tellJournalTrouble(hwnd);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}
