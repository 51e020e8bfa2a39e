/*
 * Keeps one process-wide set of desktop callbacks; a query answers false when its callback is
 * unset or itself returns false.
 */
#include "platform/system/desktop.h"

#include <utility>

namespace device {
namespace {
DesktopServices services;
}

void setDesktopServices(DesktopServices given) {
  services = std::move(given);
}

bool desktopPlaySound(const std::string& path) {
  return services.playSound && services.playSound(path);
}

bool desktopShowsPages() {
  return services.showsPages && services.showsPages();
}

}  // namespace device
