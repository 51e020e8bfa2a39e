// What the system needs from the desktop it runs on: sound out and a screen to open pages on.
// The display in use fills it in; without one (or with the headless display of tests) the system
// plays nothing and opens nothing.
#pragma once

#include <functional>
#include <string>

namespace device {

struct DesktopServices {
  // Plays a wave file by host path; false when it cannot be played.
  std::function<bool(const std::string& path)> playSound;
  // Whether a page handed to the desktop's opener would be shown to anyone.
  std::function<bool()> showsPages;
};

void setDesktopServices(DesktopServices services);
bool desktopPlaySound(const std::string& path);
bool desktopShowsPages();

}  // namespace device
