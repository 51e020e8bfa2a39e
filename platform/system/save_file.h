// Saving a file whole or not at all, on host paths; DeviceBeginSaveFile and DeviceEndSaveFile are
// the same for device paths.
#pragma once

#include <string>

namespace device {

struct SavedFile {
  std::string name;       // as asked for, for the messages
  int fd = -1;            // where the bytes go
  bool inPlace = false;   // a device, a FIFO or the standard output: written straight
  std::string target;     // the regular file that is replaced: the name, or the end of its links
  std::string temporary;  // the new file beside the target until it is renamed over it
  int writeError = 0;     // errno of the write that failed, told when the save ends
};

// Opens path for saving. False, with errno set and nothing changed, when it cannot be: a folder, a
// missing folder, one that cannot be written.
bool beginSave(SavedFile& file, const std::string& path);
// The same for the standard output, written straight.
bool beginSaveToStandardOutput(SavedFile& file);
// written: whether every write went through. True once the file is whole in its place; else the
// earlier file is as it was, no new file is left and errno says why. The descriptor is closed.
bool finishSave(SavedFile& file, bool written);
// "could not write NAME: why", for errno.
std::string saveFailure(const SavedFile& file, int error);

}  // namespace device
