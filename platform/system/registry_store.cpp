// Opening the registry's file: a missing folder is made; anything in its place that is not a
// registry of ours (not a file, not a database, damaged, another program's database) is moved
// aside unchanged under a new name and a fresh registry started; a registry of a newer version,
// or one in a write-protected file or folder, is opened read-only. The file is in WAL mode where
// it can be written, so a reader in another process never holds up a write. A lock held by
// another process is waited for within one bounded time per call (or per update), and a file
// that could not be opened is tried again by the next call. What the user must know is said
// once, on the error output and to the application.
#include "platform/system/registry_store.h"

#include <iterator>

#include "platform/system/database.h"
#include "platform/system/paths.h"
#include "platform/system/registry.h"
#include "platform/system/registry_testing.h"

namespace device {
namespace {

// Under 2 s for the whole exit, however many values it writes.
constexpr int64_t kBusyBudgetMicros = 1'500'000;
// After an open failed, reads try again without waiting for this long, so pages built at start
// do not each wait for the same lock.
constexpr int64_t kQuietMicros = 2'000'000;
// SQLite's application_id of a registry of ours ("KlvR"), and the version of its tables.
constexpr int kApplicationId = 0x4B6C7652;
constexpr int kSchemaVersion = 1;

const char* const kSchema = R"(
  CREATE TABLE IF NOT EXISTS keys(
    id INTEGER PRIMARY KEY,
    parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    UNIQUE(parent, folded));
  CREATE TABLE IF NOT EXISTS vals(
    key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    PRIMARY KEY(key, folded)) WITHOUT ROWID;
  INSERT INTO keys(parent, name, folded) VALUES
    (NULL, 'HKEY_CLASSES_ROOT', 'hkey_classes_root'), (NULL, 'HKEY_CURRENT_USER', 'hkey_current_user'),
    (NULL, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine'), (NULL, 'HKEY_USERS', 'hkey_users');
  PRAGMA user_version = 1;
  PRAGMA application_id = 1265399378;
)";
static_assert(kApplicationId == 1265399378 && kSchemaVersion == 1, "the schema's pragmas above");

const DatabaseFormat kRegistryFormat = {kApplicationId,
                                        kSchemaVersion,
                                        kSchema,
                                        {"keys(id,parent,name,folded)", "vals(key,name,folded,type,data)"}};

void closeDatabase(RegistryStore& reg) {
  reg.sql.finalize();
  if (reg.db) sqlite3_close_v2(reg.db);
  reg.db = nullptr;
  for (KeyHandle* handle : reg.handles) delete handle;
  reg.handles.clear();
  reg.readOnlyReason.clear();
  reg.inUpdate = false;
}

// ---------------------------------------------------------------------------------------------
// What the user is told
// ---------------------------------------------------------------------------------------------

void tellOnce(RegistryStore& reg, const std::string& key, const std::string& sentence) {
  reg.notices.tell(key, sentence);
}

void tellNotRead(RegistryStore& reg, const std::string& path, const std::string& reason) {
  tellOnce(reg, "read:" + path + ":" + reason,
           "kalvora could not read its settings from " + path + ": " + reason +
               ". It starts with the default settings.");
}

void tellNotKept(RegistryStore& reg, const std::string& path, const std::string& reason) {
  tellOnce(reg, "keep:" + path + ":" + reason,
           "kalvora could not keep its settings in " + path + ": " + reason + ". Changes are not kept.");
}

// ---------------------------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------------------------

// In the order of RegistryStatement.
const char* const kStatements[] = {
    "SELECT id FROM keys WHERE parent IS NULL AND folded = ?1",
    "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2",
    "INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)",
    "DELETE FROM keys WHERE id = ?1 AND parent IS NOT NULL",
    "SELECT name FROM keys WHERE parent = ?1 ORDER BY folded, id LIMIT 1 OFFSET ?2",
    "SELECT type, data FROM vals WHERE key = ?1 AND folded = ?2",
    ("INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
     "ON CONFLICT(key, folded) DO UPDATE SET name = excluded.name, type = excluded.type, data = "
     "excluded.data"),
    "DELETE FROM vals WHERE key = ?1 AND folded = ?2",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};
static_assert(std::size(kStatements) == kRollback + 1, "a text for every statement");

// A file of ours where it may be written: in WAL mode, so a reader elsewhere never holds up a
// write; marked when it was made before registries were; with its tables when it is new.
int makeReady(sqlite3* db, Kind kind, bool readOnly) {
  if (readOnly) return SQLITE_OK;
  sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
  if (kind == Kind::OursUnmarked)
    sqlite3_exec(db, "PRAGMA application_id = 1265399378", nullptr, nullptr, nullptr);
  return kind == Kind::Fresh ? createSchema(db, kSchema) : SQLITE_OK;
}

// Opens the file at path as the registry, or tells the user why it could not be read; when it was
// opened to write (the settings kept at exit), that they are not kept: a lock held from start to
// exit is told at start and again at exit, never dropped as the same notice.
bool openAt(RegistryStore& reg, const std::string& path, RegistryAccess access, Purpose purpose) {
  closeDatabase(reg);
  reg.openedPath = path;
  StoreFileRules rules;
  rules.format = &kRegistryFormat;
  rules.busyDeadline = &reg.busyDeadline;
  rules.askedReadOnly = access == RegistryAccess::ReadOnly;
  rules.mayOnlyRead = true;
  rules.acceptsUnmarked = true;
  rules.notOurs = "it is not a kalvora settings file";
  rules.makeReady = makeReady;
  rules.tellNotOpened = [&reg, &path, purpose](const std::string& reason) {
    if (purpose == Purpose::Write)
      tellNotKept(reg, path, reason);
    else
      tellNotRead(reg, path, reason);
  };
  rules.tellMovedAside = [&reg, &path](const std::string& reason, const std::string& movedTo) {
    tellOnce(reg, "aside:" + std::to_string(reg.notices.told.size()) + movedTo,
             "kalvora could not use its settings file " + path + ": " + reason + "; it was moved to " +
                 movedTo + " and new settings were started.");
  };
  StoreFile file = openStoreFile(path, rules);
  if (!file.db) return false;
  reg.db = file.db;
  reg.readOnlyReason = file.readOnlyReason;
  sqlite3_exec(reg.db, "PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  if (reg.sql.prepare(reg.db, kStatements) != SQLITE_OK) {
    tellNotRead(reg, path, reg.readOnlyReason.empty() ? "it cannot be used" : reg.readOnlyReason);
    closeDatabase(reg);
    return false;
  }
  if (!reg.readOnlyReason.empty())
    tellOnce(
        reg, "keep:" + path + ":" + reg.readOnlyReason,
        "kalvora reads its settings from " + path + " but cannot keep them: " + reg.readOnlyReason + ".");
  return true;
}

RegistryAccess requestedAccess = RegistryAccess::ReadWrite;

std::string pathOf(const RegistryStore& reg) {
  return reg.configuredPath.empty() ? deviceFolder() + "/registry.db" : reg.configuredPath;
}

}  // namespace

RegistryStore& registryStore() {
  static RegistryStore instance;
  return instance;
}

RegistryStore::~RegistryStore() {
  closeDatabase(*this);
}

sqlite3* registryDatabase(RegistryStore& reg, Purpose purpose) {
  std::string path = pathOf(reg);
  if (reg.db && path != reg.openedPath) closeDatabase(reg);
  int64_t now = steadyMicros();
  bool quiet = !reg.db && purpose == Purpose::Read && now < reg.quietUntil && path == reg.openedPath;
  if (!reg.inUpdate) reg.busyDeadline = quiet ? now : now + kBusyBudgetMicros;
  if (!reg.db && !openAt(reg, path, requestedAccess, purpose)) reg.quietUntil = steadyMicros() + kQuietMicros;
  return reg.db;
}

void noteWriteFailure(RegistryStore& reg, int rc) {
  if (reg.inUpdate) reg.updateFailed = true;
  if ((rc & 0xff) == SQLITE_CONSTRAINT) return;  // the call's own mistake, not the file's
  tellNotKept(reg, reg.openedPath, failureReason(rc, reg.openedPath, reg.readOnlyReason));
}

void setRegistryPath(const std::string& path) {
  RegistryStore& reg = registryStore();
  std::lock_guard guard(reg.lock);
  closeDatabase(reg);
  reg.configuredPath = path;
  reg.quietUntil = 0;
  requestedAccess = RegistryAccess::ReadWrite;
}

bool openRegistry(const std::string& path, RegistryAccess access) {
  RegistryStore& reg = registryStore();
  std::lock_guard guard(reg.lock);
  reg.configuredPath = path;
  requestedAccess = access;
  reg.busyDeadline = steadyMicros() + kBusyBudgetMicros;
  return openAt(reg, path, access, Purpose::Read);
}

std::string registryPath() {
  RegistryStore& reg = registryStore();
  std::lock_guard guard(reg.lock);
  return pathOf(reg);
}

void closeRegistry() {
  RegistryStore& reg = registryStore();
  std::lock_guard guard(reg.lock);
  closeDatabase(reg);
  reg.quietUntil = 0;
}

}  // namespace device
