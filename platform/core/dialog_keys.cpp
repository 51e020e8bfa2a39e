// The dialog manager's keyboard: Tab and Shift+Tab walk the tab stops, Enter presses the focused
// or default button, Escape cancels. Everything else a dialog receives is dispatched as usual.
#include <vector>

#include "platform/core/dialog.h"
#include "platform/core/input.h"
#include "platform/core/window.h"

using namespace device;

namespace {

bool isInside(Window* w, Window* ancestor) {
  for (; w; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

// The direct child of the dialog that holds w (a combo box's edit belongs to its combo box).
Window* controlOf(Window* dialog, Window* w) {
  while (w && w->parent != dialog) w = w->parent;
  return w;
}

}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window* d = windowFromHandle(dialog);
  if (!d) return nullptr;
  std::vector<Window*> stops;
  for (Window* c : d->children)
    if ((c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) stops.push_back(c);
  if (stops.empty()) return nullptr;
  Window* current = controlOf(d, windowFromHandle(control));
  int index = -1;
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i] == current) index = static_cast<int>(i);
  int n = static_cast<int>(stops.size());
  if (index < 0) return (previous ? stops.back() : stops.front())->handle;
  int next = previous ? (index + n - 1) % n : (index + 1) % n;
  return stops[next]->handle;
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  Window* d = windowFromHandle(dialog);
  if (!d || !msg) return FALSE;
  Window* target = windowFromHandle(msg->hwnd);
  if (!target || !isInside(target, d)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
    switch (msg->wParam) {
      case VK_TAB:
        if (wantsAll || (code & DLGC_WANTTAB)) break;
        if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), shiftDown())) {
          SetFocus(next);
          SendMessageW(next, EM_SETSEL, 0, -1);
        }
        return TRUE;
      case VK_RETURN: {
        if (wantsAll) break;
        HWND button = nullptr;
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) button = msg->hwnd;
        if (!button) button = defaultButtonOf(dialog);
        if (button && !IsWindowEnabled(button)) return TRUE;  // a disabled default button stays unpressed
        int id = button ? GetDlgCtrlID(button) : IDOK;
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
      }
      case VK_ESCAPE:
        if (wantsAll) break;
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return TRUE;
      default:
        break;
    }
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}
