// Bringing the device back to its state at power-on, between tests.
#include <vector>

#include "platform/core/input.h"
#include "platform/core/paint_pass.h"
#include "platform/core/timer.h"
#include "platform/core/window.h"
#include "platform/device.h"

namespace device {
void resetInputState();

void resetDeviceState() {
  std::vector<Window*> tops = topLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (windowFromHandle((*it)->handle)) DestroyWindow((*it)->handle);
  clearWindowClasses();
  killAllTimers();
  resetQueues();
  resetInputState();
  paintInvalidWindows();
}
}  // namespace device
