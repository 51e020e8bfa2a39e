/*
 * Builds the registry contents of a fuzz case and works out, apart from the loaders, what a load
 * of them must give. A case starts from the emptied registry, draws records from the input and
 * stores them under keys it creates. After a load, the raw bytes read back from the registry go
 * through the expected-value functions, whose results the fuzzers compare with the loader's
 * fields. Most calls open and close their own key, while the key createKey returns is the caller's
 * to close.
 */
#include "fuzz/support/fuzz_registry.h"

#include <algorithm>
#include <cstring>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/private_folder.h"
#include "platform/system/registry_testing.h"

namespace fuzzing {

// Emptying the registry costs less than half of making a new database, and leaves the same.
void useFreshRegistry() {
  // The initializer runs on the first call only, so later cases empty the same database instead of
  // moving to another.
  static const bool placed = [] {
    device::setRegistryPath(privateFolder() + "/registry.db");
    return true;
  }();
  (void)placed;
  // The result is not checked, as the key may not exist yet; the enumeration below aborts the case
  // if any top-level key remains.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software");
  WCHAR name[256];
  DWORD units = 256;
  FUZZ_CHECK(RegEnumKeyExW(HKEY_LOCAL_MACHINE, 0, name, &units, nullptr, nullptr, nullptr, nullptr) ==
             ERROR_NO_MORE_ITEMS);
}

HKEY createKey(const std::u16string& path) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, &disposition) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

bool keyExists(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

namespace {
void collectKeys(HKEY key, const std::u16string& path, std::vector<std::u16string>& paths) {
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    // Set anew each round, because the call overwrites it with the length of the name it found.
    DWORD units = 256;
    if (RegEnumKeyExW(key, i, name, &units, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::u16string child = path.empty() ? std::u16string(name) : path + u"\\" + name;
    paths.push_back(child);
    HKEY sub = nullptr;
    FUZZ_CHECK(RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS);
    collectKeys(sub, child, paths);
    RegCloseKey(sub);
  }
}
}  // namespace

std::vector<std::u16string> allKeys() {
  std::vector<std::u16string> paths;
  collectKeys(HKEY_LOCAL_MACHINE, u"", paths);
  return paths;
}

void putValue(HKEY key, const std::u16string& name, DWORD type, const std::vector<uint8_t>& bytes) {
  FUZZ_CHECK(RegSetValueExW(key, name.c_str(), 0, type, bytes.data(), DWORD(bytes.size())) == ERROR_SUCCESS);
}

std::optional<std::vector<uint8_t>> storedValue(const std::u16string& path, const WCHAR* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  std::optional<std::vector<uint8_t>> value;
  DWORD size = 0;
  // The first query asks only for the size. A value of zero bytes still gives an engaged, empty
  // vector, distinct from a missing value.
  if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    std::vector<uint8_t> bytes(size);
    FUZZ_CHECK(RegQueryValueExW(key, name, nullptr, nullptr, bytes.data(), &size) == ERROR_SUCCESS);
    FUZZ_CHECK(size == bytes.size());
    value = std::move(bytes);
  }
  RegCloseKey(key);
  return value;
}

ValueRecord readValueRecord(FuzzInput& in, const std::vector<std::u16string>& names) {
  ValueRecord record;
  const uint8_t choice = in.byte();
  if (choice < names.size()) {
    record.name = names[choice];
  } else if (choice < 2 * names.size()) {
    // With 8 names, choice 9 gives names[1] in capitals: "measurement" becomes "MEASUREMENT".
    record.name = names[choice - names.size()];
    for (char16_t& c : record.name)
      if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  } else {
    record.name = in.units(in.byte());
    // Cut at the first zero unit, where the registry call taking c_str() stops too, so the record
    // holds the name really stored.
    record.name.resize(std::char_traits<char16_t>::length(record.name.c_str()));
  }
  static const DWORD kTypes[] = {REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ};
  const uint8_t type = in.byte();
  record.type = type < std::size(kTypes) ? kTypes[type] : type == 0xFF ? in.u32() : type;
  record.bytes = valueBytes(in);
  return record;
}

std::u16string expectedText(const std::optional<std::vector<uint8_t>>& stored, const std::u16string& before,
                            int units) {
  if (!stored || stored->size() > size_t(units) * 2) return before;
  const std::vector<uint8_t>& bytes = *stored;
  std::u16string text;
  // Stopping at units - 1 leaves room for the terminator: 8 nonzero bytes fit a field of 4 units
  // but give 3 units of text.
  for (size_t i = 0; i < bytes.size() && text.size() < size_t(units - 1); i += 2) {
    const char16_t unit = char16_t(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0));
    if (!unit) break;
    text += unit;
  }
  return text;
}

int32_t expectedNumber(const std::optional<std::vector<uint8_t>>& stored, int32_t before) {
  if (!stored || stored->size() > 4) return before;
  uint8_t bytes[4];
  // A short value replaces only the low bytes: 01 02 over 0x5A5A5A5A gives 0x5A5A0201, and an
  // empty one changes nothing.
  std::memcpy(bytes, &before, 4);
  std::copy(stored->begin(), stored->end(), bytes);
  int32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

std::u16string fieldText(const WCHAR* field, int units) {
  // The search stays within the field, so a missing terminator aborts the case instead of reading
  // on.
  const WCHAR* end = std::find(field, field + units, u'\0');
  FUZZ_CHECK(end != field + units);
  return std::u16string(field, end);
}

}  // namespace fuzzing
