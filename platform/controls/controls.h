// Registration of the device's control classes.
#pragma once

#include "platform/api.h"

namespace device {

// Registers every control class once; CreateWindowExW calls it before its first class lookup.
void registerStandardControls();
// After the window classes were cleared (between tests), the next lookup registers them again.
void forgetStandardControls();

// Registers a control's window class by name with its window procedure.
void registerControlClass(LPCWSTR name, WNDPROC proc);

// One per control file; each registers its window class.
void registerButtonClass();
void registerStaticClass();
void registerEditClass();
void registerListBoxClass();
void registerComboBoxClass();
void registerUpDownClass();
void registerListViewClass();
void registerCommandBarClass();
void registerMenuPopupClass();
void registerToolTipClass();
void registerPropertySheetClass();

}  // namespace device
