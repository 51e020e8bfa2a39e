// The tests' hold on the registry (registry.h): where it lives, and opening and closing it at will.
#pragma once

#include <string>

namespace device {

enum class RegistryAccess { ReadWrite, ReadOnly };

// Where the registry lives from now on; empty means the default. Closes an open registry, which
// invalidates every key handle it gave out.
void setRegistryPath(const std::string& path);
// Opens the registry at path now (read-only access is how a write-protected file behaves for anyone
// but root). A damaged file is set aside first. False when no database could be opened: reads then
// find nothing and writes fail.
bool openRegistry(const std::string& path, RegistryAccess access = RegistryAccess::ReadWrite);
// Closes the database and invalidates every key handle; the next call opens it again lazily.
void closeRegistry();

}  // namespace device
