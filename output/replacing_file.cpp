/*
 * Saves by way of a neighbour named with ".part": beginReplacing opens it, the caller writes to
 * its handle, and finishReplacing must follow to put it in place or delete it.
 */
#include "output/replacing_file.h"

namespace {
constexpr char16_t kPartSuffix[] = u".part";
}  // namespace

bool beginReplacing(ReplacingFile& out, LPCWSTR path) {
  out.path = path ? path : u"";
  out.temporary = out.path + kPartSuffix;
  out.file = CreateFileW(out.temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  return out.file != INVALID_HANDLE_VALUE;
}

bool finishReplacing(ReplacingFile& out, bool written) {
  if (out.file == INVALID_HANDLE_VALUE) return false;
  // Flushed before the rename, so the final name is not given to bytes still waiting in the cache.
  const bool flushed = written && FlushFileBuffers(out.file);
  // Closed first, because the file was opened without delete sharing and could otherwise be
  // neither renamed nor deleted.
  const bool closed = CloseHandle(out.file);
  out.file = INVALID_HANDLE_VALUE;
  if (flushed && closed && MoveFileExW(out.temporary.c_str(), out.path.c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  DeleteFileW(out.temporary.c_str());
  return false;
}
