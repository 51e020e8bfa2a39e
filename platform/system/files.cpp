// Files on device paths. A file handle is a small object in a table, so a closed or made-up
// handle is refused instead of reaching some other open descriptor.
#include "platform/system/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/api.h"
#include "platform/system/paths.h"

namespace {

using device::deviceErrorOf;

// Callers hold the address of this object as their HANDLE. It is deleted only after its address
// has left the table, by CloseHandle or releaseFileHandle.
struct FileHandle {
  int fd;
  int writeError = 0;  // the first failed write's errno, for a save to tell why it failed
};

// The set holds the addresses of the handles that are open now. The lock guards the set and also
// writeError, which noteWriteError sets while holding it.
struct FileTable {
  std::mutex lock;
  std::unordered_set<FileHandle*> open;
};

// Built on the first call, so the table exists however early in the program's start a file is
// opened.
FileTable& files() {
  static FileTable table;
  return table;
}

// One per thread, so a failure on one thread cannot replace the code another is about to read.
thread_local DWORD lastError = ERROR_SUCCESS;

// Ends a call in one statement whatever it returns: the result's own type is deduced, be it a
// handle, a BOOL or an attribute mask.
template <typename T>
T fail(DWORD error, T result) {
  lastError = error;
  return result;
}

// The descriptor behind a handle, or -1; the table lock is held only while looking.
int descriptorOf(HANDLE file) {
  FileTable& table = files();
  std::lock_guard guard(table.lock);
  auto* handle = static_cast<FileHandle*>(file);
  // Only the pointer's value is compared before fd is read, so a pointer that is not in the table
  // is never followed.
  return table.open.count(handle) ? handle->fd : -1;
}

// Looks the handle up again because WriteFile holds no lock while it writes, and the handle may
// have been closed meanwhile. A later error does not replace the first: ENOSPC followed by EIO
// stays ENOSPC.
void noteWriteError(HANDLE file, int error) {
  FileTable& table = files();
  std::lock_guard guard(table.lock);
  auto* handle = static_cast<FileHandle*>(file);
  if (table.open.count(handle) && !handle->writeError) handle->writeError = error;
}

// A null path becomes an empty string, which callers refuse as ERROR_PATH_NOT_FOUND.
std::string hostPathOf(LPCWSTR path) {
  return path ? device::hostPath(path) : std::string();
}

}  // namespace

namespace device {

DWORD deviceErrorOf(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    default:
      return ERROR_WRITE_FAULT;
  }
}

// From here the descriptor belongs to the handle: CloseHandle closes it, while releaseFileHandle
// gives it back open.
HANDLE fileHandleFor(int fd) {
  auto* handle = new FileHandle{fd};
  FileTable& table = files();
  std::lock_guard guard(table.lock);
  table.open.insert(handle);
  return handle;
}

int releaseFileHandle(HANDLE file, int* writeError) {
  auto* handle = static_cast<FileHandle*>(file);
  {
    FileTable& table = files();
    std::lock_guard guard(table.lock);
    // Of two threads ending the same handle, only one erases it. After that no lookup can reach
    // the object, so it is read and deleted without the lock. On -1, *writeError is left as it
    // was.
    if (!table.open.erase(handle)) return -1;
  }
  const int fd = handle->fd;
  if (writeError) *writeError = handle->writeError;
  delete handle;
  return fd;
}

}  // namespace device

DWORD GetLastError() {
  return lastError;
}

void SetLastError(DWORD error) {
  lastError = error;
}

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD,
                   HANDLE) {
  if (!path) return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  std::string host = hostPathOf(path);
  if (host.empty()) return fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);

  int flags = O_CLOEXEC;
  bool reads = access & GENERIC_READ;
  bool writes = access & GENERIC_WRITE;
  // Without GENERIC_WRITE the file is opened for reading, even when access names neither right.
  flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  switch (disposition) {
    case CREATE_NEW:
      // O_EXCL makes the check and the creation one step: a file already there fails with EEXIST,
      // reported as ERROR_FILE_EXISTS.
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      flags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      flags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      if (!writes) return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
      flags |= O_TRUNC;
      break;
    default:
      return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  }

  // Only a call that may create a file makes the folder; opening an existing one leaves the disk
  // as it was.
  if (flags & O_CREAT) device::makeDocumentsFolderFor(host);
  struct stat before;
  // Looked up before open, since afterwards O_CREAT would have made the file and it would always
  // seem to have existed. Directories are refused here because open accepts one for reading.
  bool existed = stat(host.c_str(), &before) == 0;
  if (existed && S_ISDIR(before.st_mode)) return fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  int fd;
  do {
    fd = open(host.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(deviceErrorOf(errno), INVALID_HANDLE_VALUE);

  HANDLE handle = device::fileHandleFor(fd);
  // Creating over an existing file succeeds and says so, as the platform does.
  bool creates = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  lastError = creates && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
  return handle;
}

BOOL WriteFile(HANDLE file, LPCVOID data, DWORD size, DWORD* written, OVERLAPPED*) {
  if (written) *written = 0;
  int fd = descriptorOf(file);
  if (fd < 0) return fail(ERROR_INVALID_HANDLE, FALSE);
  if (!data && size) return fail(ERROR_INVALID_PARAMETER, FALSE);
  const char* bytes = static_cast<const char*>(data);
  DWORD done = 0;
  while (done < size) {
    // A write may take only part: of 100 bytes, if 60 go first, the next call starts at byte 60
    // with 40 left.
    ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written) *written = done;
      // A write of nothing counts as EIO, or the loop could go round for ever. The errno is copied
      // at once, before later calls can change it.
      const int error = n < 0 ? errno : EIO;
      noteWriteError(file, error);
      return fail(deviceErrorOf(error), FALSE);
    }
    done += DWORD(n);
  }
  if (written) *written = done;
  lastError = ERROR_SUCCESS;
  return TRUE;
}

