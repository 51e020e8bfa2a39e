// Menu objects: loaded from the resources or made by the program, item states by command or
// position, mnemonics.
#include "platform/core/menu.h"

#include <unordered_set>

#include "platform/core/resources.h"

namespace device {
namespace {

// Holds submenus as well as top-level menus, so a handle to either can be checked. The set is
// allocated once and never deleted, which keeps it usable while other statics are destroyed at
// exit.
std::unordered_set<Menu*>& menus() {
  static auto* all = new std::unordered_set<Menu*>;
  return *all;
}

Menu* newMenu() {
  auto* menu = new Menu;
  menus().insert(menu);
  return menu;
}

// Recurses into each popup entry, so one call yields a whole tree in which an item's popup pointer
// owns its submenu. An entry with null text becomes a separator.
Menu* buildMenu(const MenuEntry* entries, int count) {
  Menu* menu = newMenu();
  for (int i = 0; i < count; ++i) {
    MenuItem item;
    item.separator = entries[i].text == nullptr;
    if (!item.separator) item.text = entries[i].text;
    item.id = entries[i].id;
    if (entries[i].popup) item.popup = buildMenu(entries[i].popup, entries[i].popupCount);
    menu->items.push_back(item);
  }
  return menu;
}

// By position, only this menu's own items count, separators included. By command, the search goes
// depth-first through the popups and the first match wins; separators and popup items are passed
// over, so their ids never match. The pointer leads into the items vector, so appending to that
// menu may invalidate it.
MenuItem* findItem(Menu* menu, UINT item, UINT flags) {
  if (!menu) return nullptr;
  if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
  for (MenuItem& i : menu->items) {
    if (!i.separator && !i.popup && i.id == item) return &i;
    if (i.popup)
      if (MenuItem* found = findItem(i.popup, item, flags)) return found;
  }
  return nullptr;
}

// Submenus go first, while the items that point to them still exist. Each leaves the set before
// its memory is freed, so its handle no longer resolves.
void freeMenu(Menu* menu) {
  for (MenuItem& i : menu->items)
    if (i.popup) freeMenu(i.popup);
  menus().erase(menu);
  delete menu;
}

}  // namespace

Menu* menuFromHandle(HMENU menu) {
  // The cast pointer is only looked up, not dereferenced, so a null or stale handle is harmless
  // here.
  auto* m = reinterpret_cast<Menu*>(menu);
  return menus().count(m) ? m : nullptr;
}

char16_t mnemonicOf(const std::u16string& text) {
  // Writing i + 1 < size keeps an empty text from underflowing and ignores a trailing &. In "A&&B
  // &c" the pair is skipped whole, and the result is 'C'.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    char16_t c = text[i + 1];
    return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c;
  }
  return 0;
}

std::u16string withoutMnemonic(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the marker and copies what follows unexamined: "&Cut && &Paste" gives "Cut & Paste". A
    // last & with nothing after it is kept.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

}  // namespace device

using namespace device;

HMENU LoadMenuW(HINSTANCE, LPCWSTR name) {
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  const MenuResource* r = findMenu(static_cast<WORD>(reinterpret_cast<uintptr_t>(name)));
  if (!r) return nullptr;
  // Every call builds a separate tree, so item states set on one are not shared with another, and
  // each needs its own DestroyMenu.
  return reinterpret_cast<HMENU>(buildMenu(r->items, r->count));
}

HMENU CreatePopupMenu() {
  return reinterpret_cast<HMENU>(newMenu());
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  Menu* m = menuFromHandle(menu);
  // Menus made by the program hold commands and separators only.
  if (!m || (flags & MF_POPUP)) return FALSE;
  MenuItem item;
  item.separator = (flags & MF_SEPARATOR) != 0;
  if (!item.separator) {
    // A resource id in place of a string pointer must not be read as text, so it gives an empty
    // one, as null does.
    item.text = text && !IS_INTRESOURCE(text) ? text : u"";
    item.id = static_cast<UINT>(id);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  }
  m->items.push_back(std::move(item));
  return TRUE;
}

BOOL DestroyMenu(HMENU menu) {
  Menu* m = menuFromHandle(menu);
  if (!m) return FALSE;
  freeMenu(m);
  return TRUE;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = findItem(menuFromHandle(menu), item, flags);
  if (!i) return -1;
  UINT old = i->state & (MF_GRAYED | MF_DISABLED);
  // Replaces both bits and leaves MF_CHECKED alone. With a state of MF_CHECKED | MF_GRAYED and
  // flags of 0, the item ends as MF_CHECKED and the call returns MF_GRAYED.
  i->state = (i->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = findItem(menuFromHandle(menu), item, flags);
  if (!i) return static_cast<DWORD>(-1);
  DWORD old = i->state & MF_CHECKED;
  i->state = (i->state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = findItem(menuFromHandle(menu), item, flags);
  if (!i) return static_cast<UINT>(-1);
  // Separator and popup are kept outside state, so their flags are added here.
  return i->state | (i->separator ? MF_SEPARATOR : 0) | (i->popup ? MF_POPUP : 0);
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = menuFromHandle(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  // Null for a plain command or separator. The submenu still belongs to its parent and is freed
  // with it.
  return reinterpret_cast<HMENU>(m->items[position].popup);
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = menuFromHandle(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}
