// The registry when its file is in the way: locked or read by another process, not a registry of
// ours, from a newer version, write-protected; and several writes kept as one.
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/system/registry_testing.h"
#include "tests/platform/system_test_helpers.h"
#include "tests/support/child_process.h"
#include "tests/support/registry_notices.h"

namespace {

namespace fs = std::filesystem;

// Each test puts an obstacle between the registry calls and their SQLite file, then checks the
// returned status, the notices meant for the user and often the bytes of the file. The fixture
// points the registry at a path in the test's own folder, and the obstacle comes from a second
// process holding a lock, from raw SQL run on the file, or from file types and permissions. The
// open registry is state shared by the whole process and is opened on demand by the next call, so
// tests close it before touching the file behind its back. Notices are shared too: taking them
// empties them, so each check sees only what was told since the last take.
const WCHAR kKey[] = u"Software\\Drelstan\\kalvora";

// A second process that runs sql on the file, tells the parent, holds what it took for holdMs and
// then ends. The parent's registry is closed first: the child must not inherit its open file.
pid_t holdInChild(const std::string& path, const char* sql, int holdMs) {
  // Must come before the fork. SQLite connections may not be carried into a child process.
  device::closeRegistry();
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    sqlite3* db = nullptr;
    // '1' needs both the open and the SQL to succeed. The transaction that sql begins stays open
    // after sqlite3_exec returns, and that is what holds the lock.
    char ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK
                  ? '1'
                  : '0';
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    usleep(useconds_t(holdMs) * 1000);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // _exit skips the exit handlers and stdio buffers copied from the parent, so the child neither
    // repeats pending test output nor runs the parent's clean-up.
    _exit(0);
  }
  char ok = '0';
  // The parent waits here until the child reports, so when a pid is returned the lock is already
  // in place and no test needs a sleep to line the two up.
  if (read(ready[0], &ok, 1) != 1 || ok != '1') ok = '0';
  close(ready[0]);
  close(ready[1]);
  return ok == '1' ? child : -1;
}

// waitpid gives 0 only while the child has not ended. If it has ended this call reaps it, and a
// later awaitEnd on the same pid returns at once because there is no such child any more.
bool stillRunning(pid_t child) {
  return waitpid(child, nullptr, WNOHANG) == 0;
}

void awaitEnd(pid_t child) {
  // The guard matters because holdInChild returns -1 on failure, and waitpid takes -1 to mean
  // whichever child ends first.
  if (child > 0) waitpid(child, nullptr, 0);
}

using system_test::execOn;

using testing_device::takeRegistryNotices;

// Gives each test its own registry file and a clean start: no notices waiting from before, and no
// registry left open afterwards.
class RegistryTrouble : public system_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    dbPath = root + "/device/registry.db";
    device::setRegistryPath(dbPath);
    takeRegistryNotices();
  }
  void TearDown() override {
    // Closed while the path and the folder are still those of this test; the base class has its
    // turn last.
    device::closeRegistry();
    device::setRegistryPath("");
    takeRegistryNotices();
    FolderTest::TearDown();
  }
  LONG setNumber(HKEY key, const WCHAR* name, DWORD value) {
    // The 4 is the size of a DWORD. The bytes are read from this function's own copy of value.
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4);
  }
  // Opens the key if it is there and makes it if not, so the same call serves a fresh registry and
  // an existing one. The caller closes the key.
  LONG createKey(HKEY* key) {
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key, nullptr);
  }
  // A registry holding TotalTimers = value, closed again.
  void makeRegistry(DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(createKey(&key), ERROR_SUCCESS);
    ASSERT_EQ(setNumber(key, u"TotalTimers", value), ERROR_SUCCESS);
    RegCloseKey(key);
    // Closing the last connection folds SQLite's write-ahead log back into the main file, so tests
    // can then compare or edit registry.db alone. It also makes the next registry call open the
    // file anew, which is when the obstacles are noticed.
    device::closeRegistry();
  }
  // Opens the key anew on every call, which also opens the registry if it was closed. False means
  // that either the key or the value could not be read.
  bool readNumber(const WCHAR* name, DWORD& value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD size = 4;
    LONG status = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
  }
  // The files moved out of the registry's place, known by the start of their name. SQLite's
  // companion files are left out, so one database set aside counts as one name. The order is that
  // of the directory, so callers check that there is exactly one before using the first.
  std::vector<std::string> setAsideNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root + "/device")) {
      std::string name = entry.path().filename().string();
      if (name.rfind("registry.db.damaged-", 0) == 0 && name.find("-journal") == std::string::npos &&
          name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
        names.push_back(name);
    }
    return names;
  }

  // holdInChild and execOn open this same path directly, without going through the registry.
  std::string dbPath;
};

