// The one message loop of the tests. A loop offers each message to a pre-translate step first, as
// the program's own loop offers it to the hot keys and the sheet; a test of the application sets
// that step to the program's own.
#pragma once

#include <functional>

#include "platform/api.h"

namespace testing_device {

// True when the step took the message, so it is neither translated nor dispatched.
using PreTranslate = std::function<bool(MSG*)>;

// The step every loop of the tests uses from now on; an empty one offers nothing.
void setPreTranslate(PreTranslate step);

// Handles every message that is waiting (input included), without letting time pass. A WM_QUIT it
// meets stays posted for the loop that is to end.
void pumpMessages();

// Runs the loop until WM_QUIT or until the display's script is exhausted; returns the quit code.
int runMessages();

}  // namespace testing_device
