// The display in use, and what it gives the system of the desktop.
#include "platform/display/display.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/api.h"
#include "platform/display/headless/headless_display.h"
#include "platform/system/desktop.h"

namespace device {
namespace {
Display* currentDisplay = nullptr;
int generation = 0;
}  // namespace

Display& display() {
  // Tests that never set a display still get one that draws nothing.
  if (!currentDisplay) currentDisplay = createHeadlessFallback();
  return *currentDisplay;
}

void setDisplay(Display* d) {
  currentDisplay = d;
  ++generation;
  DesktopServices services;
  if (d) {
    services.playSound = [d](const std::string& path) { return d->playSound(path); };
    services.showsPages = [d] { return !d->isHeadless(); };
  }
  setDesktopServices(std::move(services));
}

int displayGeneration() {
  return generation;
}

bool Display::saveScreenshot(const std::string& path) {
  std::FILE* png = std::fopen(path.c_str(), "wbe");
  if (!png) return false;
  bool written = writeScreenshot(png);
  const int why = errno;
  written = std::fclose(png) == 0 && written;
  if (written) return true;
  std::remove(path.c_str());
  errno = why;
  return false;
}

namespace {
void (*screenLostHandler)() = nullptr;
}  // namespace

void screenLost() {
  static bool once = false;
  if (!once) {
    once = true;
    std::fputs(
        "kalvora: the display has gone away (the connection to the X server is lost); "
        "keeping the settings and the race journal, then ending\n",
        stderr);
    if (screenLostHandler) screenLostHandler();
  }
  std::fflush(nullptr);
  _exit(1);  // the display's own teardown would need the display
}

}  // namespace device

void DeviceSetScreenLostHandler(void (*handler)(void)) {
  device::screenLostHandler = handler;
}