TEST_F(RegistryTrouble, ALockAtOpenIsWaitedForBrieflyToldAndTriedAgainByTheNextCall) {
  // A fresh file locked by another program before the registry ever opened it.
  pid_t child = holdInChild(dbPath, "BEGIN EXCLUSIVE", 4000);
  ASSERT_GT(child, 0);
  HKEY key = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(stillRunning(child)) << "the call waited for the lock to go";
  std::string notices = takeRegistryNotices();
  EXPECT_NE(notices.find("locked by another program"), std::string::npos) << notices;
  EXPECT_NE(notices.find(dbPath), std::string::npos) << notices;
  EXPECT_NE(printed.find("locked by another program"), std::string::npos) << printed;
  awaitEnd(child);

  ASSERT_EQ(createKey(&key), ERROR_SUCCESS);  // the lock has gone: this call opens the file
  EXPECT_EQ(setNumber(key, u"TotalTimers", 2), ERROR_SUCCESS);
  RegCloseKey(key);
  // The second try succeeded, so nothing more may be told; the notice about the lock was already
  // taken above.
  EXPECT_EQ(takeRegistryNotices(), "");
}

// Locked from the first read to the last write, as by a program that holds it for the whole run:
// the read at start is told, and so is the write that fails at the end, each in its own words.
TEST_F(RegistryTrouble, ALockFromStartToExitIsToldAtStartAndAgainWhenTheSettingsCannotBeKept) {
  // One hold has to cover two failing calls, the open and the create, with the wait of each. If
  // the registry's wait grows, this time has to grow with it.
  pid_t child = holdInChild(dbPath, "BEGIN EXCLUSIVE", 4000);
  ASSERT_GT(child, 0);
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  // Taking the notices here empties them, so atExit below holds only what the failed write told.
  const std::string atStart = takeRegistryNotices();
  EXPECT_NE(atStart.find("could not read its settings"), std::string::npos) << atStart;
  testing::internal::CaptureStderr();
  EXPECT_NE(createKey(&key), ERROR_SUCCESS) << "still locked";
  const std::string printed = testing::internal::GetCapturedStderr();
  const std::string atExit = takeRegistryNotices();
  EXPECT_NE(atExit.find("could not keep its settings"), std::string::npos) << atExit;
  EXPECT_NE(atExit.find("locked by another program"), std::string::npos) << atExit;
  EXPECT_NE(printed.find("could not keep its settings"), std::string::npos) << printed;
  awaitEnd(child);
}

