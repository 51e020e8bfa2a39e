// A database file of the device's own (the registry, the race journal): opened with SQLite's
// extended result codes and a bounded wait for locks, checked, recognised by its application id
// and version, set aside unchanged when it is not one of ours, and the sentences the user must be
// told about it. Only the stores in platform/system use this.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/api.h"

namespace device {

// Steady-clock microseconds: the deadlines of lock waits.
int64_t steadyMicros();

// What a file of one of the stores looks like.
struct DatabaseFormat {
  int applicationId;   // SQLite's application_id
  int version;         // its user_version
  const char* schema;  // makes the tables of a new file and sets both pragmas
  // The schema's tables in the order of their names, each with its columns in their order:
  // "keys(id,parent)" and so on. A file of ours has exactly these.
  std::vector<std::string> tables;
};

enum class Health { Good, Damaged, Unusable };
// PRAGMA quick_check: Unusable when the file could not be read (busy, unreadable), which does not
// say that it is damaged.
Health checkHealth(sqlite3* db, int& rc);

// Unmarked: the right version and tables but no application id, as files made before they were
// marked.
enum class Kind { Fresh, Ours, OursUnmarked, Newer, Damaged, Foreign, Unreadable };
Kind classify(sqlite3* db, const DatabaseFormat& format, int& rc);

// Creates the tables of a new file; a second process starting at the same moment waits and then
// finds them made.
int createSchema(sqlite3* db, const char* schema);
bool queryInt(sqlite3* db, const char* sql, int64_t& value, int& rc);

// A store's statements, prepared once for as long as its file is open, each found by the index of
// its text in the list they were prepared from; finalized together, at the latest when the table
// goes.
class StatementTable {
 public:
  StatementTable() = default;
  StatementTable(const StatementTable&) = delete;
  StatementTable& operator=(const StatementTable&) = delete;
  ~StatementTable() { finalize(); }

  // Prepares each text in turn; the rc of the first that fails (none is kept then), else SQLITE_OK.
  int prepare(sqlite3* db, std::span<const char* const> texts);
  void finalize();
  sqlite3_stmt* operator[](size_t index) const {
    return index < statements.size() ? statements[index] : nullptr;
  }

 private:
  std::vector<sqlite3_stmt*> statements;
};

// Resets a statement when the call that used it ends, whatever the outcome.
struct StatementUse {
  sqlite3_stmt* stmt;
  explicit StatementUse(sqlite3_stmt* s) : stmt(s) {}
  ~StatementUse() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
};
// Runs a statement to its first row or its end, then makes it ready again: the step's rc.
int stepOnce(sqlite3_stmt* stmt);
// Binds bytes as a blob; no bytes are an empty blob, never NULL.
int bindBytes(sqlite3_stmt* stmt, int index, const void* data, size_t size, sqlite3_destructor_type lifetime);

// Opens path with extended result codes; a lock is waited for until *busyDeadline (steady-clock
// microseconds, read at each wait). immutable: a read-only file that nobody may change meanwhile.
sqlite3* openDatabaseFile(const std::string& path, bool readOnly, bool immutable, const int64_t* busyDeadline,
                          int& rc);

bool pathExists(const std::string& path);
std::string folderOf(const std::string& path);
// What SQLite's rc on path means, for the user; readOnlyReason, when given, explains a refused write.
std::string failureReason(int rc, const std::string& path, const std::string& readOnlyReason);
// Moves path (and its journal, WAL and shared-memory files) to a name that is not taken yet, beside
// it: <namedAfter>.<label>-DATE-TIME, namedAfter being path unless given; never overwrites. The new
// name, or nothing when it could not be moved.
std::optional<std::string> setAside(const std::string& path, const std::string& label = "damaged",
                                    const std::string& namedAfter = "");
// Moves the database at from, with its journal, WAL and shared-memory files, to the name to; what
// was there is removed first, companions and all, so that no file of it is taken for the moved
// one's. A rename needs no space on the disk. False when the database file itself was not moved.
bool moveDatabaseFiles(const std::string& from, const std::string& to);
// Removes the database at path with its companion files.
void removeDatabaseFiles(const std::string& path);
// When the database at path (or its WAL) was last written, in local time; false when it is not there.
bool lastWritten(const std::string& path, SYSTEMTIME& when);

// How a store wants its file opened; what the registry and the journal differ in.
struct StoreFileRules {
  const DatabaseFormat* format = nullptr;
  const int64_t* busyDeadline = nullptr;  // a lock is waited for until then
  bool askedReadOnly = false;             // the store was asked only to read
  // A store that may only read its file (the registry) opens a write-protected one, or one of a
  // newer version, read-only; one that must write it (the journal) cannot have it then.
  bool mayOnlyRead = false;
  bool acceptsUnmarked = false;  // a file of ours from before files were marked is kept
  bool exclusive = false;        // held by this process alone
  const char* notOurs = "";      // why a file of another program is set aside
  // Makes a file of ours ready once it is open (schema, pragmas, statements): SQLITE_OK, or the
  // failure, after which the file is closed and the user told.
  std::function<int(sqlite3* db, Kind kind, bool readOnly)> makeReady;
  // What the user is told: the file cannot be had, and why; what was in its place was moved aside.
  std::function<void(const std::string& reason)> tellNotOpened;
  std::function<void(const std::string& reason, const std::string& movedTo)> tellMovedAside;
};

struct StoreFile {
  sqlite3* db = nullptr;       // null when the file cannot be had (the user has been told)
  std::string readOnlyReason;  // why it may only be read; empty when it may be written
};

// Opens the store's file at path, making its folder where the store writes. Anything in its place
// that is not a file of the store's (not a file, not a database, damaged, another program's, for a
// store that must write it one of a newer version) is moved aside unchanged and a new file started.
StoreFile openStoreFile(const std::string& path, const StoreFileRules& rules);

// Sentences for the user, each given once: it goes to the error output at once and waits for the
// application to take it.
struct NoticeBoard {
  std::vector<std::string> pending;
  std::set<std::string> told;  // the keys of every sentence given
  void tell(const std::string& key, const std::string& sentence);
  // The oldest sentence not yet taken, into text (cut to units - 1); FALSE when there is none.
  BOOL take(LPWSTR text, int units);
};

}  // namespace device
