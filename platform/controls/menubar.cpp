// The menu bar inside the command bar: opening a title's popup (the owner hears WM_INITMENUPOPUP
// first, so it can set item states), walking the titles with the keyboard, and ending the menu.
#include "platform/controls/commandbar.h"
#include "platform/core/input.h"
#include "platform/core/menu.h"
#include "platform/core/modal.h"
#include "platform/core/window.h"

namespace device {
namespace {

void destroyPopup(CommandBarState* st) {
  HWND popup = st->popup;
  st->popup = nullptr;
  if (popup) DestroyWindow(popup);
}

int titleWithMnemonic(CommandBarState* st, UINT letter) {
  Menu* menu = menuFromHandle(st->menu);
  if (!menu || letter == 0) return -1;
  if (letter >= 'a' && letter <= 'z') letter -= 32;
  for (size_t i = 0; i < menu->items.size(); ++i)
    if (titleEntry(st, static_cast<int>(i)) >= 0 && mnemonicOf(menu->items[i].text) == letter)
      return static_cast<int>(i);
  return -1;
}

// The title delta steps from the highlighted one, wrapping around.
int neighbourTitle(CommandBarState* st, int delta) {
  int n = GetMenuItemCount(st->menu);
  int position = st->hotTitle;
  for (int step = 0; step < n; ++step) {
    position = ((position + delta) % n + n) % n;
    if (titleEntry(st, position) >= 0) break;
  }
  return position;
}

}  // namespace

void setMenuActive(CommandBarState* st, bool active) {
  st->menuActive = active;
  setMenuOwnsKeyboard(active);
}

void openMenuTitle(HWND bar, int position, bool byKeyboard) {
  CommandBarState* st = commandBarState(bar);
  // Not while a modal dialog (or a disabled owner) keeps the bar from input.
  if (!st || titleEntry(st, position) < 0 || !acceptsInput(windowFromHandle(bar))) return;
  Menu* menu = menuFromHandle(st->menu);
  if (!menu || position >= static_cast<int>(menu->items.size())) return;
  if (!st->menuActive) st->savedFocus = GetFocus();
  destroyPopup(st);
  setMenuActive(st, true);
  st->hotTitle = position;
  st->hover = -1;
  hideToolTip(st->toolTip);
  invalidate(windowFromHandle(bar));
  const MenuItem& title = menu->items[position];
  if (!title.popup) {
    // A title that is a command of its own.
    if (title.id && !title.separator) chooseMenuCommand(bar, title.id);
    return;
  }
  HMENU sub = GetSubMenu(st->menu, position);
  // The owner sets the items' states before the popup exists, so it opens with them.
  SendMessageW(st->owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), position);
  st = commandBarState(bar);
  if (!st || !st->menuActive || st->hotTitle != position || st->popup) return;
  const BarEntry& e = st->entries[titleEntry(st, position)];
  // Right below the bar, under the title.
  POINT p{e.rect.left, clientRect(windowFromHandle(bar)).bottom};
  ClientToScreen(bar, &p);
  HWND popup = createMenuPopup(&st->popupHost, bar, sub, p, byKeyboard);
  st = commandBarState(bar);
  if (!st) {
    DestroyWindow(popup);
    return;
  }
  st->popup = popup;
  if (popup) {
    SetFocus(popup);
    SetCapture(popup);
  }
}

void closeMenuBar(HWND bar) {
  CommandBarState* st = commandBarState(bar);
  if (!st) return;
  bool wasActive = st->menuActive;
  HWND focus = st->savedFocus;
  setMenuActive(st, false);
  st->hotTitle = -1;
  st->savedFocus = nullptr;
  destroyPopup(st);
  invalidate(windowFromHandle(bar));
  if (!wasActive) return;
  if (IsWindow(focus))
    SetFocus(focus);
  else if (GetFocus() == bar || !GetFocus())
    SetFocus(nullptr);
}

void chooseMenuCommand(HWND bar, UINT id) {
  CommandBarState* st = commandBarState(bar);
  if (!st) return;
  HWND owner = st->owner;
  // The menu closes first: the command may well open a modal dialog.
  closeMenuBar(bar);
  PostMessageW(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void MenuBarPopupHost::choose(UINT id) {
  chooseMenuCommand(bar, id);
}

void MenuBarPopupHost::dismiss() {
  closeMenuBar(bar);
}

void MenuBarPopupHost::sideways(int delta) {
  CommandBarState* st = commandBarState(bar);
  if (st && menuTitleCount(st) > 0) openMenuTitle(bar, neighbourTitle(st, delta), true);
}

void MenuBarPopupHost::pointerOutside(POINT screen, bool buttonDown) {
  CommandBarState* st = commandBarState(bar);
  Window* w = windowFromHandle(bar);
  if (!st || !w) return;
  POINT p = screen;
  ScreenToClient(bar, &p);
  bool overBar = contains(screenRect(w), screen);
  for (const BarEntry& e : st->entries)
    if (overBar && e.kind == BarEntryKind::MenuTitle && contains(e.rect, p) &&
        e.menuPosition != st->hotTitle) {
      openMenuTitle(bar, e.menuPosition, false);
      return;
    }
  // Anywhere else, the open popup's own title too, a press ends the menu.
  if (buttonDown) closeMenuBar(bar);
}

bool menuBarMnemonic(HWND bar, UINT letter) {
  CommandBarState* st = commandBarState(bar);
  if (!st || !acceptsInput(windowFromHandle(bar))) return false;
  int position = titleWithMnemonic(st, letter);
  if (position < 0) return false;
  openMenuTitle(bar, position, true);
  return true;
}

bool menuBarActivate(HWND bar) {
  CommandBarState* st = commandBarState(bar);
  if (!st) return false;
  if (st->menuActive) {
    closeMenuBar(bar);
    return true;
  }
  if (!acceptsInput(windowFromHandle(bar))) return false;
  int first = -1;
  for (const BarEntry& e : st->entries)
    if (e.kind == BarEntryKind::MenuTitle && (first < 0 || e.menuPosition < first)) first = e.menuPosition;
  if (first < 0) return false;
  st->savedFocus = GetFocus();
  setMenuActive(st, true);
  st->hotTitle = first;
  SetFocus(bar);
  invalidate(windowFromHandle(bar));
  return true;
}

void menuBarKey(HWND bar, UINT vk) {
  CommandBarState* st = commandBarState(bar);
  if (!st || !st->menuActive || st->popup) return;
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
      st->hotTitle = neighbourTitle(st, vk == VK_LEFT ? -1 : 1);
      invalidate(windowFromHandle(bar));
      break;
    case VK_RETURN:
    case VK_DOWN:
    case VK_UP:
      openMenuTitle(bar, st->hotTitle, true);
      break;
    case VK_ESCAPE:
      closeMenuBar(bar);
      break;
    default: {
      int position = titleWithMnemonic(st, vk);
      if (position >= 0) openMenuTitle(bar, position, true);
      break;
    }
  }
}

}  // namespace device
