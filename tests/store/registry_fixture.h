// A private registry in a temporary folder for each test, and small helpers to look into it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/system/registry_testing.h"
#include "stopwatch/racer.h"
#include "store/settings.h"

namespace store_test {

// Gives a test its own database file and blank racer records. The records are global, so they are
// cleared both before and after a test, or one test's texts would show in the next.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kalvora-store-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    device::setRegistryPath(folder + "/registry.db");
    for (RacerRecord& r : racers) r = RacerRecord{};
  }
  void TearDown() override {
    for (RacerRecord& r : racers) r = RacerRecord{};
    // The registry is closed before its folder is removed, so the database is not deleted while in
    // use.
    device::closeRegistry();
    device::setRegistryPath("");
    // With an error_code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Opens the key if it exists already, else creates it. The caller closes the handle.
  static HKEY createKey(const WCHAR* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
  static bool keyExists(const WCHAR* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  // The size is in bytes and counts the terminator: "Oval" is stored as (4 + 1) * 2 = 10 bytes.
  static void putText(HKEY key, const WCHAR* name, const std::u16string& text) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * 2)),
              ERROR_SUCCESS);
  }
  // Stores bytes exactly as given, for values with a missing terminator, an odd size or an
  // unexpected type.
  static void putBytes(HKEY key, const WCHAR* name, DWORD type, const std::vector<BYTE>& bytes) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }
  static void putNumber(HKEY key, const WCHAR* name, int32_t value) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
              ERROR_SUCCESS);
  }
  // The stored bytes of a value; empty with found false when it is missing.
  static std::vector<BYTE> storedBytes(const WCHAR* path, const WCHAR* name, DWORD* type = nullptr,
                                       bool* found = nullptr) {
    std::vector<BYTE> bytes;
    if (found) *found = false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return bytes;
    DWORD size = 0;
    // The first query, without a buffer, asks for the size; the second fetches the bytes.
    if (RegQueryValueExW(key, name, nullptr, type, nullptr, &size) == ERROR_SUCCESS) {
      bytes.resize(size);
      if (RegQueryValueExW(key, name, nullptr, type, bytes.data(), &size) == ERROR_SUCCESS && found)
        *found = true;
      bytes.resize(size);
    }
    RegCloseKey(key);
    return bytes;
  }
  static std::u16string storedText(const WCHAR* path, const WCHAR* name) {
    std::vector<BYTE> bytes = storedBytes(path, name);
    // Units are joined low byte first and an odd last byte is dropped.
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    // One terminator is removed at most, so an extra one stored by mistake would still show in a
    // comparison.
    if (!text.empty() && text.back() == 0) text.pop_back();
    return text;
  }
  // Returns false and leaves value alone when the value is missing or is not four bytes long.
  static bool storedNumber(const WCHAR* path, const WCHAR* name, int32_t& value) {
    bool found = false;
    std::vector<BYTE> bytes = storedBytes(path, name, nullptr, &found);
    if (!found || bytes.size() != 4) return false;
    // The top byte is widened unsigned first, since shifting it as an int could reach the sign
    // bit.
    value = static_cast<int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24));
    return true;
  }

  std::string folder;
};

inline std::u16string textOf(const WCHAR* text) {
  return std::u16string(text);
}

}  // namespace store_test
