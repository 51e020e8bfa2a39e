// Opening the registry's file: a missing folder is made; anything in its place that is not a
// registry of ours (not a file, not a database, damaged, another program's database) is moved
// aside unchanged under a new name and a fresh registry started; a registry of a newer version,
// or one in a write-protected file or folder, is opened read-only. The file is in WAL mode where
// it can be written, so a reader in another process never holds up a write. A lock held by
// another process is waited for within one bounded time per call (or per update), and a file
// that could not be opened is tried again by the next call. What the user must know is said
// once, on the error output and to the application.
#include "platform/system/registry_store.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "platform/system/database.h"
#include "platform/system/paths.h"
#include "platform/system/registry.h"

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

void finalizeAll(RegistryStore& reg) {
  finalizeStatements({&reg.sql.findRoot, &reg.sql.findChild, &reg.sql.insertKey, &reg.sql.deleteKey,
                      &reg.sql.enumKey, &reg.sql.getValue, &reg.sql.setValue, &reg.sql.deleteValue,
                      &reg.sql.begin, &reg.sql.commit, &reg.sql.rollback});
}

void closeDatabase(RegistryStore& reg) {
  finalizeAll(reg);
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

std::string reasonOf(RegistryStore& reg, int rc, const std::string& path) {
  return failureReason(rc, path, reg.readOnlyReason);
}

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
// Opening, checking and setting aside what is not a registry of ours
// ---------------------------------------------------------------------------------------------

// Moves what is in the registry's place aside; false (and the user told) when it cannot be moved.
bool moveAside(RegistryStore& reg, const std::string& path, const std::string& reason) {
  std::optional<std::string> moved = setAside(path);
  if (!moved) {
    tellNotRead(reg, path, reason + " and could not be moved aside");
    return false;
  }
  tellOnce(reg, "aside:" + std::to_string(reg.notices.told.size()) + *moved,
           "kalvora could not use its settings file " + path + ": " + reason + "; it was moved to " + *moved +
               " and new settings were started.");
  return true;
}

// immutable: a read-only WAL file in a write-protected folder, whose shared-memory file cannot
// be made; nobody without write access can change it meanwhile.
sqlite3* openFile(RegistryStore& reg, const std::string& path, bool readOnly, bool immutable, int& rc) {
  return openDatabaseFile(path, readOnly, immutable, &reg.busyDeadline, rc);
}

bool prepareAll(RegistryStore& reg) {
  const StatementText texts[] = {
      {&reg.sql.findRoot, "SELECT id FROM keys WHERE parent IS NULL AND folded = ?1"},
      {&reg.sql.findChild, "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2"},
      {&reg.sql.insertKey, "INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)"},
      {&reg.sql.deleteKey, "DELETE FROM keys WHERE id = ?1 AND parent IS NOT NULL"},
      {&reg.sql.enumKey, "SELECT name FROM keys WHERE parent = ?1 ORDER BY folded, id LIMIT 1 OFFSET ?2"},
      {&reg.sql.getValue, "SELECT type, data FROM vals WHERE key = ?1 AND folded = ?2"},
      {&reg.sql.setValue,
       "INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
       "ON CONFLICT(key, folded) DO UPDATE SET name = excluded.name, type = excluded.type, data = "
       "excluded.data"},
      {&reg.sql.deleteValue, "DELETE FROM vals WHERE key = ?1 AND folded = ?2"},
      {&reg.sql.begin, "BEGIN IMMEDIATE"},
      {&reg.sql.commit, "COMMIT"},
      {&reg.sql.rollback, "ROLLBACK"},
  };
  return prepareStatements(reg.db, texts) == SQLITE_OK;
}

// Opens the file at path as the registry, or tells the user why it could not be read.
bool openAt(RegistryStore& reg, const std::string& path, RegistryAccess access) {
  closeDatabase(reg);
  reg.openedPath = path;
  std::error_code error;
  if (access == RegistryAccess::ReadWrite) std::filesystem::create_directories(folderOf(path), error);

  sqlite3* db = nullptr;
  std::string readOnlyReason;
  int rc = SQLITE_OK;
  // Each round either opens the file or moves something aside and starts again, at most twice.
  for (int round = 0; round < 3 && !db; ++round) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      if (!moveAside(reg, path, "it is not a file")) return false;
      continue;
    }
    readOnlyReason = notWritableReason(path);
    if (readOnlyReason.empty() && access == RegistryAccess::ReadOnly)
      readOnlyReason = "the file is write-protected";
    bool readOnly = !readOnlyReason.empty();
    if (readOnly && !pathExists(path)) {
      tellNotRead(reg, path, readOnlyReason);
      return false;
    }
    db = openFile(reg, path, readOnly, false, rc);
    Health health = db ? checkHealth(db, rc) : Health::Unusable;
    if (db && readOnly && health == Health::Unusable && (rc & 0xff) != SQLITE_BUSY) {
      sqlite3_close_v2(db);
      db = openFile(reg, path, true, true, rc);
      health = db ? checkHealth(db, rc) : Health::Unusable;
    }
    Kind kind = health == Health::Good ? classify(db, kRegistryFormat, rc) : Kind::Unreadable;
    if (health == Health::Damaged) kind = Kind::Damaged;
    if (kind == Kind::Newer && !readOnly) {
      sqlite3_close_v2(db);
      readOnlyReason = "the file was written by a newer version of kalvora";
      db = openFile(reg, path, true, false, rc);
      if (db && checkHealth(db, rc) != Health::Good) kind = Kind::Unreadable;
    }
    if (kind == Kind::Damaged || kind == Kind::Foreign || kind == Kind::Unreadable || !db) {
      sqlite3_close_v2(db);
      db = nullptr;
      if (kind == Kind::Unreadable || kind == Kind::Newer) {
        tellNotRead(reg, path, reasonOf(reg, rc, path));
        return false;
      }
      if (!moveAside(reg, path,
                     kind == Kind::Damaged ? "it is damaged" : "it is not a kalvora settings file"))
        return false;
      continue;
    }
    reg.db = db;
    reg.readOnlyReason = readOnlyReason;
    if (!readOnly) {
      // WAL where the folder can be written: a reader elsewhere never holds up a write.
      sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
      if (kind == Kind::OursUnmarked)  // made before registries were marked
        sqlite3_exec(db, "PRAGMA application_id = 1265399378", nullptr, nullptr, nullptr);
      if (kind == Kind::Fresh && (rc = createSchema(db, kSchema)) != SQLITE_OK) {
        tellNotRead(reg, path, reasonOf(reg, rc, path));
        closeDatabase(reg);
        return false;
      }
    }
  }
  if (!reg.db) return false;
  sqlite3_exec(reg.db, "PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  if (!prepareAll(reg)) {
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
  if (!reg.db && !openAt(reg, path, requestedAccess)) reg.quietUntil = steadyMicros() + kQuietMicros;
  return reg.db;
}

void noteWriteFailure(RegistryStore& reg, int rc) {
  if (reg.inUpdate) reg.updateFailed = true;
  if ((rc & 0xff) == SQLITE_CONSTRAINT) return;  // the call's own mistake, not the file's
  tellNotKept(reg, reg.openedPath, reasonOf(reg, rc, reg.openedPath));
}

void tellUser(RegistryStore& reg, const std::string& sentence) {
  tellOnce(reg, sentence, sentence);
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
  return openAt(reg, path, access);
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
