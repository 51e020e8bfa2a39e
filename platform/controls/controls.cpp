#include "platform/controls/controls.h"

#include "platform/api.h"

namespace device {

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

// Calling each control's registration is also what pulls its file out of the platform library: a
// class used only by name from a dialog template would otherwise be missing.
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
