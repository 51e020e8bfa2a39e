#include "platform/system/loop_wait.h"

#include <algorithm>
#include <vector>

namespace device {
namespace {
// Constant-initialised: a hook may be added before main.
std::vector<void (*)()> hooks;
}  // namespace

void addLoopWaitHook(void (*hook)()) {
  if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void runLoopWaitHooks() {
  for (void (*hook)() : hooks) hook();
}

}  // namespace device
