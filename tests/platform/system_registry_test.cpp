/*
 * Runs the registry calls against a real database file under the test's own folder and checks what
 * callers can rely on: status codes, sizes, handle validity and what survives a close. The fixture
 * opens the file before each test and closes it afterwards; its helpers create keys and list
 * subkeys through the same API that is under test. Several tests close the registry halfway, so
 * that the reads that follow must come from disk and not from memory. The later tests work on the
 * file itself, by changing its mode, overwriting its bytes, moving the device folder or writing
 * from two processes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/system/registry_testing.h"
#include "tests/platform/system_test_helpers.h"

namespace {

namespace fs = std::filesystem;

// The pointer goes into the string's own storage, so it holds only while the string lives
// unchanged. c_str() guarantees a terminator after the text, which lets callers read
// sizeWithTerminator() bytes from here.
const BYTE* bytesOf(const std::u16string& text) {
  return reinterpret_cast<const BYTE*>(text.c_str());
}
// Registry sizes count bytes, not characters: "Oval" gives (4 + 1) * 2 = 10.
DWORD sizeWithTerminator(const std::u16string& text) {
  return DWORD((text.size() + 1) * sizeof(char16_t));
}
// Widening each char by a cast is enough because std::to_string yields only ASCII digits and a
// sign: prefix "v" and 12 give "v12".
std::u16string numbered(const char16_t* prefix, int n) {
  std::u16string name = prefix;
  for (char c : std::to_string(n)) name += char16_t(c);
  return name;
}

// Holds one registry file per test. Tests that reopen, damage or protect the file do so through
// dbPath.
class SystemRegistry : public system_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    dbPath = root + "/device/registry.db";
    ASSERT_TRUE(device::openRegistry(dbPath));
  }
  // The registry is closed before the base class finishes with the folder its file is in. The
  // empty path undoes what a test set with setRegistryPath, so the next test does not inherit it.
  void TearDown() override {
    device::closeRegistry();
    device::setRegistryPath("");
    FolderTest::TearDown();
  }

  // Creates or opens a key below HKEY_LOCAL_MACHINE, with any missing levels of the path. The
  // caller closes the handle. A failure is recorded without stopping the test, and the handle
  // returned may then be null.
  HKEY create(const std::u16string& path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }
  // Asks for index 0, 1, 2 and so on until a call does not succeed. Any error ends the list just
  // as the real end does, so a failing call shows up as missing names.
  std::vector<std::u16string> subkeys(HKEY key) {
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      // Set again on each pass: the call takes the buffer's capacity here and leaves the name's
      // length in its place.
      DWORD size = 256;
      if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, size);
    }
    return names;
  }

  std::string dbPath;
};

TEST_F(SystemRegistry, ValuesReadBackAsWrittenAfterReopening) {
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> bytes;
  };
  std::u16string oval = u"Oval";
  DWORD seven = 7;
  // A pair of pointers in braces selects the vector's range constructor and copies the bytes
  // between them, while the plain numbers of "blob" are its elements. The zeros inside "blob" and
  // the value without bytes show that lengths are stored rather than found from a terminator.
  std::vector<Case> cases = {
      {u"TrackName", REG_SZ, {bytesOf(oval), bytesOf(oval) + sizeWithTerminator(oval)}},
      {u"TotalTimers", REG_DWORD, {reinterpret_cast<BYTE*>(&seven), reinterpret_cast<BYTE*>(&seven) + 4}},
      {u"blob", REG_BINARY, {0, 1, 2, 0, 255}},
      {u"empty", REG_BINARY, {}},
  };
  HKEY key = create(u"Software\\Drelstan\\kalvora");
  for (const Case& c : cases)
    ASSERT_EQ(RegSetValueExW(key, c.name, 0, c.type, c.bytes.data(), DWORD(c.bytes.size())), ERROR_SUCCESS);
  RegCloseKey(key);
  device::closeRegistry();  // what was written is on disk

  // Nothing reopens the registry explicitly after the close; this call has to do it.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Drelstan\\kalvora", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  for (const Case& c : cases) {
    BYTE buffer[512];
    DWORD size = sizeof buffer;
    // A type that no case uses, so a call that leaves it unset fails the comparison.
    DWORD type = 99;
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + size), c.bytes);
  }
  RegCloseKey(key);
}

// A reader with a field of 256 characters gets either the whole value or an error with the size it
// needs, never a cut-off string.
TEST_F(SystemRegistry, ValueLargerThanTheBufferIsRefusedWhole) {
  HKEY key = create(u"Software\\Drelstan\\kalvora");
  std::u16string longest(255, u'd');  // 255 characters and the terminator: 512 bytes
  ASSERT_EQ(RegSetValueExW(key, u"driver1", 0, REG_SZ, bytesOf(longest), 512), ERROR_SUCCESS);
  std::vector<BYTE> tooLong(513, 'x');
  ASSERT_EQ(RegSetValueExW(key, u"driver2", 0, REG_SZ, tooLong.data(), 513), ERROR_SUCCESS);

  WCHAR field[256];
  DWORD size = sizeof field;
  ASSERT_EQ(RegQueryValueExW(key, u"driver1", nullptr, nullptr, reinterpret_cast<BYTE*>(field), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, 512u);
  EXPECT_EQ(std::u16string(field), longest);

  // The fill pattern makes any partial copy visible: after the refusal all 512 bytes must still
  // hold it.
  std::memset(field, 0xAB, sizeof field);
  size = sizeof field;
  EXPECT_EQ(RegQueryValueExW(key, u"driver2", nullptr, nullptr, reinterpret_cast<BYTE*>(field), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 513u);
  for (size_t i = 0; i < sizeof field; ++i) ASSERT_EQ(reinterpret_cast<BYTE*>(field)[i], 0xAB) << i;

  // No buffer: the size and type only.
  DWORD type = 0;
  // A size of 0 is no error when there is no buffer; the same call with a buffer too small gives
  // ERROR_MORE_DATA.
  size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"driver2", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 513u);
  EXPECT_EQ(type, DWORD(REG_SZ));
  EXPECT_EQ(RegQueryValueExW(key, u"driver9", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

// The ü and Ü in the key's name show that case folding reaches beyond ASCII. Writing under another
// spelling must replace the value, not add a second one.
TEST_F(SystemRegistry, KeyAndValueNamesIgnoreLetterCase) {
  DWORD disposition = 0;
  HKEY key = create(u"Software\\Drelstan\\Zürich", &disposition);
  EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
  DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(key, u"TrackName", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  RegCloseKey(key);

  HKEY same = create(u"SOFTWARE\\drelstan\\ZÜRICH", &disposition);
  EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
  DWORD two = 2;
  ASSERT_EQ(RegSetValueExW(same, u"TRACKNAME", 0, REG_DWORD, reinterpret_cast<BYTE*>(&two), 4),
            ERROR_SUCCESS);
  DWORD read = 0, size = 4;
  EXPECT_EQ(RegQueryValueExW(same, u"trackname", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(read, 2u);
  RegCloseKey(same);

  // Enumeration shows the spelling the key was created with.
  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\DRELSTAN", 0, KEY_ALL_ACCESS, &parent),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys(parent), std::vector<std::u16string>{u"Zürich"});
  RegCloseKey(parent);
}

// The order ignores case too: by character code "Oval" would come before "beach", since capitals
// precede small letters.
TEST_F(SystemRegistry, EnumeratesSubkeysInAStableOrderUntilTheEnd) {
  for (const char16_t* name : {u"Zandvoort", u"Oval", u"beach"})
    RegCloseKey(create(std::u16string(u"t\\") + name));
  RegCloseKey(create(u"t\\Oval\\inner"));  // a grandchild is not listed
  HKEY track = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"t", 0, KEY_ALL_ACCESS, &track), ERROR_SUCCESS);
  std::vector<std::u16string> expected = {u"beach", u"Oval", u"Zandvoort"};
  EXPECT_EQ(subkeys(track), expected);
  EXPECT_EQ(subkeys(track), expected);

  WCHAR name[16];
  DWORD size = 16;
  // Three subkeys have the indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(RegEnumKeyExW(track, 3, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  size = 9;  // "Zandvoort" needs 10 with its terminator
  EXPECT_EQ(RegEnumKeyExW(track, 2, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  size = 10;
  EXPECT_EQ(RegEnumKeyExW(track, 2, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // The capacity passed in counts the terminator, the length handed back does not: 10 in, 9 out.
  EXPECT_EQ(size, 9u);
  EXPECT_EQ(std::u16string(name), u"Zandvoort");
  RegCloseKey(track);
}

// "a2" stands beside "a" to show that deletion follows the key tree and not merely names that
// begin alike. The key is deleted as "A", so deletion ignores case as well.
TEST_F(SystemRegistry, DeletesAKeyWithItsSubkeysAndValues) {
  HKEY deep = create(u"a\\b\\c");
  DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(deep, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  RegCloseKey(deep);
  RegCloseKey(create(u"a2"));

  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"A"), ERROR_SUCCESS);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"a\\b\\c", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"a", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"a"), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"a2", 0, KEY_READ, &key), ERROR_SUCCESS);

  ASSERT_EQ(RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, u"V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, u"v"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(SystemRegistry, ClosedOrMadeUpHandlesAreRefused) {
  HKEY key = create(u"k");
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  DWORD value = 0, size = 4;
  HKEY opened = nullptr;
  // The handle just closed, a number never handed out, and null.
  for (HKEY bad : {key, reinterpret_cast<HKEY>(uintptr_t(0x1234)), static_cast<HKEY>(nullptr)}) {
    EXPECT_EQ(RegQueryValueExW(bad, u"v", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExW(bad, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(bad, u"x", 0, KEY_READ, &opened), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
  }
  // Closing the registry invalidates what it gave out.
  HKEY open = create(u"k");
  device::closeRegistry();
  EXPECT_EQ(RegCloseKey(open), ERROR_INVALID_HANDLE);
}

TEST_F(SystemRegistry, WriteProtectedRegistryStillReads) {
  HKEY key = create(u"Software\\Drelstan\\kalvora");
  DWORD three = 3;
  ASSERT_EQ(RegSetValueExW(key, u"TotalTimers", 0, REG_DWORD, reinterpret_cast<BYTE*>(&three), 4),
            ERROR_SUCCESS);
  RegCloseKey(key);
  device::closeRegistry();
  ASSERT_EQ(chmod(dbPath.c_str(), 0444), 0);
  // The folder is protected as well as the file, because SQLite creates its journal files beside
  // the database when it writes.
  ASSERT_EQ(chmod((root + "/device").c_str(), 0555), 0);
  // Root writes through any mode; for root the registry is opened read-only instead.
  bool modeProtects = access(dbPath.c_str(), W_OK) != 0;
  ASSERT_TRUE(device::openRegistry(
      dbPath, modeProtects ? device::RegistryAccess::ReadWrite : device::RegistryAccess::ReadOnly));

  DWORD disposition = 0;
  key = create(u"Software\\Drelstan\\kalvora", &disposition);  // an existing key opens
  EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
  DWORD read = 0, size = 4;
  EXPECT_EQ(RegQueryValueExW(key, u"TotalTimers", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(read, 3u);

  DWORD five = 5;
  LONG status = RegSetValueExW(key, u"TotalTimers", 0, REG_DWORD, reinterpret_cast<BYTE*>(&five), 4);
  // Either code is accepted, as the refusal may be reported as denied access or as a failed write.
  EXPECT_TRUE(status == ERROR_ACCESS_DENIED || status == ERROR_WRITE_FAULT) << status;
  HKEY created = nullptr;
  status = RegCreateKeyExW(key, u"track\\new", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr);
  EXPECT_TRUE(status == ERROR_ACCESS_DENIED || status == ERROR_WRITE_FAULT) << status;
  EXPECT_EQ(created, nullptr);
  status = RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software");
  EXPECT_TRUE(status == ERROR_ACCESS_DENIED || status == ERROR_WRITE_FAULT) << status;

  size = 4;
  EXPECT_EQ(RegQueryValueExW(key, u"TotalTimers", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(read, 3u);
  RegCloseKey(key);
}

TEST_F(SystemRegistry, DamagedFileIsSetAsideAndAFreshOneStarted) {
  device::closeRegistry();
  const std::string garbage(3000, 'G');
  std::vector<std::string> setAside;
  for (int round = 0; round < 2; ++round) {  // twice within a second: the second gets its own name
    writeAll(dbPath, garbage);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(device::openRegistry(dbPath));
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("registry.db.damaged-"), std::string::npos) << message;
    // One newline in all: the user gets a single line for each damaged file.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;

    RegCloseKey(create(u"works"));
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"works", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    device::closeRegistry();
  }
  for (const auto& entry : fs::directory_iterator(root + "/device")) {
    std::string name = entry.path().filename().string();
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    if (name.rfind("registry.db.damaged-", 0) == 0) {
      EXPECT_EQ(readAll(entry.path().string()), garbage);
      setAside.push_back(name);
    }
  }
  EXPECT_EQ(setAside.size(), 2u);
}

TEST_F(SystemRegistry, DamageInsideAValidFileIsFoundToo) {
  HKEY key = create(u"k");
  std::vector<BYTE> big(3000, 7);
  // 40 values of 3000 bytes make 120000 bytes of data, so the file reaches far beyond its first
  // page and the damage below has pages to hit.
  for (int i = 0; i < 40; ++i) {
    std::u16string name = numbered(u"v", i);
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_BINARY, big.data(), DWORD(big.size())), ERROR_SUCCESS);
  }
  RegCloseKey(key);
  device::closeRegistry();
  std::string bytes = readAll(dbPath);
  ASSERT_GT(bytes.size(), 20000u);
  // The bytes before 4096 stay as they were, so the file still begins like a valid database and
  // the damage has to be found further in.
  for (size_t i = 4096; i < bytes.size(); i += 3) bytes[i] = char(0x5A);  // pages after the first
  writeAll(dbPath, bytes);

  testing::internal::CaptureStderr();
  ASSERT_TRUE(device::openRegistry(dbPath));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("damaged"), std::string::npos);
  // The key was in the damaged file, so not finding it shows that a fresh registry took its place.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"k", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(SystemRegistry, MissingFolderIsCreatedOnFirstUse) {
  system_test::ScopedEnv deviceDir("KALVORA_DEVICE_DIR", root + "/fresh/deeper");
  device::setRegistryPath("");  // the default: <device folder>/registry.db, opened lazily
  HKEY first = create(u"Software");
  EXPECT_TRUE(fs::exists(root + "/fresh/deeper/registry.db"));

  // The default registry follows the device folder: a test with its own folder starts empty.
  system_test::ScopedEnv otherDir("KALVORA_DEVICE_DIR", root + "/other");
  HKEY key = nullptr;
  // Even a failed lookup opens the registry of the new folder, which creates its file and
  // invalidates the handle from the former one.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(fs::exists(root + "/other/registry.db"));
  EXPECT_EQ(RegCloseKey(first), ERROR_INVALID_HANDLE);
}

TEST_F(SystemRegistry, TwoRunningCopiesShareTheFile) {
  // Closed before the fork because an open SQLite connection must not be carried into a child
  // process. With only the path set, each process opens its own on first use.
  device::closeRegistry();
  device::setRegistryPath(dbPath);
  constexpr int kWrites = 40;
  // Reports through its result instead of assertions, since the child can pass on only an exit
  // code. Each pass opens and closes the key anew, which mixes key and value writes of both
  // processes.
  auto writeValues = [&](const char16_t* prefix) {
    HKEY key = nullptr;
    for (int i = 0; i < kWrites; ++i) {
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr))
        return false;
      std::u16string name = numbered(prefix, i);
      DWORD value = DWORD(i);
      LONG status = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4);
      RegCloseKey(key);
      if (status != ERROR_SUCCESS) return false;
    }
    return true;
  };
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running exit handlers or the fixture's TearDown, which would act
  // on the folder the parent still uses.
  if (child == 0) _exit(writeValues(u"c") ? 0 : 1);
  // The parent writes before it waits for the child, so that the two can overlap.
  bool parentOk = writeValues(u"p");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(parentOk);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  device::closeRegistry();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"shared", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const char16_t* prefix : {u"c", u"p"})
    for (int i = 0; i < kWrites; ++i) {
      std::u16string name = numbered(prefix, i);
      // 99 lies outside the written values 0 to 39, so a read that stores nothing cannot pass for
      // a match.
      DWORD value = 99, size = 4;
      ASSERT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
                ERROR_SUCCESS);
      EXPECT_EQ(value, DWORD(i));
    }
  RegCloseKey(key);
}

}  // namespace
