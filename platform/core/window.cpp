// Window classes, window objects, the tree and its geometry.
#include "platform/core/window.h"

#include <algorithm>
#include <memory>

#include "platform/core/handle_table.h"
#include "platform/core/input.h"
#include "platform/core/timer.h"
#include "platform/display/display.h"

namespace device {
namespace {

// Held by unique_ptr so that a class keeps its address when the vector grows: each window stores a
// plain pointer to its class.
std::vector<std::unique_ptr<WindowClass>>& classes() {
  static std::vector<std::unique_ptr<WindowClass>> all;
  return all;
}

// Handles are numbers that are never reused, so a stale handle can never reach a new window.
HandleTable<Window, HWND>& liveWindows() {
  static HandleTable<Window, HWND> all(0x10000);
  return all;
}

// Folds only the letters a to z: "Edit" equals "EDIT", but accented letters must match exactly.
bool sameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

std::u16string_view viewOf(LPCWSTR text) {
  if (!text || IS_INTRESOURCE(text)) return {};
  return std::u16string_view(text);
}

void removeFrom(std::vector<Window*>& list, Window* w) {
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

}  // namespace

// Keep the handle rather than the pointer across a sent message: the receiver may destroy the
// window, and a new lookup then shows that it is gone.
Window* windowFromHandle(HWND hwnd) {
  return liveWindows().find(hwnd);
}

// The new object knows its handle but is in no list yet; the caller has to link it to a parent or
// to the top-level windows.
Window* createWindowObject() {
  auto [handle, window] = liveWindows().create();
  window->handle = handle;
  return window;
}

// The pointer must not be used after this. destroyTree first takes the window out of the lists and
// clears the owner pointers to it.
void eraseWindowObject(Window* window) {
  liveWindows().erase(window->handle);
}

// Ordered from bottom to top: the last entry is the topmost window. The children of a window are
// kept in the same order.
std::vector<Window*>& topLevelWindows() {
  static std::vector<Window*> all;
  return all;
}

const WindowClass* findWindowClass(std::u16string_view name) {
  for (auto& c : classes())
    if (sameName(c->name, name)) return c.get();
  return nullptr;
}

// Windows point at their class without owning it, so they must be gone, or no longer use it,
// before this runs.
void clearWindowClasses() {
  classes().clear();
}

// Rectangles that merely touch do not intersect: {0, 0, 10, 10} and {10, 0, 20, 10} give left =
// right = 10, so out becomes all zero. out may be a or b itself, since each field depends only on
// the same field of the two.
bool intersect(RECT& out, const RECT& a, const RECT& b) {
  out.left = std::max(a.left, b.left);
  out.top = std::max(a.top, b.top);
  out.right = std::min(a.right, b.right);
  out.bottom = std::min(a.bottom, b.bottom);
  if (out.left >= out.right || out.top >= out.bottom) {
    out = RECT{0, 0, 0, 0};
    return false;
  }
  return true;
}

bool isEmpty(const RECT& r) {
  return r.left >= r.right || r.top >= r.bottom;
}
bool contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A child has no frame whatever its style says. WS_CAPTION is WS_BORDER and WS_DLGFRAME together,
// so it needs the comparison with the whole mask, and the wide frames must be tested before
// WS_BORDER.
int frameWidth(const Window* w) {
  if (w->parent) return 0;
  if ((w->style & WS_CAPTION) == WS_CAPTION || (w->style & WS_DLGFRAME)) return 2;
  if (w->style & WS_BORDER) return 1;
  return 0;
}

int captionHeight(const Window* w) {
  return (w->style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
}

RECT captionRect(const Window* w) {
  const RECT r = screenRect(w);
  const int f = frameWidth(w);
  return RECT{r.left + f, r.top + f, r.right - f, r.top + f + captionHeight(w)};
}

// Leaves two pixels above, below and to the right: a bar 18 high gets a box 14 square.
RECT closeBoxRect(const Window* w) {
  const RECT bar = captionRect(w);
  const int size = height(bar) - 4;
  return RECT{bar.right - size - 2, bar.top + 2, bar.right - 2, bar.top + 2 + size};
}

// A child's rect is relative to its parent's client area, a top-level window's to the screen. This
// and clientOrigin call each other up the parent chain. A child at (5, 5) in a top-level window at
// (10, 20) with a frame of 2 has its left at 17 and its top at 27 plus the caption height.
RECT screenRect(const Window* w) {
  RECT r = w->rect;
  if (w->parent) {
    POINT o = clientOrigin(w->parent);
    r.left += o.x;
    r.right += o.x;
    r.top += o.y;
    r.bottom += o.y;
  }
  return r;
}

POINT clientOrigin(const Window* w) {
  RECT r = screenRect(w);
  int f = frameWidth(w);
  return POINT{r.left + f, r.top + f + captionHeight(w)};
}

// Always starts at (0, 0). A window smaller than its own frame and caption gets an empty client
// area, not a negative one.
RECT clientRect(const Window* w) {
  int f = frameWidth(w);
  int cw = std::max(0, width(w->rect) - 2 * f);
  int ch = std::max(0, height(w->rect) - 2 * f - captionHeight(w));
  return RECT{0, 0, cw, ch};
}

// Follows parents but not owners, so hiding an owner does not by itself make its owned windows
// count as hidden.
bool isVisibleTree(const Window* w) {
  for (; w; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

bool isEnabledTree(const Window* w) {
  for (; w; w = w->parent)
    if (w->style & WS_DISABLED) return false;
  return true;
}

Window* topLevelOf(Window* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

// Calls the window procedure directly and returns its answer; nothing is queued. The procedure may
// destroy w, so callers that go on must check the handle again.
LRESULT sendMessage(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!w || !w->proc) return 0;
  return w->proc(w->handle, msg, wParam, lParam);
}

// For a window without a parent the message goes to its owner. The control's fields are read
// before sending, because the handler may destroy the control; callers should not count on it
// afterwards.
void notifyParent(Window* control, WORD code) {
  Window* parent = control->parent ? control->parent : control->owner;
  if (!parent) return;
  HWND self = control->handle;
  sendMessage(parent, WM_COMMAND, MAKEWPARAM(control->id, code), reinterpret_cast<LPARAM>(self));
}

}  // namespace device

using namespace device;

// A name can be registered once, whatever the case of its letters. The result is the number of
// classes so far, so it is nonzero on success, but CreateWindowExW finds classes only by name and
// rejects an atom.
ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc) return 0;
  if (findWindowClass(wc->lpszClassName)) return 0;
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->icon = wc->hIcon;
  c->background = wc->hbrBackground;
  classes().push_back(std::move(c));
  return static_cast<ATOM>(classes().size());
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE, LPVOID param) {
  const WindowClass* cls = className && !IS_INTRESOURCE(className) ? findWindowClass(className) : nullptr;
  if (!cls) return nullptr;
  Window* parentWindow = parent ? windowFromHandle(parent) : nullptr;
  if (parent && !parentWindow) return nullptr;
  if ((style & WS_CHILD) && !parentWindow) return nullptr;
  // A window on its way out takes no new children or owned windows: they would outlive it.
  if (parentWindow && (parentWindow->destroying || topLevelOf(parentWindow)->destroying)) return nullptr;

  Window* w = createWindowObject();
  w->windowClass = cls;
  w->proc = cls->proc;
  // Visibility is held back so that WM_CREATE runs on a hidden window and the ShowWindow call
  // below finds a change to act on; otherwise it would return early without WM_SHOWWINDOW.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->text = std::u16string(viewOf(windowName));
  if (style & WS_CHILD) {
    w->parent = parentWindow;
    // For a child the menu argument carries the control's number, which GetDlgItem and WM_COMMAND
    // use.
    w->id = static_cast<int>(reinterpret_cast<intptr_t>(menu));
    parentWindow->children.push_back(w);
  } else {
    // Ownership is lifted to the top-level window, so naming a child control as the parent of a
    // dialog makes the control's whole window the owner.
    w->owner = parentWindow ? topLevelOf(parentWindow) : nullptr;
    topLevelWindows().push_back(w);
  }
  SIZE screen = display().size();
  // A default x also overrides y.
  if (x == CW_USEDEFAULT) {
    // A top-level window with a default size fills the screen, as on the handheld.
    x = 0;
    y = 0;
    if (width == CW_USEDEFAULT) {
      width = screen.cx;
      height = screen.cy;
    }
  }
  // Reached with a given x, or with a default x whose width was already settled. The window then
  // runs to the screen's far edges: on a 240 by 320 screen, (20, 30) gives 220 by 290, and the
  // height passed in is ignored.
  if (width == CW_USEDEFAULT) {
    width = screen.cx - x;
    height = screen.cy - y;
  }
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};

