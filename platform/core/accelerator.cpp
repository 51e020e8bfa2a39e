// Accelerator tables: a matching key becomes WM_COMMAND to the window given, and never types.
#include "platform/core/input.h"
#include "platform/core/resources.h"

using namespace device;

int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg) {
  // Most messages are no keys (a running race's timers): they are passed on before any look-up.
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return 0;
  const AcceleratorResource* t = acceleratorTable(table);
  if (!t || !IsWindow(hwnd)) return 0;
  // An open menu owns the keyboard (its letters choose its items), as a modal menu would.
  if (menuOwnsKeyboard()) return 0;
  bool shift = shiftDown(), ctrl = ctrlDown(), alt = msg->message == WM_SYSKEYDOWN && altDown();
  for (int i = 0; i < t->count; ++i) {
    const ACCEL& a = t->entries[i];
    if (!(a.fVirt & FVIRTKEY) || a.key != msg->wParam) continue;
    if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
        ((a.fVirt & FALT) != 0) != alt)
      continue;
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
