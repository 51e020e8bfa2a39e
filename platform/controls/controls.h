// Registration of the device's control classes.
#pragma once

#include "platform/api.h"
#include "platform/core/window.h"

namespace device {

// The state of a control's window, of the control's own kind.
template <class State>
State* controlState(const Window* w) {
  return w ? static_cast<State*>(w->state) : nullptr;
}

// What a control's window procedure adds to the skeleton every control shares.
template <class State>
struct ControlProc {
  // WM_CREATE, once the state is made: WM_CREATE's answer (-1 ends the creation).
  LRESULT (*create)(Window* w, State* s, const CREATESTRUCTW* cs) = nullptr;
  // WM_NCDESTROY, before the state goes: what it holds that is not freed with it.
  void (*destroy)(Window* w, State* s) = nullptr;
  // Every other message of a window that has its state.
  LRESULT (*handle)(Window* w, State* s, UINT msg, WPARAM wParam, LPARAM lParam) = nullptr;
};

// The skeleton: the state is made on WM_CREATE and kept in the window, and deleted on
// WM_NCDESTROY; a message for a window without its state goes to the default handling.
template <class State>
LRESULT runControl(const ControlProc<State>& proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = windowFromHandle(hwnd);
  if (!w) return 0;
  if (msg == WM_CREATE) {
    auto* s = new State{};
    w->state = s;
    return proc.create ? proc.create(w, s, reinterpret_cast<const CREATESTRUCTW*>(lParam)) : 0;
  }
  State* s = controlState<State>(w);
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    if (proc.destroy) proc.destroy(w, s);
    delete s;
    w->state = nullptr;
    return 0;
  }
  return proc.handle(w, s, msg, wParam, lParam);
}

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
