// Context menus: TrackPopupMenu shows a menu at a screen point in the pop-up menu window the
// command bar uses, and runs a loop of its own until an item is chosen or the menu is dismissed.
#include <optional>

#include "platform/controls/menupopup.h"
#include "platform/core/input.h"
#include "platform/core/menu.h"
#include "platform/core/modal.h"
#include "platform/core/window.h"

namespace device {
namespace {

// The popup's side of a tracked menu: a choice, Escape or a press outside the popup ends it.
struct TrackedMenu final : MenuPopupHost {
  bool rightButton = false;
  bool ended = false;
  std::optional<UINT> choice;

  void choose(UINT id) override {
    ended = true;
    choice = id;
  }
  void dismiss() override { ended = true; }
  void pointerOutside(POINT, bool buttonDown) override { ended = ended || buttonDown; }
  bool rightButtonChooses() const override { return rightButton; }
};

// The menu also ends, unchosen, when its popup or its owner goes, when the focus leaves the popup,
// or when the owner's window no longer takes input (a modal dialog opened over it).
bool lostInput(HWND popup, HWND owner) {
  Window* o = windowFromHandle(owner);
  return !IsWindow(popup) || !o || GetFocus() != popup || !acceptsInput(topLevelOf(o));
}

}  // namespace
}  // namespace device

using namespace device;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!menuFromHandle(menu) || !IsWindow(owner)) return FALSE;
  // The owner sets the items' states before the popup exists, so it opens with them.
  if (!(flags & TPM_NONOTIFY)) SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  TrackedMenu tracked;
  tracked.rightButton = (flags & TPM_RIGHTBUTTON) != 0;
  HWND focus = GetFocus();
  bool menuHeldKeys = menuOwnsKeyboard();
  // Nothing opens when the owner or the menu went meanwhile.
  HWND popup = createMenuPopup(&tracked, owner, menu, POINT{x, y}, false);
  if (!popup) return FALSE;
  setMenuOwnsKeyboard(true);
  SetFocus(popup);
  SetCapture(popup);
  runOwnLoop([&] { return tracked.ended || lostInput(popup, owner); });
  // A menu that lost the focus leaves it where it went.
  bool focusStayed = GetFocus() == popup;
  DestroyWindow(popup);
  setMenuOwnsKeyboard(menuHeldKeys);
  if (focusStayed && IsWindow(focus)) SetFocus(focus);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(tracked.choice.value_or(0));
  return tracked.choice && PostMessageW(owner, WM_COMMAND, MAKEWPARAM(*tracked.choice, 0), 0);
}
