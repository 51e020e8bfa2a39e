// Keyboard focus, mouse capture, modality and the translation of display input into messages.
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

bool shiftDown();
bool ctrlDown();
bool altDown();

}  // namespace device
