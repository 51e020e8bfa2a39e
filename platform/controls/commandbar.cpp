// The command bar: a strip at the top of its owner holding the menu bar's titles, image buttons,
// separators, tooltips and the adornments (help, OK, close) at the right end.
#include "platform/controls/commandbar.h"

#include <algorithm>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/core/hit_test.h"
#include "platform/core/input.h"
#include "platform/core/menu.h"
#include "platform/core/modal.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"

namespace device {
namespace {

const char16_t kCommandBarClass[] = u"CommandBar";
constexpr UINT_PTR kToolTipTimer = 1;
constexpr UINT kToolTipDelayMs = 500;
// Entries share one top and height and differ in width. In a crowded bar a separator may shrink
// from 6 to 4, while a button keeps its 23.
constexpr int kButtonWidth = 23, kButtonHeight = 22, kSeparatorWidth = 6, kNarrowestSeparator = 4, kTop = 2;

bool isAdornment(BarEntryKind k) {
  return k == BarEntryKind::Help || k == BarEntryKind::Ok || k == BarEntryKind::Close;
}
// Entries that arm on the press and act on the release. Menu titles are left out because
// buttonDown opens them at once.
bool isPressable(const BarEntry& e) {
  return e.kind != BarEntryKind::Separator && e.kind != BarEntryKind::MenuTitle &&
         (e.state & TBSTATE_ENABLED);
}

int adornmentWidth(BarEntryKind k) {
  return k == BarEntryKind::Ok ? 28 : kButtonWidth;
}

// Returns an index into entries, good until the vector changes. A separator counts as empty space
// and gives -1.
int entryAt(const CommandBarState* st, POINT p) {
  for (size_t i = 0; i < st->entries.size(); ++i)
    if (st->entries[i].kind != BarEntryKind::Separator && contains(st->entries[i].rect, p))
      return static_cast<int>(i);
  return -1;
}

// Where new buttons go: before the adornments.
size_t firstAdornment(const CommandBarState* st) {
  // Relies on the adornments being the last entries, an order that the insertions below keep.
  // Without adornments the result is the size of the vector, which is the end.
  size_t i = 0;
  while (i < st->entries.size() && !isAdornment(st->entries[i].kind)) ++i;
  return i;
}

void stopHover(HWND bar, CommandBarState* st) {
  KillTimer(bar, kToolTipTimer);
  hideToolTip(st->toolTip);
  st->hover = -1;
  // A press in progress holds the same capture, so it is released only when no entry is pressed.
  if (GetCapture() == bar && st->pressed < 0) ReleaseCapture();
}

// The owner may react to a sent message by changing the entries or destroying the bar. For that
// reason the owner is read first, st is not used after a send, and buttonUp passes a copy of the
// entry rather than a reference into the vector.
void activate(HWND bar, const BarEntry& e) {
  CommandBarState* st = commandBarState(bar);
  HWND owner = st->owner;
  switch (e.kind) {
    case BarEntryKind::Button:
      // Same form as a menu choice: the command in the low word, a notification code of 0 and no
      // control handle.
      SendMessageW(owner, WM_COMMAND, MAKEWPARAM(e.command, 0), 0);
      break;
    case BarEntryKind::Ok:
      SendMessageW(owner, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
      break;
    case BarEntryKind::Help:
      SendMessageW(owner, WM_HELP, 0, 0);
      break;
    // Posted: closing the owner destroys this bar, which must not happen inside its own handler.
    case BarEntryKind::Close:
      PostMessageW(owner, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

// Image numbers run on from one strip to the next. With strips of 5 and 4 images, image 7 is
// picture 2 of the second strip. A number that no strip covers draws nothing.
void drawImage(HDC dc, const CommandBarState* st, const BarEntry& e, bool down) {
  for (const ImageStrip& s : st->strips) {
    if (e.image < s.first || e.image >= s.first + s.count) continue;
    // Centres the picture: one 16 wide in a button 23 wide starts (23 - 16) / 2 = 3 from the left.
    // The extra pixel while down makes it move with the pressed face.
    int x = e.rect.left + (width(e.rect) - s.width) / 2 + (down ? 1 : 0);
    int y = e.rect.top + (height(e.rect) - s.height) / 2 + (down ? 1 : 0);
    drawBitmapPart(dc, s.bitmap, e.image - s.first, s.width, x, y);
    return;
  }
}

void drawCloseCross(HDC dc, const RECT& r, bool down) {
  int cx = (r.left + r.right) / 2 + (down ? 1 : 0), cy = (r.top + r.bottom) / 2 + (down ? 1 : 0);
  // Seven rows, each with a run of 2 pixels per stroke; the two strokes mirror each other
  // vertically and meet at d = 0.
  for (int d = -3; d <= 3; ++d) {
    fillRect(dc, RECT{cx + d - 1, cy + d, cx + d + 1, cy + d + 1}, style::kText);
    fillRect(dc, RECT{cx + d - 1, cy - d, cx + d + 1, cy - d + 1}, style::kText);
  }
}

void paint(HWND bar, CommandBarState* st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(bar, &ps);
  Window* w = windowFromHandle(bar);
  RECT c = clientRect(w);
  fillRect(dc, c, style::kFace);
  drawHorizontalLine(dc, 0, c.right, c.bottom - 1, style::kShadow);
  HFONT font = fontOf(bar);
  int textHeight = fontMetrics(font).height;
  for (size_t i = 0; i < st->entries.size(); ++i) {
    const BarEntry& e = st->entries[i];
    // pressedInside is part of the test so that the button rises again while the pointer is
    // dragged off it, which shows that a release there does nothing.
    bool down = st->pressed == static_cast<int>(i) && st->pressedInside;
    switch (e.kind) {
      case BarEntryKind::MenuTitle: {
        bool hot = st->menuActive && st->hotTitle == e.menuPosition;
        if (hot) style::thinSunkenEdge(dc, e.rect);
        MenuItem* item = &menuFromHandle(st->menu)->items[e.menuPosition];
        // Measured without the mnemonic mark, which takes no room on screen and would push the
        // title off centre.
        int left = e.rect.left + (width(e.rect) - textWidth(font, withoutMnemonic(item->text))) / 2;
        drawMnemonicText(dc, font, item->text, left, e.rect.top + (height(e.rect) - textHeight) / 2,
                         style::kText);
        break;
      }
      case BarEntryKind::Separator: {
        // A dark line beside a light one looks like a groove. For a separator 6 wide they fall at
        // offsets 2 and 3.
        int middle = e.rect.left + width(e.rect) / 2;
        drawVerticalLine(dc, middle - 1, e.rect.top + 2, e.rect.bottom - 2, style::kShadow);
        drawVerticalLine(dc, middle, e.rect.top + 2, e.rect.bottom - 2, style::kLight);
        break;
      }
      case BarEntryKind::Button:
        // TBSTATE_PRESSED, set through TB_PRESSBUTTON, keeps the face sunken without the mouse.
        style::buttonFace(dc, e.rect, down || (e.state & TBSTATE_PRESSED), false);
        drawImage(dc, st, e, down);
        break;
      case BarEntryKind::Help:
      case BarEntryKind::Ok: {
        style::buttonFace(dc, e.rect, down, false);
        RECT t = e.rect;
        if (down) t = RECT{t.left + 1, t.top + 1, t.right + 1, t.bottom + 1};
        drawTextIn(dc, font, e.kind == BarEntryKind::Help ? u"?" : u"OK", t, kAlignCenter | kVCenter,
                   style::kText);
        break;
      }
      case BarEntryKind::Close:
        style::buttonFace(dc, e.rect, down, false);
        drawCloseCross(dc, e.rect, down);
        break;
    }
  }
  EndPaint(bar, &ps);
}

void mouseMove(HWND bar, CommandBarState* st, POINT p) {
  Window* w = windowFromHandle(bar);
  bool inside = contains(clientRect(w), p);
  int e = inside ? entryAt(st, p) : -1;
  // During a press, moves only switch the pressed look on and off. Hovering waits, and a repaint
  // is asked for just when the pointer crosses the button's edge.
  if (st->pressed >= 0) {
    bool now = e == st->pressed;
    if (now != st->pressedInside) {
      st->pressedInside = now;
      invalidateClient(w, st->entries[st->pressed].rect);
    }
    return;
  }
  if (!inside || st->menuActive) {
    stopHover(bar, st);
    return;
  }
  // Moving within one entry leaves the timer running; reaching another one drops the old tip and
  // starts the delay again. The new entry is stored even when it has no timer, so that coming back
  // to the earlier button counts as a change.
  if (e != st->hover) {
    KillTimer(bar, kToolTipTimer);
    hideToolTip(st->toolTip);
    st->hover = e;
    if (e >= 0 && st->entries[e].kind == BarEntryKind::Button)
      SetTimer(bar, kToolTipTimer, kToolTipDelayMs, nullptr);
  }
  // Holding the capture while the pointer is over the bar tells when it leaves.
  if (GetCapture() != bar) SetCapture(bar);
}

void showHoverTip(HWND bar, CommandBarState* st) {
  // A window timer repeats until it is killed, and the tip is wanted once per hover.
  KillTimer(bar, kToolTipTimer);
  // The state may have changed since the timer was set, so the conditions for a tip are tested
  // again.
  if (st->hover < 0 || st->pressed >= 0 || st->menuActive) return;
  const BarEntry& e = st->entries[st->hover];
  // There may be fewer texts than buttons, or none at all; such a button simply gets no tip.
  if (e.toolTip < 0 || e.toolTip >= static_cast<int>(st->toolTips.size())) return;
  const std::u16string& text = st->toolTips[e.toolTip];
  if (text.empty()) return;
  POINT p{e.rect.left, kCommandBarHeight + 2};
  ClientToScreen(bar, &p);
  st->toolTip = showToolTip(bar, text, p);
}

void buttonDown(HWND bar, CommandBarState* st, POINT p, WPARAM keys) {
  Window* w = windowFromHandle(bar);
  if (!contains(clientRect(w), p)) {
    // Only under the hover capture: hand the press to the window that is really under it.
    stopHover(bar, st);
    POINT screen = p;
    // The point goes from the bar's coordinates to the screen's, then to those of the window found
    // there, since a mouse message carries client coordinates of its receiver. The hover capture
    // has been given up by now, so the bar does not draw in the messages that follow.
    ClientToScreen(bar, &screen);
    Window* target = windowAtPoint(screen);
    if (target && acceptsInput(target)) {
      ScreenToClient(target->handle, &screen);
      PostMessageW(target->handle, WM_LBUTTONDOWN, keys,
                   MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    }
    return;
  }
  KillTimer(bar, kToolTipTimer);
  hideToolTip(st->toolTip);
  int e = entryAt(st, p);
  if (e < 0) return;
  if (st->entries[e].kind == BarEntryKind::MenuTitle) {
    st->hover = -1;
    // Copied out because the calls below work on the bar's state and may change its entries.
    int position = st->entries[e].menuPosition;
    // A second click on the title whose popup is open closes the menu; a click on another title
    // switches to that one.
    if (st->menuActive && st->popup && st->hotTitle == position)
      closeMenuBar(bar);
    else
      openMenuTitle(bar, position, false);
    return;
  }
  if (!isPressable(st->entries[e])) return;
  // The index stays set until the release or the loss of the capture. mouseMove, paint and
  // buttonUp all depend on it.
  st->pressed = e;
  st->pressedInside = true;
  SetCapture(bar);
  invalidateClient(w, st->entries[e].rect);
}

void buttonUp(HWND bar, CommandBarState* st, POINT p) {
  if (st->pressed < 0) return;
  int e = st->pressed;
  bool inside = entryAt(st, p) == e;
  // Cleared before ReleaseCapture, which brings WM_CAPTURECHANGED back to this bar; that handler
  // then finds no press left to cancel.
  st->pressed = -1;
  st->pressedInside = false;
  invalidateClient(windowFromHandle(bar), st->entries[e].rect);
  // A copy, because the command may change the entries while it is being carried out. activate
  // comes last for the same reason: nothing here uses st after it.
  BarEntry entry = st->entries[e];
  st->hover = -1;
  ReleaseCapture();
  if (inside) activate(bar, entry);
}

// Signed, because under the capture the pointer can be left of or above the bar: 0xFFFF is -1.
POINT pointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

LRESULT createCommandBar(Window* w, CommandBarState* st, const CREATESTRUCTW*) {
  // A bar without a parent has a null owner. The parent's handle is stored once, and commands are
  // sent to it.
  st->owner = w->parent ? w->parent->handle : nullptr;
  st->popupHost.bar = w->handle;
  return 0;
}

void destroyCommandBar(Window* w, CommandBarState* st) {
  hideToolTip(st->toolTip);
  if (st->menuActive) setMenuActive(st, false);
  // The popup goes before the menu whose items it shows.
  if (st->popup) DestroyWindow(st->popup);
  DestroyMenu(st->menu);
  // The owner's menu keys are detached only if they still lead to this bar; a bar created later
  // may have taken them over.
  if (Window* owner = windowFromHandle(st->owner))
    if (owner->menuKeys == w->handle) owner->menuKeys = nullptr;
}

LRESULT handleCommandBar(Window* w, CommandBarState* st, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND bar = w->handle;
  switch (msg) {
    case WM_PAINT:
      paint(bar, st);
      return 0;
    case WM_SIZE:
      // The adornments hang from the right edge, so a new width moves them and changes the room
      // left for the rest.
      layoutCommandBar(bar);
      return 0;
    default:
      break;
  }
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      if (!acceptsInput(w)) {
        // A modal dialog opened meanwhile: let go of the pointer.
        st->pressed = -1;
        // pressed has to be cleared first, because stopHover keeps the capture while a press is
        // under way.
        stopHover(bar, st);
        return 0;
      }
      if (msg == WM_MOUSEMOVE) mouseMove(bar, st, pointOf(lParam));
      if (msg == WM_LBUTTONDOWN) buttonDown(bar, st, pointOf(lParam), wParam);
      if (msg == WM_LBUTTONUP) buttonUp(bar, st, pointOf(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      // A press that loses the capture is dropped without running its command. The repaint comes
      // first, since it needs the index that the next line clears.
      if (st->pressed >= 0) invalidateClient(w, st->entries[st->pressed].rect);
      st->pressed = -1;
      st->hover = -1;
      KillTimer(bar, kToolTipTimer);
      hideToolTip(st->toolTip);
      return 0;
    case WM_TIMER:
      if (wParam == kToolTipTimer) showHoverTip(bar, st);
      return 0;
    case WM_CANCELMODE:
      // A press elsewhere while only the titles were active: the menu ends, the press goes on.
      if (st->menuActive && !st->popup) closeMenuBar(bar);
      return 0;
    case WM_KILLFOCUS:
      // The focus went elsewhere while only the titles were active: the menu ends quietly.
      if (st->menuActive && !st->popup) {
        setMenuActive(st, false);
        st->hotTitle = -1;
        // The focus has already moved on, so the window remembered for getting it back is
        // forgotten.
        st->savedFocus = nullptr;
        invalidate(w);
      }
      return 0;
    case WM_KEYDOWN:
      menuBarKey(bar, static_cast<UINT>(wParam));
      return 0;
    case kMsgMenuMnemonic:
      return menuBarMnemonic(bar, static_cast<UINT>(wParam));
    case kMsgMenuActivate:
      return menuBarActivate(bar);
    case TB_ADDBUTTONS: {
      auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
      if (!buttons) return FALSE;
      // New buttons go in front of the adornments, and at++ keeps them in the caller's order.
      size_t at = firstAdornment(st);
      for (WPARAM i = 0; i < wParam; ++i) {
        BarEntry e;
        e.kind = (buttons[i].fsStyle & TBSTYLE_SEP) ? BarEntryKind::Separator : BarEntryKind::Button;
        e.image = buttons[i].iBitmap;
        e.command = buttons[i].idCommand;
        e.state = buttons[i].fsState;
        // Numbers separators too: a button, a separator and a button added first get 0, 1 and 2,
        // so the second button takes text 2. TB_GETBUTTON looks entries up by the same number.
        e.toolTip = st->addedButtons++;
        st->entries.insert(st->entries.begin() + static_cast<long>(at++), e);
      }
      layoutCommandBar(bar);
      return TRUE;
    }
    case TB_BUTTONCOUNT:
      // Counts what TB_ADDBUTTONS has added, separators included; menu titles and adornments are
      // not part of it.
      return st->addedButtons;
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_PRESSBUTTON:
    case TB_ISBUTTONENABLED: {
      // TB_ISBUTTONENABLED also lands on the last value but returns before bit is used.
      BYTE bit = msg == TB_CHECKBUTTON   ? TBSTATE_CHECKED
                 : msg == TB_PRESSBUTTON ? TBSTATE_PRESSED
                                         : TBSTATE_ENABLED;
      for (BarEntry& e : st->entries) {
        // Buttons are found by command, not by position, and the first match is the one changed or
        // queried. An unknown command gives FALSE.
        if (e.kind != BarEntryKind::Button || e.command != static_cast<int>(wParam)) continue;
        if (msg == TB_ISBUTTONENABLED) return (e.state & TBSTATE_ENABLED) != 0;
        // The flag is in the low word of lParam; the state's other bits are kept.
        e.state = LOWORD(lParam) ? (e.state | bit) : (e.state & ~bit);
        invalidateClient(w, e.rect);
        return TRUE;
      }
      return FALSE;
    }
    case TB_GETBUTTON: {
      auto* out = reinterpret_cast<TBBUTTON*>(lParam);
      for (const BarEntry& e : st->entries) {
        // Matched by the number given when the button was added, not by its place in entries,
        // where menu titles may stand in front of it.
        if (e.toolTip != static_cast<int>(wParam) || !out) continue;
        *out = TBBUTTON{
            e.image, e.command,
            e.state, static_cast<BYTE>(e.kind == BarEntryKind::Separator ? TBSTYLE_SEP : TBSTYLE_BUTTON),
            0,       0};
        return TRUE;
      }
      return FALSE;
    }
    default:
      return DefWindowProcW(bar, msg, wParam, lParam);
  }
}

constexpr ControlProc<CommandBarState> kCommandBar{createCommandBar, destroyCommandBar, handleCommandBar};

LRESULT commandBarProc(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam) {
  return runControl(kCommandBar, bar, msg, wParam, lParam);
}

}  // namespace

// Checking the window procedure lets the public functions take any handle: one that is not a
// command bar gives null, and they return their failure value.
CommandBarState* commandBarState(HWND bar) {
  Window* w = windowFromHandle(bar);
  return w && w->proc == commandBarProc ? controlState<CommandBarState>(w) : nullptr;
}

int menuTitleCount(const CommandBarState* st) {
  int n = 0;
  for (const BarEntry& e : st->entries) n += e.kind == BarEntryKind::MenuTitle;
  return n;
}

// Position in the menu and index in entries differ once something stands before the titles: with
// two buttons in front, menu position 0 is entry 2. The result is -1 if there is no such title.
int titleEntry(const CommandBarState* st, int menuPosition) {
  for (size_t i = 0; i < st->entries.size(); ++i)
    if (st->entries[i].kind == BarEntryKind::MenuTitle && st->entries[i].menuPosition == menuPosition)
      return static_cast<int>(i);
  return -1;
}

// The adornments from the right end, the rest from the left. Where the two would meet (a narrow
// screen), the menu titles and separators give up their padding, a pixel at a time in turn, so no
// entry covers another.
void layoutCommandBar(HWND bar) {
  CommandBarState* st = commandBarState(bar);
  if (!st) return;
  Window* w = windowFromHandle(bar);
  HFONT font = fontOf(bar);
  Menu* menu = menuFromHandle(st->menu);
  // From here on, right is the limit for what is still to be placed. With a client width of 240 it
  // starts at 238; Close takes 215 to 238 and OK 186 to 214, which leaves 185 for the entries on
  // the left.
  int right = clientRect(w).right - 2;
  for (auto it = st->entries.rbegin(); it != st->entries.rend() && isAdornment(it->kind); ++it) {
    int cx = adornmentWidth(it->kind);
    it->rect = RECT{right - cx, kTop, right, kTop + kButtonHeight};
    right -= cx + 1;
  }
  size_t count = firstAdornment(st);
  std::vector<int> widths(count), narrowest(count);
  int total = 0;
  for (size_t i = 0; i < count; ++i) {
    const BarEntry& e = st->entries[i];
    // Both widths are equal for a button, so the shrinking loop passes it by.
    widths[i] = narrowest[i] = kButtonWidth;
    if (e.kind == BarEntryKind::Separator) {
      widths[i] = kSeparatorWidth;
      narrowest[i] = kNarrowestSeparator;
    } else if (e.kind == BarEntryKind::MenuTitle && menu) {
      int text = textWidth(font, withoutMnemonic(menu->items[e.menuPosition].text));
      // A title has 12 pixels of padding and may go down to 4: text 40 wide gets 52 and can shrink
      // to 44.
      widths[i] = text + 12;
      narrowest[i] = text + 4;
    }
    total += widths[i];
  }
  // Each pass takes at most one pixel from an entry, which spreads the loss evenly. A title of 52,
  // a separator of 6 and a button of 23 make 81; with room for 76, three passes leave 49, 4 and
  // 23. A pass that finds nothing to take sets gave to false and ends the loop, even if the total
  // is still too large.
  for (bool gave = true; total > right && gave;) {
    gave = false;
    for (size_t i = 0; i < count && total > right; ++i)
      if (widths[i] > narrowest[i]) {
        --widths[i];
        --total;
        gave = true;
      }
  }
  int x = 0;
  for (size_t i = 0; i < count; ++i) {
    st->entries[i].rect = RECT{x, kTop, x + widths[i], kTop + kButtonHeight};
    x += widths[i];
  }
  invalidate(w);
}

void registerCommandBarClass() {
  registerControlClass(kCommandBarClass, commandBarProc);
}

}  // namespace device

using namespace device;

HWND CommandBar_Create(HINSTANCE instance, HWND owner, int id) {
  Window* o = windowFromHandle(owner);
  if (!o) return nullptr;
  registerStandardControls();
  HWND bar = CreateWindowExW(0, kCommandBarClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, clientRect(o).right,
                             kCommandBarHeight, owner, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                             instance, nullptr);
  // Directs the owner's menu keys to this bar; destroyCommandBar undoes it.
  if (bar) o->menuKeys = bar;
  return bar;
}

BOOL CommandBar_InsertMenubar(HWND bar, HINSTANCE instance, WORD menuId, WORD button) {
  CommandBarState* st = commandBarState(bar);
  if (!st) return FALSE;
  // Loaded before the old menu is touched, so a failure leaves the bar as it was.
  HMENU menu = LoadMenuW(instance, MAKEINTRESOURCEW(menuId));
  if (!menu) return FALSE;
  if (st->menu) {
    // The open menu is closed before its titles and the menu itself go, since the titles hold
    // nothing but positions in that menu.
    closeMenuBar(bar);
    std::erase_if(st->entries, [](const BarEntry& e) { return e.kind == BarEntryKind::MenuTitle; });
    DestroyMenu(st->menu);
  }
  // The bar owns the menu from here and destroys it when it is replaced or when the bar is
  // destroyed.
  st->menu = menu;
  // Worked out after the old titles are gone, so button counts the remaining entries. A value past
  // the last button is cut back: with 3 buttons and a Close adornment, 10 becomes 3.
  size_t at = std::min<size_t>(button, firstAdornment(st));
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    BarEntry e;
    e.kind = BarEntryKind::MenuTitle;
    e.menuPosition = i;
    st->entries.insert(st->entries.begin() + static_cast<long>(at + i), e);
  }
  layoutCommandBar(bar);
  return TRUE;
}

HMENU CommandBar_GetMenu(HWND bar, WORD) {
  CommandBarState* st = commandBarState(bar);
  // The menu stays the bar's property, so the caller must not destroy it.
  return st ? st->menu : nullptr;
}

int CommandBar_AddBitmap(HWND bar, HINSTANCE instance, int bitmapId, int imageCount, int imageWidth,
                         int imageHeight) {
  CommandBarState* st = commandBarState(bar);
  if (!st || imageCount <= 0) return -1;
  HBITMAP bitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(bitmapId));
  if (!bitmap) return -1;
  ImageStrip strip;
  strip.bitmap = bitmap;
  // Continues the numbering where the last strip ended. Strips of 5 and 4 images return 0 and 5,
  // and a button reaches the second strip's first picture with image 5.
  strip.first = st->strips.empty() ? 0 : st->strips.back().first + st->strips.back().count;
  strip.count = imageCount;
  strip.width = imageWidth > 0 ? imageWidth : 16;
  strip.height = imageHeight > 0 ? imageHeight : 16;
  st->strips.push_back(strip);
  // Buttons may have been added before their pictures, so the bar is drawn again.
  invalidate(windowFromHandle(bar));
  return strip.first;
}

BOOL CommandBar_AddToolTips(HWND bar, UINT count, LPWSTR* texts) {
  CommandBarState* st = commandBarState(bar);
  if (!st || (count && !texts)) return FALSE;
  // The new texts replace the old set rather than extend it.
  st->toolTips.clear();
  // A null or resource-number entry is stored as an empty text instead of being skipped, which
  // keeps later texts at the right button numbers; showHoverTip shows nothing for an empty one.
  for (UINT i = 0; i < count; ++i)
    st->toolTips.emplace_back(texts[i] && !IS_INTRESOURCE(texts[i]) ? texts[i] : u"");
  return TRUE;
}

BOOL CommandBar_AddAdornments(HWND bar, DWORD flags, DWORD) {
  CommandBarState* st = commandBarState(bar);
  if (!st) return FALSE;
  // The set is rebuilt on each call, so repeating it does not add a second Close button.
  std::erase_if(st->entries, [](const BarEntry& e) { return isAdornment(e.kind); });
  // Close needs no flag. It is appended last, and as layoutCommandBar works from the back, it ends
  // up at the far right.
  for (BarEntryKind k : {BarEntryKind::Help, BarEntryKind::Ok, BarEntryKind::Close}) {
    if (k == BarEntryKind::Help && !(flags & CMDBAR_HELP)) continue;
    if (k == BarEntryKind::Ok && !(flags & CMDBAR_OK)) continue;
    BarEntry e;
    e.kind = k;
    st->entries.push_back(e);
  }
  layoutCommandBar(bar);
  return TRUE;
}

int CommandBar_Height(HWND bar) {
  Window* w = windowFromHandle(bar);
  // The state is checked before w is used, because a dead handle has no window; the height is then
  // 0.
  return commandBarState(bar) ? height(w->rect) : 0;
}

BOOL CommandBar_Show(HWND bar, BOOL show) {
  if (!commandBarState(bar)) return FALSE;
  ShowWindow(bar, show ? SW_SHOW : SW_HIDE);
  return TRUE;
}
