/*
 * Cuts a case's input into byte runs, text units and value contents; each read moves the one
 * shared position on, so call order decides what each gets.
 */
#include "fuzz/support/fuzz_input.h"

#include <algorithm>
#include <cstring>

namespace fuzzing {

std::vector<uint8_t> FuzzInput::bytes(size_t count) {
  count = std::min(count, left());
  std::vector<uint8_t> out(data + at, data + at + count);
  at += count;
  return out;
}

std::u16string FuzzInput::units(size_t count) {
  std::u16string out;
  count = std::min(count, left() / 2);
  for (size_t i = 0; i < count; ++i) out += char16_t(u16());
  return out;
}

std::vector<uint8_t> valueBytes(FuzzInput& in) {
  const uint16_t header = in.u16();
  const size_t length = header & 0x7FFF;
  if (!(header & 0x8000)) return in.bytes(length);
  std::vector<uint8_t> pattern = in.bytes(in.byte() % 16 + 1);
  // At the input's end the pattern is empty: filled would stay 0 and the loop below never end.
  if (pattern.empty()) pattern.push_back(0);
  // Doubled copies, not a loop over every byte, which the coverage probes would make slow.
  std::vector<uint8_t> out(length);
  size_t filled = std::min(pattern.size(), length);
  std::copy_n(pattern.begin(), filled, out.begin());
  // A 3-byte pattern and length 10 fill 3, 6, then 10 bytes, the last copy cut to the 4 missing.
  for (; filled < length; filled *= 2)
    std::copy_n(out.begin(), std::min(filled, length - filled), out.begin() + ptrdiff_t(filled));
  return out;
}

std::unique_ptr<char16_t[]> exactText(const std::u16string& units) {
  std::unique_ptr<char16_t[]> text(new char16_t[units.size() + 1]);
  std::memcpy(text.get(), units.data(), units.size() * sizeof(char16_t));
  text[units.size()] = 0;
  return text;
}

}  // namespace fuzzing
