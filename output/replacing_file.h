// A saved file that takes the place of an earlier one only once it is written whole: the bytes go
// to a new file beside it, which is put on the disk and then renamed over the earlier one in one
// step. On any failure the new file is removed and the earlier one stays as it was, so a full disk
// never leaves a cut file under the name of a whole one.
#pragma once

#include <string>

#include "platform/api.h"

struct ReplacingFile {
  std::u16string path;       // where it goes
  std::u16string temporary;  // where it is written meanwhile
  HANDLE file = INVALID_HANDLE_VALUE;
};

// Makes the new file; false when it cannot be made, and nothing is changed.
bool beginReplacing(ReplacingFile& out, LPCWSTR path);
// written: whether every write went through. True when the file took its place; otherwise the new
// file is gone.
bool finishReplacing(ReplacingFile& out, bool written);
