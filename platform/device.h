// Starting the device: options, folders, the display, then the application's WinMain.
#pragma once

namespace device {

// The program's main(): returns the process exit status.
int runDevice(int argc, char** argv);

}  // namespace device
