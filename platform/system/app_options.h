// The application's own options: the table it registers with the device, their help lines, and the
// device path of a file named on the command line.
#pragma once

#include <string>

namespace device {

// An option of the application's own. Given as "--name=value" or "--name value", the device passes
// it on in WinMain's command line as "--name=value", a file's value as that file's device path (a
// host path becomes one under "\Host"; "-", the standard output, stays "-"), and lists it in --help. An
// option that needs no screen runs the application without a window, and WinMain's result is then the
// process's exit status.
struct ApplicationOption {
  const char* name;       // "--report"
  const char* valueName;  // "FILE" in --help
  const char* help;
  bool fileValue;
  bool withoutScreen;
};
struct ApplicationOptions {
  const ApplicationOption* options;
  int count;
};
// The application's options, from its own table; registered at the program's start
// (registerApplication, platform/device.h), before the options are read.
void registerApplicationOptions(const ApplicationOptions* options);
// The registered option of this name, or null.
const ApplicationOption* applicationOption(const std::string& name);
// The lines of --help for the registered options.
std::string applicationOptionsHelp();
// A host path as the device path of the same file: inside a device folder its path there, else
// under "\Host"; relative paths from the working folder.
std::u16string devicePathForHostFile(const std::string& hostFile);

}  // namespace device
