// The registry's database: the file opened on first use (checked, and set aside when it is not a
// registry of ours), its prepared statements, the table of key handles it has given out, and what
// the user must be told about it. Only registry.cpp and registry_store.cpp use this.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/system/database.h"

namespace device {

// A key handle given out by RegOpenKeyExW / RegCreateKeyExW; valid while it is in the table.
struct KeyHandle {
  int64_t id;
};

// The registry's statements, by their place in its statement table.
enum RegistryStatement : size_t {
  kFindRoot,
  kFindChild,
  kInsertKey,
  kDeleteKey,
  kEnumKey,
  kGetValue,
  kSetValue,
  kDeleteValue,
  kBegin,
  kCommit,
  kRollback,
};

// What a registry call is for: a failure to read means the settings are not read, a failure to
// write that they are not kept; the user is told which.
enum class Purpose { Read, Write };

struct RegistryStore {
  std::mutex lock;             // every registry call holds it
  std::string configuredPath;  // empty: <device folder>/registry.db
  std::string openedPath;      // the file db is, or the one that could not be opened
  sqlite3* db = nullptr;
  std::string readOnlyReason;  // why writes are refused; empty while they are allowed
  StatementTable sql;
  std::unordered_set<KeyHandle*> handles;
  int64_t busyDeadline = 0;   // steady-clock microseconds: a lock is waited for until then
  int64_t quietUntil = 0;     // after a failed open, reads try again without waiting until then
  bool inUpdate = false;      // between DeviceBeginRegistryUpdate and DeviceEndRegistryUpdate
  bool updateFailed = false;  // a write inside the update failed: it is not kept
  NoticeBoard notices;        // sentences for the user, each given once
  ~RegistryStore();
};

RegistryStore& registryStore();
// The database, opened (or tried again) by the call that needs it; nullptr when there is none to
// be had. The default file follows the device folder, so a test that points KALVORA_DEVICE_DIR
// elsewhere gets a registry there (the handles of the previous one become invalid). Starts the
// call's bounded wait for locks, unless an update has started it.
sqlite3* registryDatabase(RegistryStore& store, Purpose purpose);
// A write that failed with SQLite's rc: the user is told the settings are not kept, and why.
void noteWriteFailure(RegistryStore& store, int rc);

}  // namespace device
