// What the tests read of the dialogs (dialog.h); the program itself never asks.
#pragma once

namespace device {

// How many dialogs' states are alive: one per dialog window that still exists.
int liveDialogStates();

}  // namespace device
