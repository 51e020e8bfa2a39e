#include "platform/controls/controls.h"

#include "platform/api.h"

namespace device {

// Weak while the control files are being written: a class whose file is missing is simply absent.
// The written ones are strong references, which also pull their files out of the static library
// (a weak reference alone never does).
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

namespace {
bool done = false;
}

void forgetStandardControls() { done = false; }

void registerStandardControls() {
  if (done) return;
  done = true;
  for (void (*reg)() : {registerButtonClass, registerStaticClass, registerEditClass, registerListBoxClass,
                        registerComboBoxClass, registerUpDownClass, registerListViewClass, registerCommandBarClass,
                        registerMenuPopupClass, registerToolTipClass, registerPropertySheetClass})
    if (reg) reg();
}

}  // namespace device

void InitCommonControls() { device::registerStandardControls(); }
