// The database files of the device's stores: opening, checking, recognising and setting aside,
// and the sentences for the user.
#include "platform/system/database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/system/text.h"

namespace device {

// Opens a store's SQLite file and decides whether it can be kept. openStoreFile leads the way: it
// looks at the file on disk, opens it, passes it through checkHealth and classify, then either
// hands the connection to the store's makeReady or renames the file away and starts again. Result
// codes travel in the rc references until failureReason turns them into words. Lock waits end at a
// deadline on the steady clock, so setting the computer's time does not change them. NoticeBoard
// keeps sentences until the application takes them.
int64_t steadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Health checkHealth(sqlite3* db, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
  bool ok = false;
  int rows = 0;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      // A sound file yields the single row "ok". Counting the rows makes ok false again if a
      // second one follows.
      ok = rows++ == 0 && text && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0;
    }
  }
  sqlite3_finalize(stmt);
  // Extended codes keep the primary code in their low byte: SQLITE_IOERR_READ is 266, and 266 &
  // 0xff is 10, SQLITE_IOERR.
  int primary = rc & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return Health::Damaged;
  if (rc != SQLITE_DONE) return Health::Unusable;  // busy, unreadable: nothing says it is damaged
  return ok ? Health::Good : Health::Damaged;
}

// Reads the first column of the first row. Success leaves rc at SQLITE_ROW, not SQLITE_OK; a query
// without rows leaves SQLITE_DONE, returns false and does not touch value.
bool queryInt(sqlite3* db, const char* sql, int64_t& value, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  bool ok = rc == SQLITE_ROW;
  if (ok) value = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return ok;
}

int StatementTable::prepare(sqlite3* db, std::span<const char* const> texts) {
  // Drops the earlier set first, so that an index always refers to the texts given last.
  finalize();
  for (const char* text : texts) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
      // Statements already prepared go too: a partly filled table would answer some indexes and
      // not others.
      finalize();
      return rc;
    }
    statements.push_back(stmt);
  }
  return SQLITE_OK;
}

void StatementTable::finalize() {
  for (sqlite3_stmt* stmt : statements) sqlite3_finalize(stmt);
  statements.clear();
}

int stepOnce(sqlite3_stmt* stmt) {
  // The reset runs after the step's result is taken, so the row's columns can no longer be read by
  // the caller; this suits statements whose result code is all that matters.
  StatementUse use(stmt);
  return sqlite3_step(stmt);
}

int bindBytes(sqlite3_stmt* stmt, int index, const void* data, size_t size,
              sqlite3_destructor_type lifetime) {
  // Static, so that the byte outlives the call even when lifetime is SQLITE_STATIC and SQLite
  // keeps the pointer.
  static const unsigned char none = 0;  // a null pointer would bind NULL
  return sqlite3_bind_blob(stmt, index, size ? data : &none, static_cast<int>(size), lifetime);
}

namespace {

// 1 when the file's own tables and their columns are exactly those of the format.
std::string tablesCheckOf(const DatabaseFormat& format) {
  std::string names, sql;
  for (const std::string& table : format.tables) {
    size_t open = table.find('(');
    std::string name = table.substr(0, open);
    // The text must end in its closing bracket. For "keys(id,parent)", 15 characters with open at
    // 4, this takes 15 - 4 - 2 = 9 characters from index 5: "id,parent".
    std::string columns = table.substr(open + 1, table.size() - open - 2);
    names += (names.empty() ? "" : ",") + name;
    sql += " AND (SELECT group_concat(name) FROM pragma_table_info('" + name + "')) = '" + columns + "'";
  }
  // The names are compared as one joined string, so format.tables must follow the query's ORDER
  // BY. The escaped underscore is matched literally, which leaves out just SQLite's own sqlite_
  // tables.
  return "SELECT (SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = 'table' AND "
         "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name)) = '" +
         names + "'" + sql;
}

}  // namespace

