// Registration of the device's control classes.
#pragma once

namespace device {

// Registers every control class once; CreateWindowExW calls it before its first class lookup.
void registerStandardControls();
// After the window classes were cleared (between tests), the next lookup registers them again.
void forgetStandardControls();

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