  // The structure has height before width and y before x. It carries the final position and the
  // style as requested, still with WS_VISIBLE.
  CREATESTRUCTW cs{param,      nullptr,   menu,   parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  // Copied before WM_CREATE, whose handler may destroy the window and leave w dangling; from there
  // on the handle decides.
  HWND handle = w->handle;
  // A refused creation goes through the normal destruction, so the procedure still gets WM_DESTROY
  // and WM_NCDESTROY and can release what it had set up.
  if (sendMessage(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (!windowFromHandle(handle)) return nullptr;
  showDesktopIcon(w);
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return handle;
}

namespace {
// The destroying mark comes first: from then on DestroyWindow refuses this window and
// CreateWindowExW adds nothing to it, so handlers calling back in cannot start a second
// destruction. The object itself lives until the last line, so its handle still works during both
// messages.
void destroyTree(Window* w) {
  HWND handle = w->handle;
  w->destroying = true;
  // Owned top-level windows go first, then the window itself, then its children. Handles, not
  // pointers, are kept: a window's WM_DESTROY may destroy another one of the list.
  std::vector<HWND> owned;
  for (Window* t : topLevelWindows())
    if (t->owner == w && !t->destroying) owned.push_back(t->handle);
  for (HWND h : owned)
    if (Window* t = windowFromHandle(h)) destroyTree(t);
  sendMessage(w, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->handle);
  for (HWND h : kids)
    if (Window* c = windowFromHandle(h); c && !c->destroying) destroyTree(c);
  sendMessage(w, WM_NCDESTROY, 0, 0);
  // Input and timers are cleared only after the last message, since a handler could still have set
  // a timer during WM_DESTROY or WM_NCDESTROY.
  forgetWindowInput(w);
  killWindowTimers(handle);
  if (w->parent)
    removeFrom(w->parent->children, w);
  else
    removeFrom(topLevelWindows(), w);
  // An owned window already being destroyed was left out of the list above and can outlive this
  // one, for instance when its own WM_DESTROY destroys the owner. It must not keep a pointer to
  // it.
  for (Window* t : topLevelWindows())
    if (t->owner == w) t->owner = nullptr;
  eraseWindowObject(w);
}
}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  Window* w = windowFromHandle(hwnd);
  if (!w || w->destroying) return FALSE;
  // The area must be taken now: afterwards the window and its geometry are gone.
  if (isVisibleTree(w)) invalidateScreen(screenRect(w));
  destroyTree(w);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  return windowFromHandle(hwnd) != nullptr;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = windowFromHandle(hwnd);
  return w && isVisibleTree(w);
}

// Returns whether the window's own flag was set before, regardless of hidden parents. Asking for
// the state it already has sends no message and repaints nothing.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = windowFromHandle(hwnd);
  if (!w) return FALSE;
  BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
  bool show = cmd != SW_HIDE;
  if (show == static_cast<bool>(wasVisible)) return wasVisible;
  if (show) {
    w->style |= WS_VISIBLE;
    invalidate(w);
  } else {
    // In both branches invalidate runs with WS_VISIBLE set: after setting it to show, before
    // clearing it to hide.
    invalidate(w);
    w->style &= ~WS_VISIBLE;
    hideWindowInput(w);
  }
  sendMessage(w, WM_SHOWWINDOW, show, 0);
  return wasVisible;
}

// Nothing is painted here; painting happens in the message loop once posted messages and input are
// used up. Code must not count on WM_PAINT having run when this returns.
BOOL UpdateWindow(HWND hwnd) {
  return IsWindow(hwnd);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = windowFromHandle(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  // Equal means no change: a window that was disabled and is disabled again has true on both
  // sides. Then no WM_ENABLE is sent.
  if (static_cast<bool>(wasDisabled) == !enable) return wasDisabled;
  if (!enable) hideWindowInput(w);
  sendMessage(w, WM_ENABLE, enable, 0);
  invalidate(w);
  return wasDisabled;
}

// Looks at the window's own flag only; isEnabledTree also takes the parents into account.
BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = windowFromHandle(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = windowFromHandle(hwnd);
  if (!w || !rect) return FALSE;
  *rect = clientRect(w);
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = windowFromHandle(hwnd);
  if (!w || !rect) return FALSE;
  *rect = screenRect(w);
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = windowFromHandle(hwnd);
  if (!w) return FALSE;
  bool visible = isVisibleTree(w);
  // Marks the old place, while w->rect still holds it; the call at the end marks the new one.
  if (visible) invalidate(w);
  RECT r = w->rect;
  if (!(flags & SWP_NOMOVE)) {
    // The far sides come first because width(r) and height(r) still need the old left and top.
    // Moving {10, 10, 50, 30} to x = 100 gives right = 140; with left set first, the width would
    // come out as -50.
    r.right = x + width(r);
    r.bottom = y + height(r);
    r.left = x;
    r.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + std::max(0, cx);
    r.bottom = r.top + std::max(0, cy);
  }
  // Compared before w->rect is overwritten, so that WM_MOVE and WM_SIZE go out only for a real
  // change.
  bool sized = width(r) != width(w->rect) || height(r) != height(w->rect);
  bool moved = r.left != w->rect.left || r.top != w->rect.top;
  w->rect = r;
  if (!(flags & SWP_NOZORDER)) {
    auto& list = w->parent ? w->parent->children : topLevelWindows();
    removeFrom(list, w);
    // The start of the list is the bottom. Any insertAfter other than HWND_BOTTOM puts the window
    // on top.
    if (insertAfter == HWND_BOTTOM)
      list.insert(list.begin(), w);
    else
      list.push_back(w);
    if (!w->parent) {
      // Owned windows stay above their owner.
      std::vector<Window*> owned;
      // Collected first, because moving entries while walking the list would upset the loop. The
      // owned windows keep their order among themselves.
      for (Window* t : list)
        if (t != w && t->owner == w) owned.push_back(t);
      for (Window* t : owned) {
        removeFrom(list, t);
        list.push_back(t);
      }
    }
  }
  // Sent after the new rectangle and order are stored, so a handler that asks for the geometry
  // gets the new one. The message carries no position.
  if (moved) sendMessage(w, WM_MOVE, 0, 0);
  if (sized) {
    RECT c = clientRect(w);
    sendMessage(w, WM_SIZE, 0, MAKELPARAM(c.right, c.bottom));
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (visible || isVisibleTree(w)) invalidate(w);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  // The repaint argument has no effect: SetWindowPos invalidates a visible window in any case. The
  // stacking order stays as it is.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER);
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  Window* w = windowFromHandle(hwnd);
  if (!w) return FALSE;
  // Goes through the window procedure rather than to w->text, so a control can react to its new
  // text. A null text is sent as an empty one.
  return static_cast<BOOL>(sendMessage(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")));
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  // Ended first, so the caller has a valid empty string even if the window does not exist.
  buffer[0] = 0;
  Window* w = windowFromHandle(hwnd);
  if (!w) return 0;
  return static_cast<int>(sendMessage(w, WM_GETTEXT, maxCount, reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  Window* w = windowFromHandle(hwnd);
  return w ? static_cast<int>(sendMessage(w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

LONG GetWindowLongW(HWND hwnd, int index) {
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = windowFromHandle(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      // Through the signed LONG a style with the top bit set, such as WS_POPUP, comes back
      // negative; mask it as a DWORD before comparing.
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWL_ID:
      return w->id;
    case GWL_USERDATA:
      return w->userData;
    default:
      return 0;
  }
}

// Returns the previous value. A 0 can mean that the value was 0, that the window is gone or that
// the index is unknown.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = windowFromHandle(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  switch (index) {
    case GWL_STYLE: {
      bool wasVisible = isVisibleTree(w);
      if (wasVisible) invalidate(w);
      // Visibility changes only through ShowWindow, so that painting and focus stay consistent.
      w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
      // Invalidated a second time because the new style can change the frame and caption, and with
      // them the client area.
      if (isVisibleTree(w)) invalidate(w);
      break;
    }
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      break;
    case GWL_ID:
      w->id = static_cast<int>(value);
      break;
    case GWL_USERDATA:
      w->userData = value;
      break;
    default:
      return 0;
  }
  return old;
}

// A child gives its parent, a top-level window its owner, or null when it has none.
HWND GetParent(HWND hwnd) {
  Window* w = windowFromHandle(hwnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent->handle;
  return w->owner ? w->owner->handle : nullptr;
}

// First, last, next and previous follow the list's own order, from bottom to top, which is the
// order of creation until SetWindowPos changes it. A child has no owner, so GW_OWNER gives null
// for it.
HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = windowFromHandle(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (cmd == GW_OWNER) return w->owner ? w->owner->handle : nullptr;
  auto& list = w->parent ? w->parent->children : topLevelWindows();
  // Always found: a live window is in exactly one of these lists until just before its object is
  // erased, so front() and back() are valid too.
  auto it = std::find(list.begin(), list.end(), w);
  switch (cmd) {
    case GW_HWNDFIRST:
      return list.front()->handle;
    case GW_HWNDLAST:
      return list.back()->handle;
    case GW_HWNDNEXT:
      return (it + 1) != list.end() ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV:
      return it != list.begin() ? (*(it - 1))->handle : nullptr;
    default:
      return nullptr;
  }
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* w = windowFromHandle(dialog);
  if (!w) return nullptr;
  // Remembers where the last search ended, which makes repeated calls for one control cheap. The
  // index may be stale after children were removed or reordered, so both the size and the id are
  // checked before it is used. Only direct children are searched. With duplicate ids, the
  // remembered child can be returned instead of the first.
  size_t& last = w->lastItemFound;
  if (last < w->children.size() && w->children[last]->id == id) return w->children[last]->handle;
  for (size_t i = 0; i < w->children.size(); ++i)
    if (w->children[i]->id == id) {
      last = i;
      return w->children[i]->handle;
    }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = windowFromHandle(hwnd);
  return w ? w->id : 0;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  Window* w = windowFromHandle(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = clientOrigin(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  Window* w = windowFromHandle(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = clientOrigin(w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

// Only the screen's width and height are answered; any other index gives 0.
int GetSystemMetrics(int index) {
  SIZE s = display().size();
  if (index == SM_CXSCREEN) return s.cx;
  if (index == SM_CYSCREEN) return s.cy;
  return 0;
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  Window* w = windowFromHandle(hwnd);
  if (!w || !name) return FALSE;
  // A name is held at most once: setting it again replaces the value and hands nothing back, so a
  // caller that owns the old data must fetch it first.
  for (auto& p : w->properties)
    if (p.first == name) {
      p.second = data;
      return TRUE;
    }
  w->properties.emplace_back(name, data);
  return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  Window* w = windowFromHandle(hwnd);
  if (!w || !name) return nullptr;
  for (auto& p : w->properties)
    if (p.first == name) return p.second;
  return nullptr;
}

// Gives the stored value back to the caller. Destroying a window does nothing with the data behind
// its properties, so whoever set them should take them back by WM_NCDESTROY at the latest.
HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  Window* w = windowFromHandle(hwnd);
  if (!w || !name) return nullptr;
  for (auto it = w->properties.begin(); it != w->properties.end(); ++it)
    if (it->first == name) {
      HANDLE h = it->second;
      w->properties.erase(it);
      return h;
    }
  return nullptr;
}
