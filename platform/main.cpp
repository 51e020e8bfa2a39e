#include "platform/device.h"

int main(int argc, char** argv) {
  // The device reads the application's options and resources from its first step on.
  registerApplication();
  return device::runDevice(argc, argv);
}
