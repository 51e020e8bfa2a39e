// Registration of the device's control classes.
#pragma once

#include "platform/api.h"

namespace device {

// Registers every control class that is not registered yet (InitCommonControls; the device's
// start; after a device reset, the test device). Classes the platform itself creates register
// again on use.
void registerStandardControls();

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
