// A database file of the device's own (the registry, the race journal): opened with SQLite's
// extended result codes and a bounded wait for locks, checked, recognised by its application id
// and version, set aside unchanged when it is not one of ours, and the sentences the user must be
// told about it. Only the stores in platform/system use this.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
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

// A statement of a store's, prepared once for as long as its file is open, and where it is kept.
struct StatementText {
  sqlite3_stmt** stmt;
  const char* sql;
};
// Prepares each in turn; the rc of the first that fails, else SQLITE_OK.
int prepareStatements(sqlite3* db, std::span<const StatementText> texts);
// Finalizes each statement that was prepared and clears its place.
void finalizeStatements(std::initializer_list<sqlite3_stmt**> statements);

// Opens path with extended result codes; a lock is waited for until *busyDeadline (steady-clock
// microseconds, read at each wait). immutable: a read-only file that nobody may change meanwhile.
sqlite3* openDatabaseFile(const std::string& path, bool readOnly, bool immutable, const int64_t* busyDeadline,
                          int& rc);

bool pathExists(const std::string& path);
std::string folderOf(const std::string& path);
// Why the file cannot be written here; empty when it can.
std::string notWritableReason(const std::string& path);
// What SQLite's rc on path means, for the user; readOnlyReason, when given, explains a refused write.
std::string failureReason(int rc, const std::string& path, const std::string& readOnlyReason);
// Moves path (and its journal, WAL and shared-memory files) to a name that is not taken yet, beside
// it; never overwrites. The new name, or nothing when it could not be moved.
std::optional<std::string> setAside(const std::string& path);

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
