/*
 * Passes the command line on unchanged; runDevice's result becomes the process's exit status.
 */
#include "platform/device.h"

int main(int argc, char** argv) {
  return device::runDevice(argc, argv);
}