// The order of the tests matters: an empty database is Fresh before its zero id can make it
// Foreign, and a newer one is recognised before its tables are compared. A marked file of a lower
// version skips the comparison and ends as Damaged, so raising format.version makes openStoreFile
// set existing files aside.
Kind classify(sqlite3* db, const DatabaseFormat& format, int& rc) {
  int64_t id = 0, version = 0, objects = 0;
  if (!queryInt(db, "PRAGMA application_id", id, rc) || !queryInt(db, "PRAGMA user_version", version, rc) ||
      !queryInt(db, "SELECT count(*) FROM sqlite_master", objects, rc))
    return Kind::Unreadable;
  if (id == 0 && version == 0 && objects == 0) return Kind::Fresh;
  if (id == format.applicationId && version > format.version) return Kind::Newer;
  bool ours = id == format.applicationId || (id == 0 && version == format.version);
  if (!ours) return Kind::Foreign;
  int64_t same = 0;
  if (version == format.version && queryInt(db, tablesCheckOf(format).c_str(), same, rc) && same == 1)
    return id == 0 ? Kind::OursUnmarked : Kind::Ours;
  // A lock says nothing about the contents. Without this test a busy file would count as Damaged
  // or Foreign and be moved away.
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return Kind::Unreadable;
  return id == format.applicationId ? Kind::Damaged : Kind::Foreign;
}

int createSchema(sqlite3* db, const char* schema) {
  // Takes the write lock before counting. With a plain BEGIN two processes could both count no
  // objects and both try to make the tables.
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  int64_t objects = 0;
  if (!queryInt(db, "SELECT count(*) FROM sqlite_master", objects, rc) ||
      (objects == 0 && (rc = sqlite3_exec(db, schema, nullptr, nullptr, nullptr)) != SQLITE_OK)) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc == SQLITE_ROW ? SQLITE_ERROR : rc;
  }
  return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

namespace {

// Escapes the characters that have a meaning in a URI: "/a?b" becomes "file:/a%3Fb?immutable=1".
// Left as it is, the question mark would end the path early.
std::string uriOf(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

sqlite3* openDatabaseFile(const std::string& path, bool readOnly, bool immutable, const int64_t* busyDeadline,
                          int& rc) {
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (immutable) flags |= SQLITE_OPEN_URI;
  sqlite3* db = nullptr;
  rc = sqlite3_open_v2(immutable ? uriOf(path).c_str() : path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails, and it must still be closed;
    // closing null does nothing.
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  // The handler keeps the pointer, so the deadline must live as long as the connection; the store
  // can move it between calls. With 12000 microseconds left it sleeps 5000, with 3200 left it
  // sleeps 3200, and once none are left it returns 0 and SQLite gives up with SQLITE_BUSY.
  sqlite3_busy_handler(
      db,
      [](void* data, int) -> int {
        int64_t left = *static_cast<const int64_t*>(data) - steadyMicros();
        if (left <= 0) return 0;
        usleep(useconds_t(std::min<int64_t>(left, 5000)));
        return 1;
      },
      const_cast<int64_t*>(busyDeadline));
  return db;
}

bool pathExists(const std::string& path) {
  // lstat does not follow links, so a link whose target is gone still counts as a taken name.
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string folderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare file name has no parent path and lies in the current folder.
  return folder.empty() ? "." : folder;
}

namespace {

// Why the file cannot be written here; empty when it can.
std::string notWritableReason(const std::string& path) {
  // The folder matters even for a writable file, because SQLite creates its journal and WAL files
  // beside it.
  if (access(folderOf(path).c_str(), W_OK) != 0) return "the folder is write-protected";
  if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
    return "the file is write-protected";
  return "";
}

}  // namespace

std::string failureReason(int rc, const std::string& path, const std::string& readOnlyReason) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "the file is locked by another program";
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: {
      // These codes do not tell folder from file, so without a reason from the caller the
      // permissions are looked up now.
      if (!readOnlyReason.empty()) return readOnlyReason;
      std::string reason = notWritableReason(path);
      if (!reason.empty()) return reason;
      return (rc & 0xff) == SQLITE_CANTOPEN ? "the file cannot be opened" : "the file is write-protected";
    }
    case SQLITE_IOERR:
      return "the file could not be read or written";
    default:
      return sqlite3_errstr(rc);
  }
}

namespace {
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};
}  // namespace

