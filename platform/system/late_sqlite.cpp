// SQLite's functions as the program calls them, each passing the call on to the library once it
// is open (see late_library.h).
#include <sqlite3.h>

#include "platform/system/late_library.h"

namespace {

// Pointers to the library's functions, all null until resolve fills them, so they are read through
// use(). decltype takes each type from sqlite3.h without calling or linking to the function. A
// further SQLite function needs a field here, a line in resolve and a forwarding definition below.
struct Sqlite {
  decltype(&sqlite3_bind_blob) bindBlob;
  decltype(&sqlite3_bind_int64) bindInt64;
  decltype(&sqlite3_bind_text) bindText;
  decltype(&sqlite3_busy_handler) busyHandler;
  decltype(&sqlite3_changes) changes;
  decltype(&sqlite3_clear_bindings) clearBindings;
  decltype(&sqlite3_close_v2) close;
  decltype(&sqlite3_column_blob) columnBlob;
  decltype(&sqlite3_column_bytes) columnBytes;
  decltype(&sqlite3_column_int64) columnInt64;
  decltype(&sqlite3_column_text) columnText;
  decltype(&sqlite3_errstr) errstr;
  decltype(&sqlite3_exec) exec;
  decltype(&sqlite3_extended_result_codes) extendedResultCodes;
  decltype(&sqlite3_finalize) finalize;
  decltype(&sqlite3_last_insert_rowid) lastInsertRowid;
  decltype(&sqlite3_open_v2) open;
  decltype(&sqlite3_prepare_v2) prepareV2;
  decltype(&sqlite3_prepare_v3) prepareV3;
  decltype(&sqlite3_reset) reset;
  decltype(&sqlite3_step) step;
} sqlite;

constexpr const char* kFile = "libsqlite3.so.0";

// Runs inside openLateLibrary's call_once, so nothing here may call use() or a sqlite3_ function
// of this file: that would wait on the flag it is holding. Every name is looked up now, so a
// missing one ends the program at the first SQLite call, whichever function that call wanted.
void resolve(void* handle) {
  using device::resolveLate;
  // resolveLate casts whatever address it finds to the field's type, so the compiler cannot notice
  // a string that names a different function. The search goes through handle, which finds the
  // library's function and not the definition of the same name below, which would call itself.
  resolveLate(sqlite.bindBlob, handle, kFile, "sqlite3_bind_blob");
  resolveLate(sqlite.bindInt64, handle, kFile, "sqlite3_bind_int64");
  resolveLate(sqlite.bindText, handle, kFile, "sqlite3_bind_text");
  resolveLate(sqlite.busyHandler, handle, kFile, "sqlite3_busy_handler");
  resolveLate(sqlite.changes, handle, kFile, "sqlite3_changes");
  resolveLate(sqlite.clearBindings, handle, kFile, "sqlite3_clear_bindings");
  resolveLate(sqlite.close, handle, kFile, "sqlite3_close_v2");
  resolveLate(sqlite.columnBlob, handle, kFile, "sqlite3_column_blob");
  resolveLate(sqlite.columnBytes, handle, kFile, "sqlite3_column_bytes");
  resolveLate(sqlite.columnInt64, handle, kFile, "sqlite3_column_int64");
  resolveLate(sqlite.columnText, handle, kFile, "sqlite3_column_text");
  resolveLate(sqlite.errstr, handle, kFile, "sqlite3_errstr");
  resolveLate(sqlite.exec, handle, kFile, "sqlite3_exec");
  resolveLate(sqlite.extendedResultCodes, handle, kFile, "sqlite3_extended_result_codes");
  resolveLate(sqlite.finalize, handle, kFile, "sqlite3_finalize");
  resolveLate(sqlite.lastInsertRowid, handle, kFile, "sqlite3_last_insert_rowid");
  resolveLate(sqlite.open, handle, kFile, "sqlite3_open_v2");
  resolveLate(sqlite.prepareV2, handle, kFile, "sqlite3_prepare_v2");
  resolveLate(sqlite.prepareV3, handle, kFile, "sqlite3_prepare_v3");
  resolveLate(sqlite.reset, handle, kFile, "sqlite3_reset");
  resolveLate(sqlite.step, handle, kFile, "sqlite3_step");
}

// The first call opens the library; later ones find the flag set and go straight to the table.
// call_once also makes the finished table visible to every thread that returns from it, so reading
// it needs no lock.
const Sqlite& use() {
  // Static, because the flag must outlast the call; it is built in place by {} since a once_flag
  // can be neither copied nor moved.
  static device::LateLibrary library{kFile, resolve, {}};
  device::openLateLibrary(library);
  return sqlite;
}

}  // namespace

// The sqlite3.h declarations give these definitions their C linkage, so callers link to them as to
// the library. free is only handed on: it may be SQLITE_STATIC or SQLITE_TRANSIENT, which are
// markers and not functions to call.
int sqlite3_bind_blob(sqlite3_stmt* s, int i, const void* data, int n, void (*free)(void*)) {
  return use().bindBlob(s, i, data, n, free);
}
int sqlite3_bind_int64(sqlite3_stmt* s, int i, sqlite3_int64 value) {
  return use().bindInt64(s, i, value);
}
int sqlite3_bind_text(sqlite3_stmt* s, int i, const char* text, int n, void (*free)(void*)) {
  return use().bindText(s, i, text, n, free);
}
int sqlite3_busy_handler(sqlite3* db, int (*handler)(void*, int), void* context) {
  return use().busyHandler(db, handler, context);
}
int sqlite3_changes(sqlite3* db) {
  return use().changes(db);
}
int sqlite3_clear_bindings(sqlite3_stmt* s) {
  return use().clearBindings(s);
}
int sqlite3_close_v2(sqlite3* db) {
  return use().close(db);
}
const void* sqlite3_column_blob(sqlite3_stmt* s, int column) {
  return use().columnBlob(s, column);
}
int sqlite3_column_bytes(sqlite3_stmt* s, int column) {
  return use().columnBytes(s, column);
}
sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* s, int column) {
  return use().columnInt64(s, column);
}
const unsigned char* sqlite3_column_text(sqlite3_stmt* s, int column) {
  return use().columnText(s, column);
}
// Takes no connection, so it too may be the call that opens the library.
const char* sqlite3_errstr(int rc) {
  return use().errstr(rc);
}
int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* context,
                 char** error) {
  return use().exec(db, sql, callback, context, error);
}
int sqlite3_extended_result_codes(sqlite3* db, int on) {
  return use().extendedResultCodes(db, on);
}
int sqlite3_finalize(sqlite3_stmt* s) {
  return use().finalize(s);
}
sqlite3_int64 sqlite3_last_insert_rowid(sqlite3* db) {
  return use().lastInsertRowid(db);
}
int sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs) {
  return use().open(file, db, flags, vfs);
}
int sqlite3_prepare_v2(sqlite3* db, const char* sql, int n, sqlite3_stmt** s, const char** tail) {
  return use().prepareV2(db, sql, n, s, tail);
}
// flags sits between n and s, unlike in sqlite3_prepare_v2.
int sqlite3_prepare_v3(sqlite3* db, const char* sql, int n, unsigned int flags, sqlite3_stmt** s,
                       const char** tail) {
  return use().prepareV3(db, sql, n, flags, s, tail);
}
int sqlite3_reset(sqlite3_stmt* s) {
  return use().reset(s);
}
int sqlite3_step(sqlite3_stmt* s) {
  return use().step(s);
}
