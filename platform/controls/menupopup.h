// The pop-up menu window (menupopup.cpp): a menu's items at a screen point, painted, highlighted
// and chosen with the pointer and the keys. It belongs to a host, the command bar's menu or a menu
// tracked by TrackPopupMenu, which decides what a choice or a dismissal does to the menu.
#pragma once

#include "platform/api.h"

namespace device {

// The host outlives its popup. Every call may destroy the popup window: it returns right after.
class MenuPopupHost {
 public:
  // An item chosen: clicked, Enter on the highlight, or its mnemonic letter.
  virtual void choose(UINT id) = 0;
  // Escape.
  virtual void dismiss() = 0;
  // The pointer outside the popup, moved or pressed (either button).
  virtual void pointerOutside(POINT screen, bool buttonDown) = 0;
  // Left and Right: a host with neighbouring menus moves to one.
  virtual void sideways(int) {}
  // Whether the right button's release on an item chooses it too.
  virtual bool rightButtonChooses() const { return false; }

 protected:
  ~MenuPopupHost() = default;
};

// A top-level window owned by owner's top-level window, kept on the screen. The caller gives it
// the focus and the capture.
HWND createMenuPopup(MenuPopupHost* host, HWND owner, HMENU menu, POINT screenTopLeft, bool selectFirst);

}  // namespace device
