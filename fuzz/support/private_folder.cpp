#include "fuzz/support/private_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "fuzz/support/fuzz_check.h"

namespace fuzzing {
namespace {

std::string& folder() {
  static std::string path;
  return path;
}

// At exit the registry has closed its database already (its store is destroyed before this runs).
void removeFolder() {
  std::error_code ignored;
  if (!folder().empty()) std::filesystem::remove_all(folder(), ignored);
}

}  // namespace

const std::string& privateFolder() {
  if (folder().empty()) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp                     ? tmp
                                      : access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                                      : "/tmp") +
                          "/kalvora-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
    folder() = pattern;
    std::atexit(removeFolder);
  }
  return folder();
}

}  // namespace fuzzing
