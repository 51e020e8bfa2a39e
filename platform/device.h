// Starting the device: the application's registration, then options, folders, the display and the
// application's WinMain.
#pragma once

// The application's, as WinMain is: hands the device its resource tables and its own options
// (platform/resource_script.h, platform/system/app_options.h). The program's entry calls it before
// the device starts; what runs the application without that entry (a test) calls it first too.
void registerApplication();

namespace device {

// The program's main(): returns the process exit status.
int runDevice(int argc, char** argv);

}  // namespace device
