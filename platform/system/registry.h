// HKEY_LOCAL_MACHINE in one SQLite database, by default <device folder>/registry.db, opened on
// first use (the tests move and reopen it through registry_testing.h).
#pragma once

#include <string>

namespace device {

// The file the registry is in, or would be opened from.
std::string registryPath();

}  // namespace device
