// HKEY_LOCAL_MACHINE in one SQLite database, by default <device folder>/registry.db, opened on
// first use. These are the hooks of the program's start-up and of the tests.
#pragma once

#include <string>

namespace device {

enum class RegistryAccess { ReadWrite, ReadOnly };

// Where the registry lives from now on; empty means the default. Closes an open registry, which
// invalidates every key handle it gave out.
void setRegistryPath(const std::string& path);
// Opens the registry at path now (a test can ask for read-only access, which is how a write-protected
// file behaves for anyone but root). A damaged file is set aside first. False when no database could
// be opened: reads then find nothing and writes fail.
bool openRegistry(const std::string& path, RegistryAccess access = RegistryAccess::ReadWrite);
// The file the registry is in, or would be opened from.
std::string registryPath();
// Closes the database and invalidates every key handle; the next call opens it again lazily.
void closeRegistry();

}  // namespace device
