// The registry: keys form a tree in the table "keys" (a parent link, the name as written and its
// folded form for lookups), values live in "vals" with their type and their bytes exactly as
// written. Every call is one autocommitted statement or one short transaction, so a value is on
// disk when RegSetValueExW returns, and a second running copy waits for the lock instead of failing.
#include "platform/system/registry.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/api.h"
#include "platform/system/paths.h"
#include "platform/system/text.h"

namespace device {
namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr size_t kMaxKeyNameUnits = 255;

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

// A key handle given out by RegOpenKeyExW / RegCreateKeyExW; valid while it is in the table.
struct KeyHandle {
  int64_t id;
};

struct Statements {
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

struct Registry {
  std::mutex lock;
  std::string configuredPath;  // empty: <device folder>/registry.db
  std::string openedPath;      // the file db is, or the one that could not be opened
  sqlite3* db = nullptr;
  bool openFailed = false;  // not retried until the path changes
  Statements sql;
  std::unordered_set<KeyHandle*> handles;
  ~Registry();
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// Resets a statement when the call that used it ends, whatever the outcome.
struct Use {
  sqlite3_stmt* stmt;
  explicit Use(sqlite3_stmt* s) : stmt(s) {}
  ~Use() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

std::u16string_view viewOf(LPCWSTR text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

std::string foldedUtf8(std::u16string_view name) {
  return toUtf8(foldCase(name));
}

LONG writeError(int rc) {
  switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
      return ERROR_ACCESS_DENIED;
    case SQLITE_CONSTRAINT:  // the key was deleted while a handle to it was open
      return ERROR_FILE_NOT_FOUND;
    default:
      return ERROR_WRITE_FAULT;
  }
}

void finalizeAll(Registry& reg) {
  for (sqlite3_stmt** stmt : {&reg.sql.findRoot, &reg.sql.findChild, &reg.sql.insertKey, &reg.sql.deleteKey,
                              &reg.sql.enumKey, &reg.sql.getValue, &reg.sql.setValue, &reg.sql.deleteValue,
                              &reg.sql.begin, &reg.sql.commit, &reg.sql.rollback}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
}

void closeDatabase(Registry& reg) {
  finalizeAll(reg);
  if (reg.db) sqlite3_close_v2(reg.db);
  reg.db = nullptr;
  for (KeyHandle* handle : reg.handles) delete handle;
  reg.handles.clear();
}

Registry::~Registry() {
  closeDatabase(*this);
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

bool prepareStatements(Registry& reg) {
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

bool openAt(Registry& reg, const std::string& path, RegistryAccess access) {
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

// The database, opened on first use; nullptr when there is none to be had. The default file
// follows the device folder, so a test that points KALVORA_DEVICE_DIR elsewhere gets a registry
// there (the handles of the previous one become invalid).
sqlite3* database(Registry& reg) {
  std::string path = reg.configuredPath.empty() ? deviceFolder() + "/registry.db" : reg.configuredPath;
  if ((reg.db || reg.openFailed) && path != reg.openedPath) {
    closeDatabase(reg);
    reg.openFailed = false;
  }
  if (!reg.db && !reg.openFailed) openAt(reg, path, RegistryAccess::ReadWrite);
  return reg.db;
}

// ---------------------------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------------------------

const char* rootName(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return "hkey_classes_root";
  if (key == HKEY_CURRENT_USER) return "hkey_current_user";
  if (key == HKEY_LOCAL_MACHINE) return "hkey_local_machine";
  if (key == HKEY_USERS) return "hkey_users";
  return nullptr;
}

// The key id behind a handle. status is ERROR_INVALID_HANDLE for a closed or unknown handle, and
// noDatabase when the handle is fine but there is no database to look in.
struct Resolved {
  LONG status;
  int64_t id;
};

Resolved resolve(Registry& reg, HKEY key, LONG noDatabase) {
  sqlite3* db = database(reg);  // first: reopening elsewhere invalidates the handles
  const char* root = rootName(key);
  auto* handle = reinterpret_cast<KeyHandle*>(key);
  if (!root && !reg.handles.count(handle)) return {ERROR_INVALID_HANDLE, 0};
  if (!db) return {noDatabase, 0};
  if (!root) return {ERROR_SUCCESS, handle->id};
  Use use(reg.sql.findRoot);
  sqlite3_bind_text(use.stmt, 1, root, -1, SQLITE_STATIC);
  if (sqlite3_step(use.stmt) != SQLITE_ROW) return {noDatabase, 0};
  return {ERROR_SUCCESS, sqlite3_column_int64(use.stmt, 0)};
}

// The names of a subkey path; false when a name is longer than a key name may be.
bool splitPath(LPCWSTR subKey, std::vector<std::u16string_view>& parts) {
  std::u16string_view path = viewOf(subKey);
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != u'\\') continue;
    std::u16string_view part = path.substr(start, i - start);
    if (part.size() > kMaxKeyNameUnits) return false;
    if (!part.empty()) parts.push_back(part);
    start = i + 1;
  }
  return true;
}

std::optional<int64_t> findChild(Registry& reg, int64_t parent, std::u16string_view name) {
  Use use(reg.sql.findChild);
  sqlite3_bind_int64(use.stmt, 1, parent);
  bindText(use.stmt, 2, foldedUtf8(name));
  if (sqlite3_step(use.stmt) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(use.stmt, 0);
}

std::optional<int64_t> findPath(Registry& reg, int64_t id, const std::vector<std::u16string_view>& parts) {
  for (std::u16string_view part : parts) {
    std::optional<int64_t> child = findChild(reg, id, part);
    if (!child) return std::nullopt;
    id = *child;
  }
  return id;
}

HKEY newHandle(Registry& reg, int64_t id) {
  auto* handle = new KeyHandle{id};
  reg.handles.insert(handle);
  return reinterpret_cast<HKEY>(handle);
}

int step(sqlite3_stmt* stmt) {
  Use use(stmt);
  return sqlite3_step(stmt);
}

}  // namespace

void setRegistryPath(const std::string& path) {
  Registry& reg = registry();
  std::lock_guard guard(reg.lock);
  closeDatabase(reg);
  reg.configuredPath = path;
  reg.openFailed = false;
}

bool openRegistry(const std::string& path, RegistryAccess access) {
  Registry& reg = registry();
  std::lock_guard guard(reg.lock);
  reg.configuredPath = path;
  return openAt(reg, path, access);
}

void closeRegistry() {
  Registry& reg = registry();
  std::lock_guard guard(reg.lock);
  closeDatabase(reg);
  reg.openFailed = false;
}

}  // namespace device

using device::Resolved;

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, HKEY* result) {
  auto& reg = device::registry();
  std::lock_guard guard(reg.lock);
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Resolved parent = device::resolve(reg, key, ERROR_FILE_NOT_FOUND);
  if (parent.status != ERROR_SUCCESS) return parent.status;
  std::vector<std::u16string_view> parts;
  if (!device::splitPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  std::optional<int64_t> id = device::findPath(reg, parent.id, parts);
  if (!id) return ERROR_FILE_NOT_FOUND;
  *result = device::newHandle(reg, *id);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, SECURITY_ATTRIBUTES*,
                     HKEY* result, DWORD* disposition) {
  auto& reg = device::registry();
  std::lock_guard guard(reg.lock);
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Resolved parent = device::resolve(reg, key, ERROR_ACCESS_DENIED);
  if (parent.status != ERROR_SUCCESS) return parent.status;
  std::vector<std::u16string_view> parts;
  if (!device::splitPath(subKey, parts)) return ERROR_INVALID_PARAMETER;

  // Existing keys are only read, so opening one works in a write-protected registry too; the
  // missing rest is created in one transaction.
  int64_t id = parent.id;
  bool inTransaction = false;
  for (std::u16string_view part : parts) {
    std::optional<int64_t> child = device::findChild(reg, id, part);
    if (!child && !inTransaction) {
      int rc = device::step(reg.sql.begin);
      if (rc != SQLITE_DONE) return device::writeError(rc);
      inTransaction = true;
      child = device::findChild(reg, id, part);  // another copy may have made it meanwhile
    }
    if (!child) {
      device::Use use(reg.sql.insertKey);
      sqlite3_bind_int64(use.stmt, 1, id);
      device::bindText(use.stmt, 2, device::toUtf8(part));
      device::bindText(use.stmt, 3, device::foldedUtf8(part));
      int rc = sqlite3_step(use.stmt);
      if (rc != SQLITE_DONE) {
        device::step(reg.sql.rollback);
        return device::writeError(rc);
      }
      child = sqlite3_last_insert_rowid(reg.db);
    }
    id = *child;
  }
  if (inTransaction) {
    int rc = device::step(reg.sql.commit);
    if (rc != SQLITE_DONE) {
      device::step(reg.sql.rollback);
      return device::writeError(rc);
    }
  }
  if (disposition) *disposition = inTransaction ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = device::newHandle(reg, id);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
  auto& reg = device::registry();
  std::lock_guard guard(reg.lock);
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  Resolved owner = device::resolve(reg, key, ERROR_FILE_NOT_FOUND);
  if (owner.status != ERROR_SUCCESS) return owner.status;
  device::Use use(reg.sql.getValue);
  sqlite3_bind_int64(use.stmt, 1, owner.id);
  device::bindText(use.stmt, 2, device::foldedUtf8(device::viewOf(valueName)));
  if (sqlite3_step(use.stmt) != SQLITE_ROW) return ERROR_FILE_NOT_FOUND;
  const void* bytes = sqlite3_column_blob(use.stmt, 1);
  DWORD size = DWORD(sqlite3_column_bytes(use.stmt, 1));
  if (type) *type = DWORD(sqlite3_column_int64(use.stmt, 0));
  if (!dataSize) return ERROR_SUCCESS;
  // Copies all or nothing: a value larger than the buffer leaves the buffer as it was.
  if (data && size > *dataSize) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  if (data && size) std::memcpy(data, bytes, size);
  *dataSize = size;
  return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  auto& reg = device::registry();
  std::lock_guard guard(reg.lock);
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  if (dataSize > 0x7fffffff) return ERROR_INVALID_PARAMETER;
  Resolved owner = device::resolve(reg, key, ERROR_ACCESS_DENIED);
  if (owner.status != ERROR_SUCCESS) return owner.status;
  std::u16string_view name = device::viewOf(valueName);
  device::Use use(reg.sql.setValue);
  sqlite3_bind_int64(use.stmt, 1, owner.id);
  device::bindText(use.stmt, 2, device::toUtf8(name));
  device::bindText(use.stmt, 3, device::foldedUtf8(name));
  sqlite3_bind_int64(use.stmt, 4, type);
  // A non-null pointer even for no bytes: a null one would store NULL instead of an empty value.
  static const BYTE none = 0;
  sqlite3_bind_blob(use.stmt, 5, dataSize ? data : &none, int(dataSize), SQLITE_TRANSIENT);
  int rc = sqlite3_step(use.stmt);
  return rc == SQLITE_DONE ? ERROR_SUCCESS : device::writeError(rc);
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  auto& reg = device::registry();
  std::lock_guard guard(reg.lock);
  Resolved parent = device::resolve(reg, key, ERROR_FILE_NOT_FOUND);
  if (parent.status != ERROR_SUCCESS) return parent.status;
  std::vector<std::u16string_view> parts;
  if (!device::splitPath(subKey, parts) || parts.empty()) return ERROR_INVALID_PARAMETER;
  std::optional<int64_t> id = device::findPath(reg, parent.id, parts);
  if (!id) return ERROR_FILE_NOT_FOUND;
  // Subkeys and values go with it (ON DELETE CASCADE).
  device::Use use(reg.sql.deleteKey);
  sqlite3_bind_int64(use.stmt, 1, *id);
  int rc = sqlite3_step(use.stmt);
  return rc == SQLITE_DONE ? ERROR_SUCCESS : device::writeError(rc);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  auto& reg = device::registry();
  std::lock_guard guard(reg.lock);
  Resolved owner = device::resolve(reg, key, ERROR_FILE_NOT_FOUND);
  if (owner.status != ERROR_SUCCESS) return owner.status;
  device::Use use(reg.sql.deleteValue);
  sqlite3_bind_int64(use.stmt, 1, owner.id);
  device::bindText(use.stmt, 2, device::foldedUtf8(device::viewOf(valueName)));
  int rc = sqlite3_step(use.stmt);
  if (rc != SQLITE_DONE) return device::writeError(rc);
  return sqlite3_changes(reg.db) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameSize, DWORD*, LPWSTR className,
                   DWORD* classSize, FILETIME* lastWrite) {
  auto& reg = device::registry();
  std::lock_guard guard(reg.lock);
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  Resolved parent = device::resolve(reg, key, ERROR_NO_MORE_ITEMS);
  if (parent.status != ERROR_SUCCESS) return parent.status;
  device::Use use(reg.sql.enumKey);
  sqlite3_bind_int64(use.stmt, 1, parent.id);
  sqlite3_bind_int64(use.stmt, 2, index);
  if (sqlite3_step(use.stmt) != SQLITE_ROW) return ERROR_NO_MORE_ITEMS;
  const unsigned char* text = sqlite3_column_text(use.stmt, 0);
  std::u16string found = device::toUtf16(text ? reinterpret_cast<const char*>(text) : "");
  if (found.size() + 1 > *nameSize) return ERROR_MORE_DATA;  // the size counts the terminator
  std::memcpy(name, found.c_str(), (found.size() + 1) * sizeof(WCHAR));
  *nameSize = DWORD(found.size());
  if (className && classSize && *classSize) className[0] = 0;
  if (classSize) *classSize = 0;
  if (lastWrite) *lastWrite = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  auto& reg = device::registry();
  std::lock_guard guard(reg.lock);
  if (device::rootName(key)) return ERROR_SUCCESS;
  auto* handle = reinterpret_cast<device::KeyHandle*>(key);
  if (!reg.handles.erase(handle)) return ERROR_INVALID_HANDLE;
  delete handle;
  return ERROR_SUCCESS;
}
