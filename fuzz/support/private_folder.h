// A folder of the fuzzer's own for the files a case writes, removed when the process exits.
#pragma once

#include <string>

namespace fuzzing {

// Made on the first call: under TMPDIR, else on the memory file system when there is one, where the
// registry's synced writes cost nothing. A crash leaves it behind, so scripts/fuzz.sh points TMPDIR
// at a folder of its own.
const std::string& privateFolder();

}  // namespace fuzzing
