// Menus loaded from the resource script or made by the program, with the states the application
// sets on their items.
#pragma once

#include <string>
#include <vector>

#include "platform/api.h"

namespace device {

struct Menu;

struct MenuItem {
  std::u16string text;  // with its & mnemonic marker
  UINT id = 0;
  UINT state = 0;  // MF_GRAYED, MF_CHECKED
  bool separator = false;
  Menu* popup = nullptr;
};

struct Menu {
  std::vector<MenuItem> items;
};

Menu* menuFromHandle(HMENU menu);
// The letter after the & of a menu text, upper-cased; 0 when none.
char16_t mnemonicOf(const std::u16string& text);
// The text without its & markers ("&&" stays one "&").
std::u16string withoutMnemonic(const std::u16string& text);

}  // namespace device
