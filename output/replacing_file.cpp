/*
 * Wraps the device's save in a begin and a finish, with the handle valid only between the two.
 * Finishing clears it, so a second finish reports NotMade instead of ending the save twice.
 */
#include "output/replacing_file.h"

bool beginReplacing(ReplacingFile& out, LPCWSTR path) {
  out.file = DeviceBeginSaveFile(path);
  return out.file != INVALID_HANDLE_VALUE;
}

WriteOutcome notMade() {
  return {FileWritten::NotMade, GetLastError()};
}

WriteOutcome finishReplacing(ReplacingFile& out, bool written) {
  if (out.file == INVALID_HANDLE_VALUE) return {FileWritten::NotMade, ERROR_INVALID_HANDLE};
  const bool kept = DeviceEndSaveFile(out.file, written);
  out.file = INVALID_HANDLE_VALUE;
  if (kept) return {FileWritten::Whole, ERROR_SUCCESS};
  return {FileWritten::Cut, GetLastError()};
}
