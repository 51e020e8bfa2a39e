// Dialogs made from templates: their state, and the dialog manager's default handling.
#pragma once

#include "platform/api.h"
#include "platform/resource_script.h"

namespace device {

struct DialogInfo {
  DLGPROC proc = nullptr;
  LONG_PTR user = 0;
  HFONT font = nullptr;
  int baseX = 6;  // dialog base units of the dialog's font, in pixels
  int baseY = 13;
  bool ended = false;
  INT_PTR result = 0;
  HWND firstTabStop = nullptr;
};

// Creates the dialog's window and controls and runs WM_INITDIALOG. For a child dialog (a property
// sheet page) parent is the container; for a pop-up it is the owner.
HWND createDialogFromTemplate(const DLGTEMPLATE* tmpl, HWND parent, DLGPROC proc, LPARAM param);
DialogInfo* dialogInfo(HWND dialog);
// Dialog units to pixels for a dialog font of this point size.
POINT dialogBaseUnits(int pointSize);
// The control of a dialog that Enter presses: the focused push button, else the default one.
HWND defaultButtonOf(HWND dialog);

}  // namespace device
