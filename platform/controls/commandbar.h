// The command bar's shared state: its entries (menu titles, buttons, separators, adornments), its
// tooltips and its menu bar. commandbar.cpp owns the window; menubar.cpp runs the menus on it.
#pragma once

#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/controls/menupopup.h"

namespace device {

constexpr int kCommandBarHeight = 26;

enum class BarEntryKind { MenuTitle, Button, Separator, Help, Ok, Close };

struct BarEntry {
  BarEntryKind kind = BarEntryKind::Button;
  RECT rect{};  // client coordinates, set by layoutCommandBar
  int image = 0;
  int command = 0;
  BYTE state = TBSTATE_ENABLED;
  int menuPosition = -1;  // titles: the popup's position in the bar's menu
  int toolTip = -1;       // added buttons and separators: their index in the tooltip texts
};

struct ImageStrip {
  HBITMAP bitmap = nullptr;
  int first = 0;  // image index of the strip's first image
  int count = 0;
  int width = 16;
  int height = 16;
};

// The open popup's side of the menu bar (menubar.cpp): a choice or Escape ends the menu, Left and
// Right open the neighbouring title's popup, the pointer over another title switches to its popup,
// and a press anywhere else ends the menu.
class MenuBarPopupHost final : public MenuPopupHost {
 public:
  HWND bar = nullptr;
  void choose(UINT id) override;
  void dismiss() override;
  void pointerOutside(POINT screen, bool buttonDown) override;
  void sideways(int delta) override;
};

struct CommandBarState {
  HWND owner = nullptr;
  std::vector<BarEntry> entries;  // left to right; adornments last
  HMENU menu = nullptr;
  std::vector<ImageStrip> strips;
  std::vector<std::u16string> toolTips;
  int addedButtons = 0;
  // The mouse: the entry held down, and the one the pointer rests on (for its tooltip).
  int pressed = -1;
  bool pressedInside = false;
  int hover = -1;
  HWND toolTip = nullptr;
  // The menu bar: active while a popup is open or the titles are walked with the keyboard.
  bool menuActive = false;
  int hotTitle = -1;  // menu position of the highlighted title
  HWND popup = nullptr;
  MenuBarPopupHost popupHost;  // what the open popup answers to
  HWND savedFocus = nullptr;   // where the focus goes back when the menu ends
};

CommandBarState* commandBarState(HWND bar);
// Places every entry; called whenever entries change.
void layoutCommandBar(HWND bar);
int menuTitleCount(const CommandBarState* st);
// The entry index of the title at a menu position, or -1.
int titleEntry(const CommandBarState* st, int menuPosition);

// The menu bar (menubar.cpp). Each call may destroy the open popup window.
// While the menu is active it owns the keyboard: the accelerators leave its keys alone.
void setMenuActive(CommandBarState* st, bool active);
// Tells the owner (WM_INITMENUPOPUP) and then opens the popup of the title at menuPosition.
void openMenuTitle(HWND bar, int menuPosition, bool byKeyboard);
// Ends the menu altogether and gives the focus back.
void closeMenuBar(HWND bar);
// Ends the menu, then posts WM_COMMAND(id, 0) to the owner.
void chooseMenuCommand(HWND bar, UINT id);
// Keyboard entry points: Alt+letter, F10, and keys while the titles are active.
bool menuBarMnemonic(HWND bar, UINT letter);
bool menuBarActivate(HWND bar);
void menuBarKey(HWND bar, UINT vk);

// The tooltip window (tooltip.cpp): shown below a point, hidden by destroying it.
HWND showToolTip(HWND owner, const std::u16string& text, POINT screenTopLeft);
void hideToolTip(HWND& toolTip);

}  // namespace device
