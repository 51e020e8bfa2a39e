// What the tests read of the input's state (input.h); the program itself never asks.
#pragma once

namespace device {

// How many synthetic key events the application injected (they reset the idle timer).
int keepAwakeCount();

}  // namespace device
