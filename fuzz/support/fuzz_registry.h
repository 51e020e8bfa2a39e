// The registry side of the loader fuzzers: a fresh registry for every case, values of any type and
// size written into it, and what a loader must make of the bytes it finds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_input.h"
#include "platform/api.h"

namespace fuzzing {

// An empty registry for the case about to run: a database file of the process's own in a private
// folder (under TMPDIR, else on the memory file system when there is one), emptied of every key.
void useFreshRegistry();

// The key at path under HKEY_LOCAL_MACHINE, created with the keys above it; null when the registry
// refuses it (a name longer than a key name may be).
HKEY createKey(const std::u16string& path);
bool keyExists(const std::u16string& path);
// The paths of every key under HKEY_LOCAL_MACHINE, parents before their subkeys.
std::vector<std::u16string> allKeys();
// Writes one value; the registry takes any type and size.
void putValue(HKEY key, const std::u16string& name, DWORD type, const std::vector<uint8_t>& bytes);
// The bytes stored under name in the key at path; nothing when the key or the value is missing.
std::optional<std::vector<uint8_t>> storedValue(const std::u16string& path, const WCHAR* name);

// One record of the input: a value name (one of names, one of them in capitals, or any units), a
// type (one of the usual ones or any number) and bytes of any size.
struct ValueRecord {
  std::u16string name;
  DWORD type;
  std::vector<uint8_t> bytes;
};
ValueRecord readValueRecord(FuzzInput& in, const std::vector<std::u16string>& names);

// A text field of `units` units after a loader read `stored` into it, `before` being its text until
// then: the field's text as the loader must leave it. A value larger than the field is not taken; a
// taken one ends after its bytes (an odd last byte being a unit of its own) and within the field.
std::u16string expectedText(const std::optional<std::vector<uint8_t>>& stored, const std::u16string& before,
                            int units);
// The same for a 32-bit number field.
int32_t expectedNumber(const std::optional<std::vector<uint8_t>>& stored, int32_t before);
// The text of a field of `units` units; aborts the case when it holds no terminator.
std::u16string fieldText(const WCHAR* field, int units);

}  // namespace fuzzing