BOOL ReadFile(HANDLE file, LPVOID data, DWORD size, DWORD* read, OVERLAPPED*) {
  if (read) *read = 0;
  int fd = descriptorOf(file);
  if (fd < 0) return fail(ERROR_INVALID_HANDLE, FALSE);
  if (!data && size) return fail(ERROR_INVALID_PARAMETER, FALSE);
  char* bytes = static_cast<char*>(data);
  DWORD done = 0;
  while (done < size) {  // until the buffer is full or the file ends
    // The parameter named read hides the system call, hence the "::".
    ssize_t n = ::read(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (read) *read = done;
      return fail(ERROR_READ_FAULT, FALSE);
    }
    // The end of the file is a success: TRUE with *read below size, or 0 when nothing was left.
    if (n == 0) break;
    done += DWORD(n);
  }
  if (read) *read = done;
  lastError = ERROR_SUCCESS;
  return TRUE;
}

BOOL CloseHandle(HANDLE object) {
  FileHandle* handle = static_cast<FileHandle*>(object);
  {
    FileTable& table = files();
    std::lock_guard guard(table.lock);
    if (!table.open.erase(handle)) return fail(ERROR_INVALID_HANDLE, FALSE);
  }
  close(handle->fd);
  delete handle;
  lastError = ERROR_SUCCESS;
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  int fd = descriptorOf(file);
  if (fd < 0) return fail(ERROR_INVALID_HANDLE, FALSE);
  if (fsync(fd) != 0) return fail(deviceErrorOf(errno), FALSE);
  lastError = ERROR_SUCCESS;
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR newName, DWORD flags) {
  std::string from = hostPathOf(existing), to = hostPathOf(newName);
  if (from.empty() || to.empty()) return fail(ERROR_PATH_NOT_FOUND, FALSE);
  struct stat info;
  if (stat(to.c_str(), &info) == 0) {
    // rename would replace the target without asking, so the flag has to be checked first.
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return fail(ERROR_ALREADY_EXISTS, FALSE);
    if (S_ISDIR(info.st_mode)) return fail(ERROR_ACCESS_DENIED, FALSE);
  }
  // A move to another file system is not turned into a copy: rename fails with EXDEV, which
  // deviceErrorOf reports as ERROR_WRITE_FAULT.
  if (rename(from.c_str(), to.c_str()) != 0) return fail(deviceErrorOf(errno), FALSE);
  lastError = ERROR_SUCCESS;
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
  std::string host = hostPathOf(path);
  if (host.empty()) return fail(ERROR_PATH_NOT_FOUND, FALSE);
  struct stat info;
  // A failed stat is not reported here; unlink then meets the problem itself and its errno gives
  // the code.
  if (stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return fail(ERROR_ACCESS_DENIED, FALSE);
  if (unlink(host.c_str()) != 0) return fail(deviceErrorOf(errno), FALSE);
  lastError = ERROR_SUCCESS;
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path) {
  std::string host = hostPathOf(path);
  if (host.empty()) return fail(ERROR_PATH_NOT_FOUND, INVALID_FILE_ATTRIBUTES);
  struct stat info;
  if (stat(host.c_str(), &info) != 0) {
    // "\My Documents" is there before its host folder is made, at the first file saved into it.
    if (errno == ENOENT && device::isDocumentsFolder(host)) {
      lastError = ERROR_SUCCESS;
      return FILE_ATTRIBUTE_DIRECTORY;
    }
    return fail(deviceErrorOf(errno), INVALID_FILE_ATTRIBUTES);
  }
  lastError = ERROR_SUCCESS;
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  // Asks whether this process may write the file, so one on a read-only mount also counts as
  // read-only, whatever its mode bits say.
  return access(host.c_str(), W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}
