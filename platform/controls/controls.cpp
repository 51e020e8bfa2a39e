#include "platform/controls/controls.h"

#include "platform/api.h"

namespace device {

void registerControlClass(LPCWSTR name, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClassW(&wc);
}

// Calling each control's registration is also what pulls its file out of the controls library: a
// class used only by name from a dialog template would otherwise be missing. A class that is
// registered already is left as it is (RegisterClassW refuses a second one).
void registerStandardControls() {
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
