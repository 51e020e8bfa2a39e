// The desktop's opener as the device's help viewer starts it (CreateProcessW of the help viewer):
// whoever shows the user what became of the page listens here.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace device {

enum class OpenerState {
  Running,  // not ended yet (a browser it waits for, or still starting one)
  Opened,   // ended with success
  Failed,   // ended with failure: nothing on the desktop could open the page
};

// What became of an opener this program started; Opened for one it no longer knows.
OpenerState openerState(pid_t pid);

// Called each time the help viewer hands a page to the desktop's opener, with the opener's pid,
// or 0 when no opener could be started.
void setOpenerListener(std::function<void(pid_t pid, const std::string& page)> listener);

}  // namespace device
