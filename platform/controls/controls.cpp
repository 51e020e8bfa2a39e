#include "platform/controls/controls.h"

#include "platform/api.h"

namespace device {

// Weak while the control files are being written: a class whose file is missing is simply absent.
#pragma weak _ZN6device19registerButtonClassEv
#pragma weak _ZN6device19registerStaticClassEv
#pragma weak _ZN6device17registerEditClassEv
#pragma weak _ZN6device20registerListBoxClassEv
#pragma weak _ZN6device21registerComboBoxClassEv
#pragma weak _ZN6device19registerUpDownClassEv
#pragma weak _ZN6device21registerListViewClassEv
#pragma weak _ZN6device23registerCommandBarClassEv
#pragma weak _ZN6device22registerMenuPopupClassEv
#pragma weak _ZN6device20registerToolTipClassEv
#pragma weak _ZN6device27registerPropertySheetClassEv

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
