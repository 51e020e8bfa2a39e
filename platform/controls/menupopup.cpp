// The pop-up menu window: a menu's items, with check marks, grayed items, separators, a highlight
// that follows the pointer and the arrow keys, and mnemonics. What the user chooses or dismisses
// goes to the popup's host (the command bar's menu, or a tracked context menu), which ends the menu.
#include "platform/controls/menupopup.h"

#include <algorithm>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/menupopup_testing.h"
#include "platform/core/menu.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"
#include "platform/display/display.h"

namespace device {
namespace {

// Lays out a menu as stacked rows once, then serves paint, pointer and key messages from those
// rows. createMenuPopup measures the items and passes a filled state through the creation
// parameter; createPopup copies it into the window's own state, and handlePopup works on that
// copy. Rows and menu items share one index, which hit testing, the highlight and painting rely
// on. Choices, dismissal, sideways keys and outside pointer events leave through the host, so
// nothing here closes the window itself.
const char16_t kMenuPopupClass[] = u"MenuPopup";
constexpr int kCheckArea = 18, kRightMargin = 18, kSeparatorHeight = 7, kMinWidth = 80;

struct MenuPopupState {
  MenuPopupHost* host = nullptr;
  HMENU menu = nullptr;
  std::vector<RECT> rows;  // client coordinates, one per item
  // Index of the highlighted row, or -1 for none; setHot keeps the screen in step with it.
  int hot = -1;
};

MenuPopupState* stateOf(HWND hwnd) {
  return controlState<MenuPopupState>(windowFromHandle(hwnd));
}

// Items that open a submenu count as not choosable, like separators and grayed items, so neither
// the highlight nor a mnemonic lands on them.
bool choosable(const MenuItem& item) {
  return !item.separator && !item.popup && !(item.state & (MF_GRAYED | MF_DISABLED));
}

int rowHeight() {
  return fontMetrics(defaultGuiFont()).height + 6;
}

int itemAt(const MenuPopupState* st, POINT p) {
  for (size_t i = 0; i < st->rows.size(); ++i)
    if (contains(st->rows[i], p)) return static_cast<int>(i);
  return -1;
}

// The next choosable item from `from` in direction step, wrapping; -1 when there is none.
int nextChoosable(const Menu* menu, int from, int step) {
  int n = static_cast<int>(menu->items.size());
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = i < 0 ? (step > 0 ? 0 : n - 1) : ((i + step) % n + n) % n;
    if (choosable(menu->items[i])) return i;
  }
  return -1;
}

// Invalidates just the row losing the highlight and the row gaining it; an unchanged index returns
// early, so pointer moves within one row cause no repaint.
void setHot(HWND hwnd, MenuPopupState* st, int hot) {
  if (hot == st->hot) return;
  Window* w = windowFromHandle(hwnd);
  if (st->hot >= 0) invalidateClient(w, st->rows[st->hot]);
  st->hot = hot;
  if (hot >= 0) invalidateClient(w, st->rows[hot]);
}

void paint(HWND hwnd, MenuPopupState* st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  fillRect(dc, clientRect(windowFromHandle(hwnd)), style::kFace);
  Menu* menu = menuFromHandle(st->menu);
  HFONT font = defaultGuiFont();
  int textHeight = fontMetrics(font).height;
  // The rows date from the popup's creation while the items are read live, so the loop stops at
  // the shorter of the two. Without a menu only the background is drawn.
  for (size_t i = 0; menu && i < menu->items.size() && i < st->rows.size(); ++i) {
    const MenuItem& item = menu->items[i];
    const RECT& r = st->rows[i];
    if (item.separator) {
      // Two adjacent lines make an etched groove: for a row from 20 to 27, y is 23, with the
      // shadow at 22 and the light line at 23.
      int y = (r.top + r.bottom) / 2;
      drawHorizontalLine(dc, r.left + 2, r.right - 2, y - 1, style::kShadow);
      drawHorizontalLine(dc, r.left + 2, r.right - 2, y, style::kLight);
      continue;
    }
    bool grayed = (item.state & (MF_GRAYED | MF_DISABLED)) != 0;
    bool hot = static_cast<int>(i) == st->hot;
    if (hot) fillRect(dc, r, style::kHighlight);
    COLORREF color = grayed ? style::kGrayText : hot ? style::kHighlightText : style::kText;
    if (item.state & MF_CHECKED)
      style::checkMark(dc, RECT{r.left, r.top, r.left + kCheckArea, r.bottom}, color);
    drawMnemonicText(dc, font, item.text, r.left + kCheckArea, r.top + (height(r) - textHeight) / 2, color);
    if (item.popup)
      style::arrow(dc, RECT{r.right - kRightMargin, r.top, r.right, r.bottom}, style::Arrow::Right, color);
  }
  EndPaint(hwnd, &ps);
}

// The casts to short keep the sign: a captured pointer left of or above the window has negative
// coordinates, and 0xFFFF must read as -1, not 65535.
POINT pointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// The creation parameter points into createMenuPopup's stack frame, so the state is copied here
// rather than kept by address. A missing parameter or host yields -1, WM_CREATE's answer for
// refusing the window.
LRESULT createPopup(Window*, MenuPopupState* st, const CREATESTRUCTW* cs) {
  const auto* creation = cs ? static_cast<const MenuPopupState*>(cs->lpCreateParams) : nullptr;
  if (!creation || !creation->host) return -1;
  *st = *creation;
  return 0;
}

// Every call to the host may destroy this window: the handlers return right after.
LRESULT handlePopup(Window* w, MenuPopupState* st, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->handle;
  MenuPopupHost* host = st->host;
  Menu* menu = menuFromHandle(st->menu);
  switch (msg) {
    case WM_PAINT:
      paint(hwnd, st);
      return 0;
    case WM_MOUSEMOVE: {
      POINT p = pointOf(lParam);
      if (contains(clientRect(w), p)) {
        int i = itemAt(st, p);
        // A separator, a grayed item or a submenu item under the pointer clears the highlight
        // instead of leaving it on the previous row.
        setHot(hwnd, st, (i >= 0 && menu && choosable(menu->items[i])) ? i : -1);
        return 0;
      }
      ClientToScreen(hwnd, &p);
      host->pointerOutside(p, false);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      POINT p = pointOf(lParam);
      // A press inside does nothing, since the choice is made on release. A press on the border is
      // outside the client area but inside the window, so it is swallowed without telling the
      // host.
      if (contains(clientRect(w), p)) return 0;
      ClientToScreen(hwnd, &p);
      if (!contains(screenRect(w), p)) host->pointerOutside(p, true);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      // Never the default handling: a menu asks for no context menu of its own.
      if (msg == WM_RBUTTONUP && !host->rightButtonChooses()) return 0;
      // A release outside every row gives -1 and is ignored, so the menu stays up.
      int i = itemAt(st, pointOf(lParam));
      if (i >= 0 && menu && choosable(menu->items[i])) host->choose(menu->items[i].id);
      return 0;
    }
    case WM_KEYDOWN:
      if (!menu) return 0;
      switch (wParam) {
        case VK_UP:
        case VK_DOWN:
          // With nothing highlighted, Down starts at the first choosable item and Up at the last.
          setHot(hwnd, st, nextChoosable(menu, st->hot, wParam == VK_UP ? -1 : 1));
          return 0;
        case VK_LEFT:
        case VK_RIGHT:
          host->sideways(wParam == VK_LEFT ? -1 : 1);
          return 0;
        case VK_RETURN:
          if (st->hot >= 0) host->choose(menu->items[st->hot].id);
          return 0;
        case VK_ESCAPE:
          host->dismiss();
          return 0;
        default:
          // For letter keys wParam is the uppercase letter's code, which is compared directly with
          // the mnemonic. The first choosable match wins; a grayed item with the same letter is
          // passed over.
          for (const MenuItem& item : menu->items)
            if (choosable(item) && mnemonicOf(item.text) == static_cast<char16_t>(wParam)) {
              host->choose(item.id);
              return 0;
            }
          return 0;
      }
    case WM_CAPTURECHANGED:
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

constexpr ControlProc<MenuPopupState> kMenuPopup{createPopup, nullptr, handlePopup};

LRESULT menuPopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return runControl(kMenuPopup, hwnd, msg, wParam, lParam);
}

}  // namespace

bool menuPopupItemRect(HWND popup, int index, RECT* screen) {
  Window* w = windowFromHandle(popup);
  // The window procedure is checked before the state is read, so another class's state is not
  // taken for a MenuPopupState.
  MenuPopupState* st = w && w->proc == menuPopupProc ? stateOf(popup) : nullptr;
  if (!st || !screen || index < 0 || index >= static_cast<int>(st->rows.size())) return false;
  POINT o = clientOrigin(w);
  const RECT& r = st->rows[index];
  *screen = RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
  return true;
}

HWND createMenuPopup(MenuPopupHost* host, HWND owner, HMENU popupMenu, POINT at, bool selectFirst) {
  Menu* menu = menuFromHandle(popupMenu);
  Window* o = windowFromHandle(owner);
  if (!host || !menu || !o) return nullptr;
  registerStandardControls();
  HFONT font = defaultGuiFont();
  int widest = 0;
  for (const MenuItem& item : menu->items)
    if (!item.separator) widest = std::max(widest, textWidth(font, withoutMnemonic(item.text)));
  // Separators do not affect the width. A widest text of 50 gives 18 + 50 + 18 = 86 pixels; one of
  // 20 gives 56, raised to 80.
  int cx = std::max(kMinWidth, kCheckArea + widest + kRightMargin);
  MenuPopupState create{host, popupMenu, {}, -1};
  int y = 0;
  for (const MenuItem& item : menu->items) {
    int h = item.separator ? kSeparatorHeight : rowHeight();
    create.rows.push_back(RECT{0, y, cx, y + h});
    y += h;
  }
  if (selectFirst) create.hot = nextChoosable(menu, -1, 1);
  // One pixel of border on each side; the popup stays on the screen.
  int windowW = cx + 2, windowH = y + 2;
  SIZE screen = display().size();
  // A popup too far right slides left, and one wider than the screen starts at 0. One that would
  // pass the bottom edge moves up until it touches it: 100 high at y 250 on a 320-high screen
  // opens at 220.
  int x = std::max(0, std::min<int>(at.x, screen.cx - windowW));
  int top = at.y + windowH <= screen.cy ? at.y : std::max(0, static_cast<int>(screen.cy) - windowH);
  return CreateWindowExW(0, kMenuPopupClass, u"", WS_POPUP | WS_BORDER | WS_VISIBLE, x, top, windowW, windowH,
                         topLevelOf(o)->handle, nullptr, nullptr, &create);
}

void registerMenuPopupClass() {
  registerControlClass(kMenuPopupClass, menuPopupProc);
}

}  // namespace device
