// A temporary folder with the device's folders pointed into it, restored afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace system_test {

// Raw SQL on a database file, outside the device's stores.
inline bool execOn(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  // SQLite creates the file if it is missing, so this also makes new databases. The SQL runs only
  // if the open succeeded.
  bool ok =
      sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0;
  // Needed after a failed open too, since SQLite usually hands back a handle even then; closing a
  // null one does nothing.
  sqlite3_close(db);
  return ok;
}

// Sets or, given no value, unsets a variable for the object's lifetime. old_ stays empty if the
// variable did not exist, so the destructor can tell "unset" from "set to nothing".
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/kalvora-system-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    for (const char* sub : {"documents", "windows", "device"})
      std::filesystem::create_directories(root + "/" + sub);
    env.emplace_back(std::make_unique<ScopedEnv>("KALVORA_DOCUMENTS_DIR", root + "/documents"));
    env.emplace_back(std::make_unique<ScopedEnv>("KALVORA_WINDOWS_DIR", root + "/windows"));
    env.emplace_back(std::make_unique<ScopedEnv>("KALVORA_DEVICE_DIR", root + "/device"));
  }
  void TearDown() override {
    // The variables are restored first, so none of them points to a deleted folder.
    env.clear();
    std::error_code ignored;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root, ignored);
  }

  static std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::string root;
  std::vector<std::unique_ptr<ScopedEnv>> env;
};

}  // namespace system_test
