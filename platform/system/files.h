// The device's file handles over host descriptors, for the services that open their files
// themselves and hand them to WriteFile.
#pragma once

#include "platform/api.h"

namespace device {

// A handle of the file table for fd, owned by the table until it is released.
HANDLE fileHandleFor(int fd);
// Takes the handle out of the table, its descriptor left open: returns the descriptor, or -1 for
// a handle that is not open. *writeError is the errno of the first write through it that failed,
// 0 when none did.
int releaseFileHandle(HANDLE file, int* writeError);
// The device's error code for an errno.
DWORD deviceErrorOf(int error);

}  // namespace device
