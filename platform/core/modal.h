// Modality: the modal dialogs that run (innermost last) and which windows may take input meanwhile.
#pragma once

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

}  // namespace device
