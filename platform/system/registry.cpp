// The registry calls: keys form a tree in the table "keys" (a parent link, the name as written
// and its folded form for lookups), values live in "vals" with their type and their bytes exactly
// as written. Every call is one autocommitted statement or one short transaction, so a value is
// on disk when RegSetValueExW returns, and a second running copy waits for the lock (within a
// bounded time) instead of failing. Between DeviceBeginRegistryUpdate and DeviceEndRegistryUpdate
// the calls share one transaction instead. Names come from outside: they only ever reach SQLite
// as bound parameters.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api.h"
#include "platform/system/registry_store.h"
#include "platform/system/text.h"

namespace device {
namespace {

constexpr size_t kMaxKeyNameUnits = 255;

using Use = StatementUse;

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
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_LOCK_VIOLATION;
    case SQLITE_FULL:
      return ERROR_DISK_FULL;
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

// A write that failed: the user learns the settings are not kept, an update is not kept either.
LONG writeFailed(RegistryStore& reg, int rc) {
  noteWriteFailure(reg, rc);
  return writeError(rc);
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

Resolved resolve(RegistryStore& reg, HKEY key, LONG noDatabase) {
  // First: reopening elsewhere invalidates the handles.
  sqlite3* db = registryDatabase(reg, noDatabase == ERROR_ACCESS_DENIED ? Purpose::Write : Purpose::Read);
  const char* root = rootName(key);
  auto* handle = reinterpret_cast<KeyHandle*>(key);
  if (!root && !reg.handles.count(handle)) return {ERROR_INVALID_HANDLE, 0};
  if (!db) return {noDatabase, 0};
  if (!root) return {ERROR_SUCCESS, handle->id};
  Use use(reg.sql[device::kFindRoot]);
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

std::optional<int64_t> findChild(RegistryStore& reg, int64_t parent, std::u16string_view name) {
  Use use(reg.sql[device::kFindChild]);
  sqlite3_bind_int64(use.stmt, 1, parent);
  bindText(use.stmt, 2, foldedUtf8(name));
  if (sqlite3_step(use.stmt) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(use.stmt, 0);
}

std::optional<int64_t> findPath(RegistryStore& reg, int64_t id,
                                const std::vector<std::u16string_view>& parts) {
  for (std::u16string_view part : parts) {
    std::optional<int64_t> child = findChild(reg, id, part);
    if (!child) return std::nullopt;
    id = *child;
  }
  return id;
}

HKEY newHandle(RegistryStore& reg, int64_t id) {
  auto* handle = new KeyHandle{id};
  reg.handles.insert(handle);
  return reinterpret_cast<HKEY>(handle);
}

}  // namespace
}  // namespace device

using device::Resolved;

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, HKEY* result) {
  auto& reg = device::registryStore();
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
  auto& reg = device::registryStore();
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
  bool created = false;
  for (std::u16string_view part : parts) {
    std::optional<int64_t> child = device::findChild(reg, id, part);
    if (!child && !inTransaction && !reg.inUpdate) {
      int rc = device::stepOnce(reg.sql[device::kBegin]);
      if (rc != SQLITE_DONE) return device::writeFailed(reg, rc);
      inTransaction = true;
      child = device::findChild(reg, id, part);  // another copy may have made it meanwhile
    }
    if (!child) {
      device::Use use(reg.sql[device::kInsertKey]);
      sqlite3_bind_int64(use.stmt, 1, id);
      device::bindText(use.stmt, 2, device::toUtf8(part));
      device::bindText(use.stmt, 3, device::foldedUtf8(part));
      int rc = sqlite3_step(use.stmt);
      if (rc != SQLITE_DONE) {
        if (inTransaction) device::stepOnce(reg.sql[device::kRollback]);
        return device::writeFailed(reg, rc);
      }
      child = sqlite3_last_insert_rowid(reg.db);
      created = true;
    }
    id = *child;
  }
  if (inTransaction) {
    int rc = device::stepOnce(reg.sql[device::kCommit]);
    if (rc != SQLITE_DONE) {
      device::stepOnce(reg.sql[device::kRollback]);
      return device::writeFailed(reg, rc);
    }
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = device::newHandle(reg, id);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
  auto& reg = device::registryStore();
  std::lock_guard guard(reg.lock);
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  Resolved owner = device::resolve(reg, key, ERROR_FILE_NOT_FOUND);
  if (owner.status != ERROR_SUCCESS) return owner.status;
  device::Use use(reg.sql[device::kGetValue]);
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
  auto& reg = device::registryStore();
  std::lock_guard guard(reg.lock);
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  if (dataSize > 0x7fffffff) return ERROR_INVALID_PARAMETER;
  Resolved owner = device::resolve(reg, key, ERROR_ACCESS_DENIED);
  if (owner.status != ERROR_SUCCESS) return owner.status;
  std::u16string_view name = device::viewOf(valueName);
  device::Use use(reg.sql[device::kSetValue]);
  sqlite3_bind_int64(use.stmt, 1, owner.id);
  device::bindText(use.stmt, 2, device::toUtf8(name));
  device::bindText(use.stmt, 3, device::foldedUtf8(name));
  sqlite3_bind_int64(use.stmt, 4, type);
  device::bindBytes(use.stmt, 5, data, dataSize, SQLITE_TRANSIENT);
  int rc = sqlite3_step(use.stmt);
  return rc == SQLITE_DONE ? ERROR_SUCCESS : device::writeFailed(reg, rc);
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  auto& reg = device::registryStore();
  std::lock_guard guard(reg.lock);
  Resolved parent = device::resolve(reg, key, ERROR_FILE_NOT_FOUND);
  if (parent.status != ERROR_SUCCESS) return parent.status;
  std::vector<std::u16string_view> parts;
  if (!device::splitPath(subKey, parts) || parts.empty()) return ERROR_INVALID_PARAMETER;
  std::optional<int64_t> id = device::findPath(reg, parent.id, parts);
  if (!id) return ERROR_FILE_NOT_FOUND;
  // Subkeys and values go with it (ON DELETE CASCADE).
  device::Use use(reg.sql[device::kDeleteKey]);
  sqlite3_bind_int64(use.stmt, 1, *id);
  int rc = sqlite3_step(use.stmt);
  return rc == SQLITE_DONE ? ERROR_SUCCESS : device::writeFailed(reg, rc);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  auto& reg = device::registryStore();
  std::lock_guard guard(reg.lock);
  Resolved owner = device::resolve(reg, key, ERROR_FILE_NOT_FOUND);
  if (owner.status != ERROR_SUCCESS) return owner.status;
  device::Use use(reg.sql[device::kDeleteValue]);
  sqlite3_bind_int64(use.stmt, 1, owner.id);
  device::bindText(use.stmt, 2, device::foldedUtf8(device::viewOf(valueName)));
  int rc = sqlite3_step(use.stmt);
  if (rc != SQLITE_DONE) return device::writeFailed(reg, rc);
  return sqlite3_changes(reg.db) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameSize, DWORD*, LPWSTR className,
                   DWORD* classSize, FILETIME* lastWrite) {
  auto& reg = device::registryStore();
  std::lock_guard guard(reg.lock);
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  Resolved parent = device::resolve(reg, key, ERROR_NO_MORE_ITEMS);
  if (parent.status != ERROR_SUCCESS) return parent.status;
  device::Use use(reg.sql[device::kEnumKey]);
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
  auto& reg = device::registryStore();
  std::lock_guard guard(reg.lock);
  if (device::rootName(key)) return ERROR_SUCCESS;
  auto* handle = reinterpret_cast<device::KeyHandle*>(key);
  if (!reg.handles.erase(handle)) return ERROR_INVALID_HANDLE;
  delete handle;
  return ERROR_SUCCESS;
}

LONG DeviceBeginRegistryUpdate() {
  auto& reg = device::registryStore();
  std::lock_guard guard(reg.lock);
  if (reg.inUpdate) return ERROR_INVALID_PARAMETER;
  if (!device::registryDatabase(reg, device::Purpose::Write)) return ERROR_ACCESS_DENIED;
  // A read-only connection would begin, and refuse only the first write.
  if (!reg.readOnlyReason.empty()) return device::writeFailed(reg, SQLITE_READONLY);
  int rc = device::stepOnce(reg.sql[device::kBegin]);
  if (rc != SQLITE_DONE) return device::writeFailed(reg, rc);
  reg.inUpdate = true;  // the calls until the end share this call's wait for locks
  reg.updateFailed = false;
  return ERROR_SUCCESS;
}

LONG DeviceEndRegistryUpdate(BOOL keep) {
  auto& reg = device::registryStore();
  std::lock_guard guard(reg.lock);
  if (!reg.inUpdate || !reg.db) return ERROR_INVALID_PARAMETER;
  reg.inUpdate = false;
  if (!keep || reg.updateFailed) {
    device::stepOnce(reg.sql[device::kRollback]);
    return keep ? ERROR_WRITE_FAULT : ERROR_SUCCESS;
  }
  int rc = device::stepOnce(reg.sql[device::kCommit]);
  if (rc == SQLITE_DONE) return ERROR_SUCCESS;
  device::stepOnce(reg.sql[device::kRollback]);
  return device::writeFailed(reg, rc);
}

BOOL DeviceTakeRegistryNotice(LPWSTR text, int units) {
  auto& reg = device::registryStore();
  std::lock_guard guard(reg.lock);
  return reg.notices.take(text, units);
}
