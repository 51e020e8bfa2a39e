// The main window's commands and the small services of the shell: menu states, help, the click
// sound, the sheet's title and the About box.
#include "app/lap_viewer.h"
#include "app/race_mends.h"
#include "app/results_window.h"
#include "app/save_commands.h"
#include "app/shell.h"
#include "app/track_info_dialog.h"
#include "res/resource.h"
#include "stopwatch/race_changes.h"
#include "stopwatch/state_machine.h"
#include "store/settings.h"

// Turns a command id into its action and answers whether the id was handled: the window procedure
// ends the message on true and leaves false to DefWindowProcW. The toggles for hot keys and sound
// change only flags in shell and appSettings and don't touch the menu. The check marks and greyed
// items are instead read from those flags by updateMenuStates when a popup is about to open. The
// remaining functions are short calls on the sheet's window or the system.
bool runMainCommand(HWND hwnd, int command) {
  switch (command) {
    case kCmdAddRacer:
      addRacer();
      return true;
    case kCmdSaveData:
      saveLapData(hwnd);
      return true;
    case kCmdViewLaps:
      showLapData(hwnd);
      return true;
    case kCmdResults:
      showResults();
      return true;
    case kCmdSaveReport:
      saveRaceReport(hwnd);
      return true;
    case kCmdClose:
      PostQuitMessage(0);
      return true;
    case kCmdHotKeys:
      shell.hotKeysOn = !shell.hotKeysOn;
      // Reported after the flip, so the last argument is the new state: 1 when the hot keys have
      // just gone on, 0 when off.
      reportRaceChange(RaceEvent::HotKeys, readClock(), 0, shell.hotKeysOn ? 1 : 0);
      return true;
    case kCmdSound:
      appSettings.soundOn = !appSettings.soundOn;
      return true;
    case kCmdAbout:
      showAbout();
      return true;
    case kCmdTrackInfo:
      showTrackInfo(hwnd);
      return true;
    case kCmdStartAll:
      startAll(currentRaceSetup());
      return true;
    case kCmdStopAll:
      stopAll(currentRaceSetup());
      return true;
    case kCmdResetAll:
      resetAll(currentRaceSetup());
      return true;
    case kCmdTakeBackLap:
      takeBackShownRacersLap();
      return true;
    case kCmdUndo:
      undoRaceChange();
      return true;
    // IDOK of the OK adornment goes to default processing.
    default:
      return false;
  }
}

void updateMenuStates(HMENU menu) {
  // Greyed at the limit as well as above it: with maxRacers at 4, a timerCount of 4 already blocks
  // another racer.
  EnableMenuItem(menu, kCmdAddRacer,
                 MF_BYCOMMAND | (appSettings.timerCount >= shell.maxRacers ? MF_GRAYED : MF_ENABLED));
  CheckMenuItem(menu, kCmdHotKeys, MF_BYCOMMAND | (shell.hotKeysOn ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(menu, kCmdSound, MF_BYCOMMAND | (appSettings.soundOn ? MF_CHECKED : MF_UNCHECKED));
  EnableMenuItem(menu, kCmdUndo, MF_BYCOMMAND | (canUndo() ? MF_ENABLED : MF_GRAYED));
}

void startHelpViewer() {
  // The command line must be writable: the call may change it.
  WCHAR commandLine[] = u"kalvora.htc";
  CreateProcessW(u"PegHelp.exe", commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr);
}

void playClickSound() {
  // SND_ASYNC returns at once, so the caller isn't held up while the sound plays.
  if (appSettings.soundOn) PlaySoundW(u"\\windows\\voicbeep.wav", nullptr, SND_FILENAME | SND_ASYNC);
}

void setSheetTitle(LPCWSTR text) {
  SetWindowTextW(shell.sheetWindow, text);
}

void showAbout() {
  MessageBoxW(shell.sheetWindow, u"kalvora version " KALVORA_VERSION, u"About kalvora", MB_ICONINFORMATION);
}