TEST_F(RegistryTrouble, AFolderThatCouldNotBeMadeIsTriedAgainByTheNextCall) {
  // A plain file at the place of the parent folder makes creating that folder fail, even for root,
  // whom permissions would not stop.
  std::string blocked = root + "/blocked";
  writeAll(blocked, "a file where the folder should be");
  device::setRegistryPath(blocked + "/registry.db");
  HKEY key = nullptr;
  EXPECT_NE(createKey(&key), ERROR_SUCCESS);
  fs::remove(blocked);
  // The path is not set again and the registry is not closed in between, so this shows that the
  // earlier failure was not remembered.
  ASSERT_EQ(createKey(&key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryTrouble, AReaderOfTheFileDoesNotHoldUpAWrite) {
  makeRegistry(1);
  // A plain BEGIN takes no lock by itself; the SELECT starts the read. In write-ahead mode that
  // reader keeps its own view of the file while another connection writes.
  pid_t child = holdInChild(dbPath, "BEGIN; SELECT count(*) FROM vals;", 4000);
  ASSERT_GT(child, 0);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(setNumber(key, u"TotalTimers", 5), ERROR_SUCCESS);
  EXPECT_TRUE(stillRunning(child)) << "the write waited for the reader to end";
  RegCloseKey(key);
  awaitEnd(child);
  DWORD value = 0;
  ASSERT_TRUE(readNumber(u"TotalTimers", value));
  EXPECT_EQ(value, 5u);
}

TEST_F(RegistryTrouble, AWriterHoldingTheFileFailsAnUpdateOnceWithinTheBound) {
  makeRegistry(1);
  // The registry already exists in write-ahead mode, where BEGIN EXCLUSIVE shuts out other
  // writers. The update has to fail at its beginning, well before the 5000 ms are over.
  pid_t child = holdInChild(dbPath, "BEGIN EXCLUSIVE", 5000);
  ASSERT_GT(child, 0);
  EXPECT_NE(DeviceBeginRegistryUpdate(), ERROR_SUCCESS);
  EXPECT_TRUE(stillRunning(child));
  EXPECT_NE(takeRegistryNotices().find("locked by another program"), std::string::npos);
  awaitEnd(child);
  DWORD value = 0;
  ASSERT_TRUE(readNumber(u"TotalTimers", value));
  EXPECT_EQ(value, 1u);
}

TEST_F(RegistryTrouble, AnUpdateKeepsAllItsWritesOrNone) {
  makeRegistry(1);
  // A write that fails in the middle: the file refuses one value.
  ASSERT_TRUE(execOn(dbPath,
                     "CREATE TRIGGER refuse BEFORE INSERT ON vals WHEN NEW.name = 'b' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  HKEY key = nullptr;
  // The registry was closed by makeRegistry, so this call opens the file with the trigger already
  // in it.
  ASSERT_EQ(DeviceBeginRegistryUpdate(), ERROR_SUCCESS);
  ASSERT_EQ(createKey(&key), ERROR_SUCCESS);
  EXPECT_EQ(setNumber(key, u"TotalTimers", 4), ERROR_SUCCESS);
  EXPECT_NE(setNumber(key, u"b", 4), ERROR_SUCCESS);
  // RAISE(ABORT) undoes only the statement that failed and leaves the transaction open, so a later
  // write in the same update can still report success.
  EXPECT_EQ(setNumber(key, u"c", 4), ERROR_SUCCESS);
  RegCloseKey(key);
  // TRUE asks for the writes to be kept, yet the one refused write makes the whole update fail.
  // TotalTimers goes from 4 back to 1 and c is gone, although both writes had reported success.
  EXPECT_NE(DeviceEndRegistryUpdate(TRUE), ERROR_SUCCESS);
  DWORD value = 0;
  ASSERT_TRUE(readNumber(u"TotalTimers", value));
  EXPECT_EQ(value, 1u);
  EXPECT_FALSE(readNumber(u"c", value));

  // Without a failure everything is kept; a new key made inside the update too.
  ASSERT_EQ(DeviceBeginRegistryUpdate(), ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\New\\Deeper", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(createKey(&key), ERROR_SUCCESS);
  EXPECT_EQ(setNumber(key, u"TotalTimers", 6), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(DeviceEndRegistryUpdate(TRUE), ERROR_SUCCESS);
  ASSERT_TRUE(readNumber(u"TotalTimers", value));
  EXPECT_EQ(value, 6u);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\New\\Deeper", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

// Files in the registry's place that are not a registry of ours: each is moved aside unchanged and a
// fresh registry started.
TEST_F(RegistryTrouble, AFileThatIsNotOurRegistryIsSetAsideUnchanged) {
  struct Case {
    const char* what;
    const char* sql;  // run on a new database; nullptr: not a database at all
    const char* told;
  };
  // The version number alone does not decide. Version 7 with foreign tables is set aside, while a
  // true registry marked with version 2 is read in a later test. The last case has the right table
  // names and version but the wrong columns.
  const Case cases[] = {
      {"foreign database", "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine');", "not a kalvora"},
      {"unknown version", "CREATE TABLE notes(t TEXT); PRAGMA user_version = 7;", "not a kalvora"},
      {"negative version", "CREATE TABLE keys(x); CREATE TABLE vals(y); PRAGMA user_version = -3;",
       "not a kalvora"},
      {"wrong shape",
       "CREATE TABLE keys(id INTEGER PRIMARY KEY); CREATE TABLE vals(v); PRAGMA user_version = 1;",
       "not a kalvora"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(execOn(dbPath, c.sql));
    // Read before the registry first sees the file, to compare byte for byte with the file set
    // aside.
    std::string before = readAll(dbPath);
    HKEY key = nullptr;
    testing::internal::CaptureStderr();
    ASSERT_EQ(createKey(&key), ERROR_SUCCESS);
    std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_EQ(setNumber(key, u"TotalTimers", 3), ERROR_SUCCESS);
    RegCloseKey(key);
    device::closeRegistry();
    std::vector<std::string> aside = setAsideNames();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(readAll(root + "/device/" + aside[0]) == before) << "the file was changed";
    std::string notices = takeRegistryNotices();
    EXPECT_NE(notices.find(c.told), std::string::npos) << notices;
    EXPECT_NE(notices.find(aside[0]), std::string::npos) << notices;
    EXPECT_NE(printed.find(c.told), std::string::npos) << printed;
    DWORD value = 0;
    ASSERT_TRUE(readNumber(u"TotalTimers", value));
    EXPECT_EQ(value, 3u);
    // readNumber opened the registry again, so it is closed before its file is removed. Both files
    // go, since a name left from this case would make the next one count two.
    device::closeRegistry();
    fs::remove(root + "/device/" + aside[0]);
    fs::remove(dbPath);
  }
}

TEST_F(RegistryTrouble, AFolderOrAPipeInTheRegistrysPlaceIsSetAside) {
  for (bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "pipe" : "folder");
    if (pipe)
      ASSERT_EQ(mkfifo(dbPath.c_str(), 0644), 0);
    else
      fs::create_directories(dbPath + "/inside");
    HKEY key = nullptr;
    ASSERT_EQ(createKey(&key), ERROR_SUCCESS);
    ASSERT_EQ(setNumber(key, u"TotalTimers", 2), ERROR_SUCCESS);
    RegCloseKey(key);
    device::closeRegistry();
    std::vector<std::string> aside = setAsideNames();
    ASSERT_EQ(aside.size(), 1u);
    struct stat info;
    // lstat looks at the entry without opening it; reading a FIFO to compare its content could
    // block.
    ASSERT_EQ(lstat((root + "/device/" + aside[0]).c_str(), &info), 0);
    EXPECT_EQ(pipe ? S_ISFIFO(info.st_mode) : S_ISDIR(info.st_mode), true);
    EXPECT_NE(takeRegistryNotices().find("not a file"), std::string::npos);
    // The folder case still has its inner folder, which a plain remove would refuse.
    fs::remove_all(root + "/device/" + aside[0]);
    fs::remove(dbPath);
  }
}

TEST_F(RegistryTrouble, TheRegistryIsMarkedAsOursAndAnOlderUnmarkedOneIsKept) {
  makeRegistry(4);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // SQLite gives 0 to a database that nobody marked, so any other number shows that the registry
  // wrote a mark of its own.
  EXPECT_NE(sqlite3_column_int(stmt, 0), 0);
  sqlite3_finalize(stmt);
  sqlite3_close(db);

  // A registry from before the mark: kept, and marked.
  ASSERT_TRUE(execOn(dbPath, "PRAGMA application_id = 0"));
  DWORD value = 0;
  // Reading alone has to accept the unmarked file: the old value is there, nothing was set aside
  // and nothing told.
  ASSERT_TRUE(readNumber(u"TotalTimers", value));
  EXPECT_EQ(value, 4u);
  EXPECT_TRUE(setAsideNames().empty());
  EXPECT_EQ(takeRegistryNotices(), "");
}

TEST_F(RegistryTrouble, ARegistryOfANewerVersionIsReadButNotWritten) {
  makeRegistry(4);
  ASSERT_TRUE(execOn(dbPath, "PRAGMA user_version = 2"));
  std::string before = readAll(dbPath);
  DWORD value = 0;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(readNumber(u"TotalTimers", value));
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(value, 4u);
  EXPECT_NE(printed.find("newer version"), std::string::npos) << printed;
  EXPECT_NE(takeRegistryNotices().find("newer version"), std::string::npos);

  HKEY key = nullptr;
  // Asking for full access succeeds even though the registry cannot be written. The refusal comes
  // with the write itself.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(setNumber(key, u"TotalTimers", 7), ERROR_ACCESS_DENIED);
  EXPECT_NE(DeviceBeginRegistryUpdate(), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(takeRegistryNotices(), "");  // told once
  // Closed before the comparison, so that a change still waiting in the write-ahead log would have
  // reached the file.
  device::closeRegistry();
  EXPECT_TRUE(readAll(dbPath) == before) << "the file was changed";
  EXPECT_TRUE(setAsideNames().empty());
}

TEST_F(RegistryTrouble, AWriteProtectedRegistryIsReadAndTheUserToldItIsNotKept) {
  makeRegistry(3);
  // Opened as read-only directly, so the test also works for root, whom file permissions do not
  // stop. The calls below use this open registry.
  ASSERT_TRUE(device::openRegistry(dbPath, device::RegistryAccess::ReadOnly));
  std::string notices = takeRegistryNotices();
  EXPECT_NE(notices.find("write-protected"), std::string::npos) << notices;
  DWORD value = 0;
  ASSERT_TRUE(readNumber(u"TotalTimers", value));
  EXPECT_EQ(value, 3u);
  EXPECT_NE(DeviceBeginRegistryUpdate(), ERROR_SUCCESS);
  EXPECT_EQ(takeRegistryNotices(), "");  // told once
}

// A registry the user may read but not write, as a user who is not root (root writes whatever the
// permissions say). A write-protected folder also keeps SQLite from making the shared-memory file
// that WAL needs, so the file is only readable as immutable.
TEST_F(RegistryTrouble, AnUnprivilegedUserReadsAWriteProtectedRegistryAndIsToldItIsNotKept) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  constexpr uid_t kNobody = 65534;
  struct Case {
    const char* what;
    bool folderWritable;  // by the user; the file itself belongs to root
    const char* told;
  };
  const Case cases[] = {{"write-protected folder", false, "the folder is write-protected"},
                        {"write-protected file", true, "the file is write-protected"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeRegistry(3);
    std::string before = readAll(dbPath);
    ASSERT_GE(before.size(), 20u);
    // Byte 18 of an SQLite header is the write version of the format, and 2 stands for write-ahead
    // logging. The size check above keeps the index inside the string.
    EXPECT_EQ(before[18], 2) << "the registry is in WAL mode";
    ASSERT_FALSE(fs::exists(dbPath + "-shm")) << "closed: nothing beside the file";
    // The other user must be able to pass through the test's folder to reach the device folder in
    // it.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    // Only the folder changes hands. With it the user can make files beside the registry but still
    // not write the registry, which stays root's; without it neither is possible.
    ASSERT_EQ(
        chown((root + "/device").c_str(), c.folderWritable ? kNobody : 0, c.folderWritable ? kNobody : 0), 0);

    // A process that gives up root this way cannot take it back, so it happens in a child, and the
    // parent can still restore the owner and clean up.
    testing_device::ChildOutcome outcome = testing_device::runInChild([&] {
      // The order matters: groups, then group id, then user id. Once setuid has run the process is
      // no longer root, and the other two calls would be refused.
      ASSERT_EQ(setgroups(0, nullptr), 0);
      ASSERT_EQ(setgid(kNobody), 0);
      ASSERT_EQ(setuid(kNobody), 0);
      DWORD value = 0;
      ASSERT_TRUE(readNumber(u"TotalTimers", value));
      EXPECT_EQ(value, 3u);
      std::string notices = takeRegistryNotices();
      EXPECT_NE(notices.find(c.told), std::string::npos) << notices;
      EXPECT_NE(notices.find("cannot keep them"), std::string::npos) << notices;
      HKEY key = nullptr;
      ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
      EXPECT_EQ(setNumber(key, u"TotalTimers", 7), ERROR_ACCESS_DENIED);
      RegCloseKey(key);
      EXPECT_NE(DeviceBeginRegistryUpdate(), ERROR_SUCCESS);
      EXPECT_EQ(takeRegistryNotices(), "");  // told once
      device::closeRegistry();
    });
    EXPECT_EQ(outcome, testing_device::ChildOutcome::Passed);
    EXPECT_TRUE(readAll(dbPath) == before) << "the file was changed";
    EXPECT_TRUE(setAsideNames().empty());
    // Hands the folder back to root and clears the registry with its companion files, so the next
    // case starts from nothing.
    EXPECT_EQ(chown((root + "/device").c_str(), 0, 0), 0);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(dbPath + suffix);
  }
}

}  // namespace
