// Saving a file whole or not at all. A regular file, or a name not there yet, is replaced: the new
// file is made beside it under a name of its own with O_EXCL, so it never follows a link someone
// planted, then written, put on the disk, renamed over the earlier one, and the folder put on the
// disk after it. A link at the name stays that link: the file at the end of its links is the one
// replaced, as editors do. A device, a FIFO or "-" is written straight, as a shell's redirection
// writes it. The new file is locked while it is written, so a save of the same name meanwhile
// can tell it from one that a killed save left, which it removes.
#include "platform/system/save_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string_view>
#include <unordered_map>

#include "platform/api.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/text.h"

namespace device {
namespace {

constexpr int kMostLinks = 40;  // the kernel's own limit on the links of one path
constexpr std::string_view kTemporaryEnd = ".part";
constexpr std::string_view kNameUnits = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kRandomUnits = 6;
constexpr size_t kMostNameBytes = NAME_MAX;
constexpr char kStandardOutputName[] = "the standard output";

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file a name stands for: the name itself, or the end of its chain of links, which may not
// be there yet (a dangling link names the file to be made).
bool followLinks(std::string& name) {
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat info;
    if (lstat(name.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISLNK(info.st_mode)) return true;
    char link[PATH_MAX];
    const ssize_t length = readlink(name.c_str(), link, sizeof link);
    if (length < 0) return false;
    if (size_t(length) == sizeof link) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string next(link, size_t(length));
    name = next.starts_with('/') ? next : folderOf(name) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

// The start of the new files' names for a file: hidden, and cut (never inside a character) so
// that a whole name still fits the folder.
std::string temporaryPrefix(const std::string& name) {
  const size_t room = kMostNameBytes - 2 - kRandomUnits - kTemporaryEnd.size();
  size_t kept = name.size();
  if (kept > room) {
    kept = room;
    while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
  }
  return "." + name.substr(0, kept) + ".";
}

bool isTemporaryName(std::string_view entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + kRandomUnits + kTemporaryEnd.size()) return false;
  if (entry.substr(0, prefix.size()) != prefix || !entry.ends_with(kTemporaryEnd)) return false;
  return entry.substr(prefix.size(), kRandomUnits).find_first_not_of(kNameUnits) == std::string_view::npos;
}

// A new file of a killed save: a regular file whose lock nobody holds. Never opened through a
// link, and removed only while it is the file that was locked.
void removeIfLeftOver(const std::string& path) {
  struct stat named, opened;
  if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = open(path.c_str(), O_RDONLY | flags);
  if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_WRONLY | flags);
  if (fd < 0) return;
  if (fstat(fd, &opened) == 0 && sameFile(named, opened) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      lstat(path.c_str(), &named) == 0 && sameFile(named, opened))
    unlink(path.c_str());
  close(fd);
}

void removeLeftovers(const std::string& folder, const std::string& prefix) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir))
    if (isTemporaryName(entry->d_name, prefix)) removeIfLeftOver(folder + "/" + entry->d_name);
  closedir(dir);
}

// The new file, made and locked; -1 with errno when none can be made.
int makeTemporary(const std::string& folder, const std::string& prefix, mode_t mode, std::string& path) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = prefix;
    for (size_t i = 0; i < kRandomUnits; ++i) name += kNameUnits[random() % kNameUnits.size()];
    path = folder + "/" + name + std::string(kTemporaryEnd);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    // A file system without locks saves all the same; it only keeps its leftovers.
    const bool taken = flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    // Between the making and the lock another save may have taken the file for a leftover.
    struct stat opened, named;
    if (taken && fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && sameFile(opened, named))
      return fd;
    close(fd);
  }
  errno = EEXIST;
  return -1;
}

bool openInPlace(SavedFile& file, const std::string& path) {
  // A FIFO's open waits for its reader, as a shell's redirection does.
  file.fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  file.inPlace = true;
  if (file.fd < 0) return false;
  struct stat opened;
  if (fstat(file.fd, &opened) == 0 && !S_ISREG(opened.st_mode)) return true;
  // It became a plain file since it was looked at: never written over in place.
  close(file.fd);
  file.fd = -1;
  errno = EAGAIN;
  return false;
}

void syncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The file is whole in its place either way; this only makes the rename outlive a power cut.
  fsync(fd);
  close(fd);
}

}  // namespace

