// The process: start-up in its fixed order, the message loop with the hot keys, and the exit steps.
#include <cstring>

#include "app/racer_view.h"
#include "app/shell.h"
#include "journal/race_journal.h"
#include "journal/race_restore.h"
#include "res/resource.h"
#include "stopwatch/race_shell.h"
#include "stopwatch/racer.h"
#include "store/settings.h"

ShellState shell;

namespace {

void loadStartSettings() {
  std::memset(&appSettings, 0, sizeof appSettings);
  appSettings.timerCount = 1;
  loadSettings(appSettings, racerTexts());
}

// A write the journal's device could not take: the main window shows what the device says.
void journalTroubleSeen() {
  PostMessageW(shell.mainWindow, WM_APP_JOURNAL_TROUBLE, 0, 0);
}

void runMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) == 1) {
    if (preTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Frees the lap lists of the shown racers and writes the settings; the count is bounded by the
// records there are, whatever the registry held. When they were not kept the user is told, but a
// close by a signal never waits for anyone: the device has said it on the error output already.
void runExitSteps() {
  closeRaceJournal();
  for (int i = 0; i < appSettings.timerCount && i < kMaxRacers; ++i) freeLapList(racers[i]);
  saveSettings(appSettings, racerTexts());
  if (DeviceClosedBySignal()) return;
  tellSettingsTrouble(nullptr);
  tellJournalTrouble(nullptr);
}

}  // namespace

void connectRaceShell() {
  raceShell.timerOwner = shell.mainWindow;
  raceShell.playClick = playClickSound;
  raceShell.showItem = showRacerItem;
  raceShell.showRacer = showRacer;
  raceShell.raceChanged = journalRaceChange;
}

// Ctrl+Z first, then the hot keys, then the sheet's keyboard handling (Tab, Enter, ...). Before the
// sheet exists the send reaches no window and reports 0.
bool preTranslateMessage(MSG* msg) {
  if (shell.editKeys && TranslateAcceleratorW(shell.mainWindow, shell.editKeys, msg)) return true;
  if (translateHotKey(shell.accelerators, msg)) return true;
  return SendMessageW(shell.sheetWindow, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}

void tellSettingsTrouble(HWND owner) {
  WCHAR text[1024];
  while (DeviceTakeRegistryNotice(text, 1024))
    MessageBoxW(owner, text, u"Settings", MB_OK | MB_ICONEXCLAMATION);
}

void tellJournalTrouble(HWND owner) {
  WCHAR text[1024];
  while (DeviceTakeJournalNotice(text, 1024))
    MessageBoxW(owner, text, u"Race journal", MB_OK | MB_ICONEXCLAMATION);
}

int translateHotKey(HACCEL table, MSG* msg) {
  if (!shell.hotKeysOn) return 0;
  for (int i = 0; i < appSettings.timerCount && i < kMaxRacers; ++i) {
    HWND page = racers[i].page;
    if (!page) return 0;
    if (TranslateAcceleratorW(page, table, msg)) return 1;
  }
  return TranslateAcceleratorW(shell.mainWindow, table, msg) ? 1 : 0;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR, int showCommand) {
  initRacers();
  InitCommonControls();
  shell.instance = instance;
  if (!previous && !registerMainClass(instance)) return 0;
  // Nothing has been loaded yet, so a failure here saves nothing.
  if (!createMainWindow(instance, showCommand)) return 0;
  connectRaceShell();
  loadStartSettings();
  prepareClock();
  openRaceJournal(journalTroubleSeen);
  HICON smallIcon = LoadIconW(instance, MAKEINTRESOURCEW(kSmallIcon));
  SendMessageW(shell.mainWindow, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  shell.accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(kHotKeyTable));
  shell.editKeys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(kEditKeyTable));
  runMessageLoop();
  runExitSteps();
  return 1;
}
