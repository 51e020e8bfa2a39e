// Starting the device: options, folders, the display, then the application's WinMain.
#pragma once

namespace device {

// The program's main(): returns the process exit status.
int runDevice(int argc, char** argv);
// Destroys every window, timer and queued message and forgets focus and modality; tests call it
// between cases.
void resetDeviceState();
// How many synthetic key events the application injected (they reset the idle timer).
int keepAwakeCount();

}  // namespace device
