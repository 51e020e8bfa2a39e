// Default handling of the messages an application leaves alone.
#include <algorithm>

#include "platform/core/input.h"
#include "platform/core/paint.h"
#include "platform/core/window.h"

using namespace device;

namespace {

void forwardToParent(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (w->parent) sendMessage(w->parent, msg, wParam, lParam);
}

// Alt + letter and F10 go to the window that takes the menu keys of the window's top-level window,
// or of its owner.
bool offerMenuKeys(Window* w, UINT msg, WPARAM wParam) {
  for (Window* t = topLevelOf(w); t; t = t->owner) {
    Window* bar = windowFromHandle(t->menuKeys);
    if (!bar) continue;
    if (wParam == VK_F10) return sendMessage(bar, kMsgMenuActivate, 0, 0) != 0;
    if (msg == WM_SYSKEYDOWN && wParam != VK_MENU) return sendMessage(bar, kMsgMenuMnemonic, wParam, 0) != 0;
  }
  return false;
}

// The menu key, or Shift+F10, asks the focused window for its context menu.
bool asksForContextMenu(UINT msg, WPARAM wParam) {
  return (msg == WM_KEYDOWN && wParam == VK_APPS) ||
         (msg == WM_SYSKEYDOWN && wParam == VK_F10 && shiftDown());
}

}  // namespace

namespace device {
// The desktop window shows the main window's icon: its big one, else its class icon, else its
// small one.
void showDesktopIcon(Window* w) {
  if (w->handle != mainWindow()) return;
  HICON icon = w->bigIcon                                 ? w->bigIcon
               : (w->windowClass && w->windowClass->icon) ? w->windowClass->icon
                                                          : w->smallIcon;
  if (DisplayImage* image = resolveImage(icon)) display().setWindowIcon(image);
}
}  // namespace device

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = windowFromHandle(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) sendMessage(w, WM_CLOSE, 0, 0);
      return 0;
    case WM_SETTEXT: {
      auto text = reinterpret_cast<LPCWSTR>(lParam);
      w->text = (text && !IS_INTRESOURCE(text)) ? std::u16string(text) : std::u16string();
      invalidate(w);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      int max = static_cast<int>(wParam);
      if (!buffer || max <= 0) return 0;
      int n = std::min(static_cast<int>(w->text.size()), max - 1);
      std::copy(w->text.begin(), w->text.begin() + n, buffer);
      buffer[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) invalidate(w);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
      HICON old = wParam == ICON_SMALL ? w->smallIcon : w->bigIcon;
      (wParam == ICON_SMALL ? w->smallIcon : w->bigIcon) = reinterpret_cast<HICON>(lParam);
      showDesktopIcon(w);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      COLORREF color;
      if (w->windowClass && brushColor(w->windowClass->background, &color)) {
        RECT c = clientRect(w);
        fillRect(dc, c, color);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_MOUSEWHEEL:
    case WM_HELP:
    case WM_CONTEXTMENU:  // a control's context menu is its dialog's or its window's to show
      forwardToParent(w, msg, wParam, lParam);
      return 0;
    case WM_RBUTTONUP: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(hwnd, &p);
      sendMessage(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                  MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      return 0;
    }
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN:
      // From the keyboard the menu has no point: -1 says "at the selection".
      if (asksForContextMenu(msg, wParam))
        sendMessage(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
      else if (msg == WM_SYSKEYDOWN || wParam == VK_F10)
        offerMenuKeys(w, msg, wParam);
      return 0;
    default:
      return 0;
  }
}
