// Bringing the device back to its state at power-on: at the program's end, and between tests.
#include "platform/core/device_state.h"

#include <vector>

#include "platform/core/input.h"
#include "platform/core/paint_pass.h"
#include "platform/core/queue.h"
#include "platform/core/timer.h"
#include "platform/core/window.h"

namespace device {

void resetDeviceState() {
  std::vector<HWND> tops;
  for (Window* t : topLevelWindows()) tops.push_back(t->handle);
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) DestroyWindow(*it);
  clearWindowClasses();
  killAllTimers();
  resetQueues();
  resetInputState();
  paintInvalidWindows();
}
}  // namespace device