bool beginSave(SavedFile& file, const std::string& path) {
  file = SavedFile{};
  file.name = path;
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  // The name as the system follows it, so that /dev/stdout reaches the pipe behind it.
  struct stat named;
  if (stat(path.c_str(), &named) == 0) {
    if (S_ISDIR(named.st_mode)) {
      errno = EISDIR;
      return false;
    }
    if (!S_ISREG(named.st_mode)) return openInPlace(file, path);
  } else if (errno != ENOENT) {
    return false;
  }
  file.target = path;
  if (!followLinks(file.target)) return false;
  struct stat earlier;
  const bool replaces = stat(file.target.c_str(), &earlier) == 0;
  if (replaces && !S_ISREG(earlier.st_mode)) {
    errno = S_ISDIR(earlier.st_mode) ? EISDIR : EAGAIN;
    return false;
  }
  makeDocumentsFolderFor(file.target);
  const std::string folder = folderOf(file.target), prefix = temporaryPrefix(nameOf(file.target));
  removeLeftovers(folder, prefix);
  // Made private when it replaces a file, then given that file's permissions; a new file gets
  // what any new file gets (the umask, the folder's default access list).
  file.fd = makeTemporary(folder, prefix, replaces ? 0600 : 0666, file.temporary);
  if (file.fd < 0) return false;
  // A file system without permissions (FAT) refuses; the file is saved all the same.
  if (replaces) fchmod(file.fd, earlier.st_mode & 0777);
  return true;
}

bool beginSaveToStandardOutput(SavedFile& file) {
  file = SavedFile{};
  file.name = kStandardOutputName;
  file.inPlace = true;
  file.fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  return file.fd >= 0;
}

bool finishSave(SavedFile& file, bool written) {
  int why = written ? 0 : file.writeError ? file.writeError : EIO;
  if (file.fd < 0 && !why) why = EBADF;
  if (file.inPlace) {
    // A pipe, a terminal or a device keeps nothing to sync.
    if (!why && fsync(file.fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) why = errno;
  } else {
    if (!why && fsync(file.fd) != 0) why = errno;
    if (!why && rename(file.temporary.c_str(), file.target.c_str()) != 0) why = errno;
    // Removed while still locked, so that no other save takes it for a leftover first.
    if (why && !file.temporary.empty()) unlink(file.temporary.c_str());
    if (!why) syncFolder(folderOf(file.target));
  }
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
  errno = why;
  return why == 0;
}

std::string saveFailure(const SavedFile& file, int error) {
  return "could not write " + file.name + ": " + std::strerror(error);
}

}  // namespace device

namespace {

struct SaveTable {
  std::mutex lock;
  std::unordered_map<HANDLE, device::SavedFile> saving;
};

SaveTable& saves() {
  static SaveTable table;
  return table;
}

// Every failed save is said on the error output with its host path; the application tells its
// user in its own words.
void tellFailure(const device::SavedFile& file, int error) {
  std::fprintf(stderr, "kalvora: %s\n", device::saveFailure(file, error).c_str());
  SetLastError(device::deviceErrorOf(error));
}

}  // namespace

HANDLE DeviceBeginSaveFile(LPCWSTR path) {
  const std::u16string_view name = path ? path : u"";
  device::SavedFile file;
  const bool begun = name == u"-" ? device::beginSaveToStandardOutput(file)
                                  : device::beginSave(file, name.empty() ? "" : device::hostPath(name));
  if (!begun) {
    const int error = errno;
    if (file.name.empty()) file.name = device::toUtf8(name);
    tellFailure(file, error);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = device::fileHandleFor(file.fd);
  SaveTable& table = saves();
  std::lock_guard guard(table.lock);
  table.saving.emplace(handle, std::move(file));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL DeviceEndSaveFile(HANDLE handle, BOOL written) {
  device::SavedFile file;
  {
    SaveTable& table = saves();
    std::lock_guard guard(table.lock);
    auto found = table.saving.find(handle);
    if (found == table.saving.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    file = std::move(found->second);
    table.saving.erase(found);
  }
  // A handle closed meanwhile has lost its descriptor: the new file is dropped.
  file.fd = device::releaseFileHandle(handle, &file.writeError);
  if (!device::finishSave(file, written && file.fd >= 0)) {
    tellFailure(file, errno);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
