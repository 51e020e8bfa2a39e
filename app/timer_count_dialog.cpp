// The timer-count dialog (121): asks at start-up how many racers to show, offering the stored count.
#include "app/shell.h"
#include "res/resource.h"
#include "store/settings.h"

namespace {

BOOL initTimerCount(HWND dialog) {
  SetDlgItemInt(dialog, kTimerCountEdit, static_cast<UINT>(appSettings.timerCount), FALSE);
  SendDlgItemMessageW(dialog, kTimerCountSpin, UDM_SETRANGE, 0, MAKELPARAM(shell.maxRacers, 1));
  // TRUE: the dialog manager focuses the first tab stop, the count edit.
  return TRUE;
}

// Text that is no number reads as 0 and ends as 1; a count above the screen's most racers becomes
// that most.
BOOL confirmTimerCount(HWND dialog) {
  appSettings.timerCount = static_cast<int32_t>(GetDlgItemInt(dialog, kTimerCountEdit, nullptr, FALSE));
  if (appSettings.timerCount > shell.maxRacers) appSettings.timerCount = shell.maxRacers;
  if (appSettings.timerCount < 1) appSettings.timerCount = 1;
  EndDialog(dialog, -1);
  return TRUE;
}

}  // namespace

// Only OK closes the dialog: Cancel, Escape and the close box are left unhandled.
BOOL timerCountDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      return initTimerCount(dialog);
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) return confirmTimerCount(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}

void runTimerCountDialog(HWND owner) {
  runDialogResource(kTimerCountDialog, owner, timerCountDialogProc);
}

INT_PTR runDialogResource(WORD id, HWND owner, DLGPROC proc) {
  HRSRC found = FindResourceW(shell.instance, MAKEINTRESOURCEW(id), RT_DIALOG);
  auto* tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(shell.instance, found)));
  if (!tmpl) return -1;
  return DialogBoxIndirectParamW(shell.instance, tmpl, owner, proc, 0);
}
