// The registry's database: the file opened on first use (checked, and set aside when damaged),
// its prepared statements, and the table of key handles it has given out. Only registry.cpp and
// registry_store.cpp use this.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>

namespace device {

// A key handle given out by RegOpenKeyExW / RegCreateKeyExW; valid while it is in the table.
struct KeyHandle {
  int64_t id;
};

struct RegistryStatements {
  sqlite3_stmt* findRoot = nullptr;
  sqlite3_stmt* findChild = nullptr;
  sqlite3_stmt* insertKey = nullptr;
  sqlite3_stmt* deleteKey = nullptr;
  sqlite3_stmt* enumKey = nullptr;
  sqlite3_stmt* getValue = nullptr;
  sqlite3_stmt* setValue = nullptr;
  sqlite3_stmt* deleteValue = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
};

struct RegistryStore {
  std::mutex lock;             // every registry call holds it
  std::string configuredPath;  // empty: <device folder>/registry.db
  std::string openedPath;      // the file db is, or the one that could not be opened
  sqlite3* db = nullptr;
  bool openFailed = false;  // not retried until the path changes
  RegistryStatements sql;
  std::unordered_set<KeyHandle*> handles;
  ~RegistryStore();
};

RegistryStore& registryStore();
// The database, opened on first use; nullptr when there is none to be had. The default file
// follows the device folder, so a test that points KALVORA_DEVICE_DIR elsewhere gets a registry
// there (the handles of the previous one become invalid).
sqlite3* registryDatabase(RegistryStore& store);

}  // namespace device
