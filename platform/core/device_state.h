// Bringing the device back to its state at power-on.
#pragma once

namespace device {

// Destroys every window, timer and queued message and forgets focus and modality; the program's
// end calls it, and tests between cases.
void resetDeviceState();

}  // namespace device
