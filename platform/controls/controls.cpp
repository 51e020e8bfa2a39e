#include "platform/controls/controls.h"

#include "platform/api.h"

namespace device {

// These references are what pulls each control's file out of the platform library: a class used
// only by name from a dialog template would otherwise be missing.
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

void forgetStandardControls() {
  done = false;
}

void registerControlClass(LPCWSTR name, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClassW(&wc);
}

void registerStandardControls() {
  if (done) return;
  done = true;
  for (void (*reg)() :
       {registerButtonClass, registerStaticClass, registerEditClass, registerListBoxClass,
        registerComboBoxClass, registerUpDownClass, registerListViewClass, registerCommandBarClass,
        registerMenuPopupClass, registerToolTipClass, registerPropertySheetClass})
    if (reg) reg();
}

}  // namespace device

void InitCommonControls() {
  device::registerStandardControls();
}