std::optional<std::string> setAside(const std::string& path, const std::string& label,
                                    const std::string& namedAfter) {
  char stamp[32];
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = (namedAfter.empty() ? path : namedAfter) + "." + label + "-" + stamp;
  // A second move within the same second finds the name taken and goes on to base-2, then base-3,
  // up to base-999.
  for (int n = 1; n < 1000; ++n) {
    std::string target = n == 1 ? base : base + "-" + std::to_string(n);
    // A stray journal or WAL under the new name would be taken for the moved database's own.
    if (pathExists(target) || pathExists(target + "-journal") || pathExists(target + "-wal")) continue;
    // The kernel checks and renames in one step, so a name taken since the test above gives EEXIST
    // and the next number is tried.
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) continue;
      // Filesystems without the no-replace rename: the name was just checked to be free.
      if ((errno != EINVAL && errno != ENOSYS) || std::rename(path.c_str(), target.c_str()) != 0)
        return std::nullopt;
    }
    // The journal or WAL may hold data the main file lacks; SQLite finds it only under the
    // database's own name plus the suffix.
    for (const char* suffix : kCompanionSuffixes)
      if (pathExists(path + suffix)) std::rename((path + suffix).c_str(), (target + suffix).c_str());
    return target;
  }
  return std::nullopt;
}

void removeDatabaseFiles(const std::string& path) {
  unlink(path.c_str());
  for (const char* suffix : kCompanionSuffixes) unlink((path + suffix).c_str());
}

bool moveDatabaseFiles(const std::string& from, const std::string& to) {
  // Tested before anything at the target is unlinked, so a missing source leaves the target whole.
  if (!pathExists(from)) return false;
  for (const char* suffix : kCompanionSuffixes) unlink((to + suffix).c_str());
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  for (const char* suffix : kCompanionSuffixes)
    if (pathExists(from + suffix)) std::rename((from + suffix).c_str(), (to + suffix).c_str());
  return true;
}

bool lastWritten(const std::string& path, SYSTEMTIME& when) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  time_t latest = info.st_mtime;
  // In WAL mode commits go to the log first and reach the main file at a checkpoint, so the log
  // can be the newer one.
  if (stat((path + "-wal").c_str(), &info) == 0) latest = std::max(latest, info.st_mtime);
  struct tm local;
  localtime_r(&latest, &local);
  // tm counts years from 1900 and months from 0, while SYSTEMTIME wants the full year and months
  // from 1. Its weekday comes before the day, and the milliseconds are left at 0.
  when = SYSTEMTIME{static_cast<WORD>(local.tm_year + 1900), static_cast<WORD>(local.tm_mon + 1),
                    static_cast<WORD>(local.tm_wday),        static_cast<WORD>(local.tm_mday),
                    static_cast<WORD>(local.tm_hour),        static_cast<WORD>(local.tm_min),
                    static_cast<WORD>(local.tm_sec),         0};
  return true;
}

