// Work owed once the message loop has nothing left to do: the loop runs these functions just
// before it waits for input or a timer. A service that must not cost the call that queued its work
// (the journal's wake of its writer) registers here; the loop itself is in core, above the system,
// so the list lives where both reach it.
#pragma once

namespace device {

// Adds a function to run before each of the loop's waits; one added already stays where it is.
// Called on the loop's thread.
void addLoopWaitHook(void (*hook)());
// Runs the added functions in the order they were added: the message loop, about to wait.
void runLoopWaitHooks();

}  // namespace device
