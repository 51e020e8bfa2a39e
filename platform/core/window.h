// The window tree: what the core and the controls know of a window.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/api.h"

namespace device {

struct WindowClass {
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HICON icon = nullptr;
  HBRUSH background = nullptr;
};

struct DialogInfo;  // platform/core/dialog.cpp

struct Window {
  HWND handle = nullptr;
  const WindowClass* windowClass = nullptr;
  WNDPROC proc = nullptr;
  Window* parent = nullptr;       // set for WS_CHILD windows
  Window* owner = nullptr;        // set for top-level windows created with a parent
  std::vector<Window*> children;  // bottom of the z-order first
  size_t lastItemFound = 0;       // where GetDlgItem found a child last: asked again and again
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  RECT rect{};  // relative to the parent's client area, or to the screen for top-level windows
  std::u16string text;
  HFONT font = nullptr;
  HICON smallIcon = nullptr;
  HICON bigIcon = nullptr;
  LONG_PTR userData = 0;
  void* state = nullptr;  // a control's own state; the control frees it on WM_NCDESTROY
  DialogInfo* dialog = nullptr;
  // The window that takes a top-level window's menu keys (Alt + letter, F10): its menu bar, which
  // answers kMsgMenuMnemonic and kMsgMenuActivate.
  HWND menuKeys = nullptr;
  std::vector<std::pair<std::u16string, HANDLE>> properties;  // SetPropW
  bool destroying = false;
  // Its painting covers every pixel of its rectangle, so what lies beneath it needs no painting
  // there (the running time changes under nothing but itself).
  bool paintsWholeRect = false;
};

// Private messages of the platform's own windows (never sent to application windows).
constexpr UINT kMsgMenuMnemonic = WM_USER + 0x7A00;  // wParam: the letter; to a command bar
constexpr UINT kMsgMenuActivate = WM_USER + 0x7A01;  // F10 or a lone Alt; to a command bar

// Live windows only: a handle whose window is gone gives nullptr.
Window* windowFromHandle(HWND hwnd);
Window* createWindowObject();
void eraseWindowObject(Window* window);
// Top-level windows, bottom of the z-order first.
std::vector<Window*>& topLevelWindows();
const WindowClass* findWindowClass(std::u16string_view name);
void clearWindowClasses();

inline int width(const RECT& r) {
  return r.right - r.left;
}
inline int height(const RECT& r) {
  return r.bottom - r.top;
}
bool intersect(RECT& out, const RECT& a, const RECT& b);
bool isEmpty(const RECT& r);
bool contains(const RECT& r, POINT p);
// Whether all of inner lies in outer.
inline bool covers(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Non-client area: a caption bar for WS_CAPTION, a frame for WS_CAPTION, WS_DLGFRAME and WS_BORDER
// on top-level windows. Child controls draw their own borders inside their client area.
constexpr int kCaptionHeight = 18;
int frameWidth(const Window* w);
int captionHeight(const Window* w);
// The caption bar and its close box (WS_SYSMENU), in screen coordinates; both painting and the
// mouse's clicks take them from here.
RECT captionRect(const Window* w);
RECT closeBoxRect(const Window* w);
// The window's rectangle in screen coordinates.
RECT screenRect(const Window* w);
// The client area's top-left corner in screen coordinates and its size.
POINT clientOrigin(const Window* w);
RECT clientRect(const Window* w);  // origin 0,0
// Visible means this window and all its parents have WS_VISIBLE.
bool isVisibleTree(const Window* w);
bool isEnabledTree(const Window* w);
Window* topLevelOf(Window* w);

LRESULT sendMessage(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);
// Sends WM_COMMAND (id, code) from a control to its parent.
void notifyParent(Window* control, WORD code);

// Gives the desktop window the main window's icon.
void showDesktopIcon(Window* w);

// Painting: marks a window (or a rectangle of its client area) for repainting.
void invalidate(Window* w);
void invalidateClient(Window* w, const RECT& clientArea);
void invalidateScreen(const RECT& screenArea);

}  // namespace device
