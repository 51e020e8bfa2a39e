// The fuzzer's bytes read front to back as the pieces of one case. Past the end every read gives
// zeros, so any input, however short, is a whole case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fuzzing {

struct FuzzInput {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  bool empty() const { return at >= size; }
  size_t left() const { return empty() ? 0 : size - at; }
  uint8_t byte() { return empty() ? 0 : data[at++]; }
  uint16_t u16() { return uint16_t(byte() | byte() << 8); }
  uint32_t u32() { return uint32_t(u16()) | uint32_t(u16()) << 16; }
  uint64_t u64() { return uint64_t(u32()) | uint64_t(u32()) << 32; }
  // Up to count bytes: fewer when the input ends first.
  std::vector<uint8_t> bytes(size_t count);
  // Up to count UTF-16 units, each from two bytes, low byte first.
  std::u16string units(size_t count);
};

// A value's bytes: `length` bytes of the input, or with the length's top bit set a pattern of up to 16
// input bytes repeated to the length, so that a short input gives a value of any size up to 32 KiB.
std::vector<uint8_t> valueBytes(FuzzInput& in);

// The units and their terminator in a block of exactly that size, so that a read past it is an
// overflow the address checker reports.
std::unique_ptr<char16_t[]> exactText(const std::u16string& units);

}  // namespace fuzzing
