// The message queues of the loop (queue.cpp).
#pragma once

namespace device {

// Forgets every posted message, queued input and a pending quit.
void resetQueues();

}  // namespace device
