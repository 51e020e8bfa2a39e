// A saved file that takes the place of an earlier one only once it is written whole, through the
// device's save (DeviceBeginSaveFile): on any failure the earlier file stays as it was, so a full
// disk never leaves a cut file under the name of a whole one. What became of it is told back to
// whoever asked for the file, who tells the user.
#pragma once

#include <cstdint>

#include "platform/api.h"

enum class FileWritten : uint8_t {
  Whole,    // written whole, and in its place
  NotMade,  // the new file could not be made: nothing was changed
  Cut,      // a write failed or the file could not take its place: the earlier one is as it was
};

struct WriteOutcome {
  FileWritten written;
  DWORD reason;  // why it is not whole, as the device's GetLastError() gave it; ERROR_SUCCESS when whole
};

struct ReplacingFile {
  HANDLE file = INVALID_HANDLE_VALUE;
};

// Makes the new file; false when it cannot be made, and nothing is changed: notMade() says why.
bool beginReplacing(ReplacingFile& out, LPCWSTR path);
// The outcome of the beginReplacing that has just failed.
WriteOutcome notMade();
// written: whether every write went through. Whole when the file took its place; otherwise Cut, and
// the new file is gone.
WriteOutcome finishReplacing(ReplacingFile& out, bool written);
