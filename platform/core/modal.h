// Modality: the modal dialogs that run (innermost last), which windows may take input meanwhile,
// and the message loop a modal dialog or a tracked menu runs of its own.
#pragma once

#include <functional>

#include "platform/api.h"

namespace device {

struct Window;

// Whether a window may take input now: it is enabled, and no modal dialog keeps it out.
bool acceptsInput(Window* w);
void pushModal(Window* dialog);
void popModal(Window* dialog);
Window* topModal();
// A window that goes away leaves the stack; a device reset empties it.
void forgetModal(Window* w);
void clearModal();

// A loop of its own (a modal dialog, a tracked menu): runs messages until ended() says so, asked
// before each one. take may take a message first, else it is translated and dispatched. WM_QUIT
// ends the loop and is posted again, so the loop outside ends too.
void runOwnLoop(const std::function<bool()>& ended, const std::function<bool(MSG&)>& take = nullptr);

}  // namespace device
