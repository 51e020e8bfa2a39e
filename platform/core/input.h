// Keyboard focus, mouse capture and the translation of display input into messages.
#pragma once

#include <deque>

#include "platform/api.h"
#include "platform/core/window.h"
#include "platform/display/display.h"

namespace device {

// Turns one display event into messages on the input queue (or runs a test's action).
void handleInput(const InputEvent& event);
std::deque<MSG>& inputQueue();

// Called when a window goes away or is hidden or disabled: focus and capture leave it.
void forgetWindowInput(Window* w);
void hideWindowInput(Window* w);

// The window that receives WM_CLOSE for the desktop's close button and signals: the first
// top-level window the application created that still exists.
HWND mainWindow();

// An open menu owns the keyboard: its letters choose its items, so the accelerators stand aside.
// The menu controls set it while a menu is active and clear it when the menu ends.
void setMenuOwnsKeyboard(bool owns);
bool menuOwnsKeyboard();

bool shiftDown();
bool ctrlDown();
bool altDown();

// F12 belongs to the platform: with a handler set, the key calls it and never reaches a window.
void setScreenshotKeyHandler(void (*handler)());
// Forgets focus, capture, modality, the keys held and the menu's hold on the keyboard.
void resetInputState();

}  // namespace device
