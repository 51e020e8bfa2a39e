// A saved file that takes the place of an earlier one only once it is written whole, through the
// device's save (DeviceBeginSaveFile): on any failure the earlier file stays as it was, so a full
// disk never leaves a cut file under the name of a whole one.
#pragma once

#include "platform/api.h"

struct ReplacingFile {
  HANDLE file = INVALID_HANDLE_VALUE;
};

// Makes the new file; false when it cannot be made, and nothing is changed.
bool beginReplacing(ReplacingFile& out, LPCWSTR path);
// written: whether every write went through. True when the file took its place; otherwise the new
// file is gone.
bool finishReplacing(ReplacingFile& out, bool written);
