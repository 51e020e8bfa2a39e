#include "output/replacing_file.h"

bool beginReplacing(ReplacingFile& out, LPCWSTR path) {
  out.file = DeviceBeginSaveFile(path);
  return out.file != INVALID_HANDLE_VALUE;
}

bool finishReplacing(ReplacingFile& out, bool written) {
  if (out.file == INVALID_HANDLE_VALUE) return false;
  const bool kept = DeviceEndSaveFile(out.file, written);
  out.file = INVALID_HANDLE_VALUE;
  return kept;
}