StoreFile openStoreFile(const std::string& path, const StoreFileRules& rules) {
  // Returns true when the place is free for another round. On false the user has already been
  // told, so the callers just return an empty StoreFile.
  auto moveAside = [&](const std::string& reason) {
    std::optional<std::string> moved = setAside(path);
    if (!moved) {
      rules.tellNotOpened(reason + " and could not be moved aside");
      return false;
    }
    rules.tellMovedAside(reason, *moved);
    return true;
  };
  std::error_code error;
  if (!rules.askedReadOnly) std::filesystem::create_directories(folderOf(path), error);
  // Each round either opens the file or moves something aside and starts again, at most twice.
  for (int round = 0; round < 3; ++round) {
    struct stat info, log;
    // stat follows links, so a link to a regular file passes. A missing file passes too and is
    // created by the open below.
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      if (!moveAside("it is not a file")) return {};
      continue;
    }
    // SQLite would take an empty file for a new database and throw its log away.
    if (stat(path.c_str(), &info) == 0 && info.st_size == 0 && stat((path + "-wal").c_str(), &log) == 0 &&
        log.st_size > 0) {
      if (!moveAside("it is empty while its write-ahead log holds data")) return {};
      continue;
    }
    std::string readOnlyReason = notWritableReason(path);
    if (readOnlyReason.empty() && rules.askedReadOnly) readOnlyReason = "the file is write-protected";
    bool readOnly = !readOnlyReason.empty();
    // Opening read-only never creates a file, so a missing one cannot be had this way either.
    if (readOnly && (!rules.mayOnlyRead || !pathExists(path))) {
      rules.tellNotOpened(readOnlyReason);
      return {};
    }
    int rc = SQLITE_OK;
    sqlite3* db = openDatabaseFile(path, readOnly, false, rules.busyDeadline, rc);
    // Set before checkHealth makes the first read, so that the locks taken from then on are kept.
    if (db && rules.exclusive)
      rc = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    Health health = db && rc == SQLITE_OK ? checkHealth(db, rc) : Health::Unusable;
    // Busy is left out because an immutable open ignores locks and could read a file that another
    // program is writing.
    if (db && readOnly && health == Health::Unusable && (rc & 0xff) != SQLITE_BUSY) {
      // A read-only WAL file in a write-protected folder, whose shared-memory file cannot be
      // made: nobody without write access can change it meanwhile.
      sqlite3_close_v2(db);
      db = openDatabaseFile(path, true, true, rules.busyDeadline, rc);
      health = db ? checkHealth(db, rc) : Health::Unusable;
    }
    Kind kind = health == Health::Good      ? classify(db, *rules.format, rc)
                : health == Health::Damaged ? Kind::Damaged
                                            : Kind::Unreadable;
    // Opened again read-only, so that this version cannot write into a format it does not know.
    if (kind == Kind::Newer && rules.mayOnlyRead && !readOnly) {
      sqlite3_close_v2(db);
      readOnlyReason = "the file was written by a newer version of kalvora";
      readOnly = true;
      db = openDatabaseFile(path, true, false, rules.busyDeadline, rc);
      // If the open itself failed, kind stays Newer, and the missing db leads to tellNotOpened
      // below.
      if (db && checkHealth(db, rc) != Health::Good) kind = Kind::Unreadable;
    }
    const bool ours = kind == Kind::Fresh || kind == Kind::Ours ||
                      (kind == Kind::OursUnmarked && rules.acceptsUnmarked) ||
                      (kind == Kind::Newer && rules.mayOnlyRead);
    if (db && ours) {
      rc = rules.makeReady ? rules.makeReady(db, kind, readOnly) : SQLITE_OK;
      // The connection now belongs to the caller, which has to close it.
      if (rc == SQLITE_OK) return {db, readOnlyReason};
      // A failed makeReady is reported but not taken for damage, so the file stays where it is.
      kind = Kind::Unreadable;
    }
    // Closed before any move, so that no connection is left on files being renamed.
    sqlite3_close_v2(db);
    // In these cases the file stays in place: nothing shows that its contents are wrong, and a
    // later attempt may succeed.
    if (kind == Kind::Unreadable || !db || (kind == Kind::Newer && rules.mayOnlyRead)) {
      rules.tellNotOpened(failureReason(rc, path, ""));
      return {};
    }
    // Foreign files, and unmarked ones the store does not accept, get the store's own wording.
    const char* why = kind == Kind::Newer     ? "it was written by a newer version of kalvora"
                      : kind == Kind::Damaged ? "it is damaged"
                                              : rules.notOurs;
    if (!moveAside(why)) return {};
  }
  return {};
}

void NoticeBoard::tell(const std::string& key, const std::string& sentence) {
  // The key decides, not the wording, and take does not clear it: a second sentence under the same
  // key is dropped even after the first was taken.
  if (!told.insert(key).second) return;
  std::fprintf(stderr, "%s\n", sentence.c_str());
  pending.push_back(sentence);
}

BOOL NoticeBoard::take(LPWSTR text, int units) {
  if (pending.empty() || !text || units < 1) return FALSE;
  std::u16string sentence = toUtf16(pending.front());
  // Removed even if the text is cut below, so the rest of a long sentence is not offered again.
  pending.erase(pending.begin());
  // One unit is kept for the terminator: with units 10, a sentence of 25 gives 9 units and the
  // zero at index 9.
  size_t length = std::min(sentence.size(), size_t(units - 1));
  std::memcpy(text, sentence.data(), length * sizeof(WCHAR));
  text[length] = 0;
  return TRUE;
}

}  // namespace device
