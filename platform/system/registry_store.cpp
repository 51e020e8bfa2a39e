// Opening the registry's file: a missing folder is made, a damaged file (not a database, or one
// that fails its quick check) is moved aside under a new name and a fresh one started, and a busy
// file is waited for, so two running copies share it.
#include "platform/system/registry_store.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/system/paths.h"
#include "platform/system/registry.h"

namespace device {
namespace {

constexpr int kBusyTimeoutMs = 5000;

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
)";

void finalizeAll(RegistryStore& reg) {
  for (sqlite3_stmt** stmt : {&reg.sql.findRoot, &reg.sql.findChild, &reg.sql.insertKey, &reg.sql.deleteKey,
                              &reg.sql.enumKey, &reg.sql.getValue, &reg.sql.setValue, &reg.sql.deleteValue,
                              &reg.sql.begin, &reg.sql.commit, &reg.sql.rollback}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
}

void closeDatabase(RegistryStore& reg) {
  finalizeAll(reg);
  if (reg.db) sqlite3_close_v2(reg.db);
  reg.db = nullptr;
  for (KeyHandle* handle : reg.handles) delete handle;
  reg.handles.clear();
}

// ---------------------------------------------------------------------------------------------
// Opening, checking and setting aside a damaged file
// ---------------------------------------------------------------------------------------------

enum class Health { Good, Damaged, Unusable };

Health checkHealth(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
  bool ok = false;
  int rows = 0;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      ok = rows++ == 0 && text && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0;
    }
  }
  sqlite3_finalize(stmt);
  int primary = rc & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return Health::Damaged;
  if (rc != SQLITE_DONE) return Health::Unusable;  // busy, unreadable: nothing says it is damaged
  return ok ? Health::Good : Health::Damaged;
}

bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// Moves path (and its journal, if any) to a name that is not taken yet; never overwrites.
std::optional<std::string> setAside(const std::string& path) {
  char stamp[32];
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = path + ".damaged-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    std::string target = n == 1 ? base : base + "-" + std::to_string(n);
    if (exists(target) || exists(target + "-journal") || exists(target + "-wal")) continue;
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) continue;
      // Filesystems without the no-replace rename: the name was just checked to be free.
      if ((errno != EINVAL && errno != ENOSYS) || std::rename(path.c_str(), target.c_str()) != 0)
        return std::nullopt;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"})
      if (exists(path + suffix)) std::rename((path + suffix).c_str(), (target + suffix).c_str());
    return target;
  }
  return std::nullopt;
}

sqlite3* openFile(const std::string& path, RegistryAccess access) {
  int flags =
      access == RegistryAccess::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db, 1);
  return db;
}

int userVersion(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  int version = -1;
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    version = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  return version;
}

// Creates the tables of a new file; a second copy starting at the same moment waits and then
// finds them made.
bool ensureSchema(sqlite3* db) {
  int version = userVersion(db);
  if (version > 0) return true;
  if (version < 0 || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return false;
  if (userVersion(db) == 0 && sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool prepareStatements(RegistryStore& reg) {
  struct Text {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  const Text texts[] = {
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
  for (const Text& text : texts)
    if (sqlite3_prepare_v3(reg.db, text.sql, -1, SQLITE_PREPARE_PERSISTENT, text.stmt, nullptr) != SQLITE_OK)
      return false;
  return true;
}

bool openAt(RegistryStore& reg, const std::string& path, RegistryAccess access) {
  closeDatabase(reg);
  reg.openedPath = path;
  reg.openFailed = true;
  std::error_code error;
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (access == RegistryAccess::ReadWrite && !folder.empty())
    std::filesystem::create_directories(folder, error);

  sqlite3* db = openFile(path, access);
  Health health = db ? checkHealth(db) : Health::Unusable;
  if (health == Health::Damaged) {
    sqlite3_close_v2(db);
    db = nullptr;
    std::optional<std::string> moved = setAside(path);
    if (!moved) {
      std::fprintf(
          stderr, "kalvora: the registry %s is damaged and could not be moved aside; settings are not kept\n",
          path.c_str());
      return false;
    }
    std::fprintf(stderr, "kalvora: the registry %s was damaged; it was moved to %s and a new one started\n",
                 path.c_str(), moved->c_str());
    db = openFile(path, access);
    health = db ? checkHealth(db) : Health::Unusable;
  }
  if (!db || health != Health::Good) {
    sqlite3_close_v2(db);
    return false;
  }
  sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  reg.db = db;
  if (!ensureSchema(db) || !prepareStatements(reg)) {
    closeDatabase(reg);
    return false;
  }
  reg.openFailed = false;
  return true;
}

}  // namespace

RegistryStore& registryStore() {
  static RegistryStore instance;
  return instance;
}

RegistryStore::~RegistryStore() {
  closeDatabase(*this);
}

sqlite3* registryDatabase(RegistryStore& reg) {
  std::string path = reg.configuredPath.empty() ? deviceFolder() + "/registry.db" : reg.configuredPath;
  if ((reg.db || reg.openFailed) && path != reg.openedPath) {
    closeDatabase(reg);
    reg.openFailed = false;
  }
  if (!reg.db && !reg.openFailed) openAt(reg, path, RegistryAccess::ReadWrite);
  return reg.db;
}

void setRegistryPath(const std::string& path) {
  RegistryStore& reg = registryStore();
  std::lock_guard guard(reg.lock);
  closeDatabase(reg);
  reg.configuredPath = path;
  reg.openFailed = false;
}

bool openRegistry(const std::string& path, RegistryAccess access) {
  RegistryStore& reg = registryStore();
  std::lock_guard guard(reg.lock);
  reg.configuredPath = path;
  return openAt(reg, path, access);
}

void closeRegistry() {
  RegistryStore& reg = registryStore();
  std::lock_guard guard(reg.lock);
  closeDatabase(reg);
  reg.openFailed = false;
}

}  // namespace device
