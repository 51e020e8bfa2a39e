/*
 * Seeds and reads back the program's settings through registry calls, and measures how many
 * registry rows a run writes. The counting goes round those calls: triggers put into the SQLite
 * database behind the registry log each inserted or updated row, and the log is read over a
 * separate connection. startCountingWrites has to come before registryWrites can give a real
 * number. Tests then compare differences of that number, with writesOfOneSave as the measure of a
 * single save.
 */
#include "tests/app/shell_fixture.h"

#include <sqlite3.h>

#include <cstring>
#include <vector>

#include "platform/display/display.h"
#include "platform/system/registry.h"

namespace shell_testing {

namespace {

std::string registryFile(const std::string& folder) {
  return folder + "/device/registry.db";
}

// Creates the key if it is missing and opens it otherwise. The result stays null on failure; the
// caller closes it.
HKEY openSettingsKey() {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                  nullptr, &key, nullptr);
  return key;
}

// Runs SQL on the registry's database through a connection of the test's own.
bool execute(const std::string& file, const std::string& sql, int* firstColumn = nullptr) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK;
  if (ok && firstColumn) {
    sqlite3_stmt* stmt = nullptr;
    // With firstColumn given, a query without a row counts as failure and leaves the caller's
    // number as it was.
    ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
         sqlite3_step(stmt) == SQLITE_ROW;
    if (ok) *firstColumn = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
  } else if (ok) {
    ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // Closed on the failure path too, because sqlite3_open can hand back a connection even when it
  // fails.
  sqlite3_close(db);
  return ok;
}

std::vector<std::string> tablesOf(const std::string& file) {
  std::vector<std::string> names;
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    // SQLite's internal tables are left out, as they can't carry triggers.
    if (sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                           -1, &stmt, nullptr) == SQLITE_OK)
      while (sqlite3_step(stmt) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return names;
}

}  // namespace

HWND ShellTest::timerCountDialog() {
  HWND focus = GetFocus();
  if (!focus || GetDlgCtrlID(focus) != 1211) return nullptr;
  return GetParent(focus);
}

void ShellTest::storeNumber(const WCHAR* name, int32_t value) {
  HKEY key = openSettingsKey();
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
  RegCloseKey(key);
}

bool ShellTest::storedNumber(const WCHAR* name, int32_t& value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = 4;
  int32_t read = 0;
  LONG status = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size);
  RegCloseKey(key);
  // A value of another length is refused, and value is left untouched on failure.
  if (status != ERROR_SUCCESS || size != 4) return false;
  value = read;
  return true;
}

// Every inserted or updated row of the registry's tables leaves a row in write_log. The settings
// key is created first, so a run's writes are value writes only.
void ShellTest::startCountingWrites() {
  HKEY key = openSettingsKey();
  ASSERT_NE(key, nullptr);
  RegCloseKey(key);
  std::string file = registryFile(folder());
  // Listed before write_log exists, so the log gets no trigger of its own.
  std::vector<std::string> tables = tablesOf(file);
  ASSERT_FALSE(tables.empty());
  std::string sql = "CREATE TABLE write_log(n INTEGER);";
  for (const std::string& t : tables)
    for (const char* event : {"INSERT", "UPDATE"})
      sql += "CREATE TRIGGER count_" + std::string(event) + "_" + t + " AFTER " + event + " ON \"" + t +
             "\" BEGIN INSERT INTO write_log VALUES(1); END;";
  ASSERT_TRUE(execute(file, sql));
}

int ShellTest::registryWrites() {
  // Stays -1 if the query fails, as it does before write_log has been created.
  int count = -1;
  execute(registryFile(folder()), "SELECT count(*) FROM write_log", &count);
  return count;
}

int ShellTest::writesOfOneSave() {
  int before = registryWrites();
  // This save is logged as well, so a test has to take its run's total before calling here.
  saveSettings(appSettings, racerTexts());
  return registryWrites() - before;
}

}  // namespace shell_testing
