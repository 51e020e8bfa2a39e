// _gcvt on any double and any digit count: the text is printf's "%.*g" in the C locale for the
// count brought into 1 to 17, it fits in the count plus 8 bytes, and it reads back: wcstod gives
// what strtod gives, the value itself at 17 digits, and up to 15 digits the same text again where
// the number read is a normal double (not rounded past the largest one, nor subnormal).
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/support/c_locale.h"
#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/fuzz_input.h"
#include "platform/api.h"

using namespace fuzzing;

namespace {

std::string referenceText(double value, int digits) {
  char text[64];
  locale_t previous = uselocale(cLocale());
  snprintf(text, sizeof text, "%.*g", digits, value);
  uselocale(previous);
  return text;
}

// _gcvt into a buffer of exactly the bytes its callers may rely on.
std::string gcvt(double value, int digits, int bufferBytes) {
  std::unique_ptr<char[]> buffer(new char[size_t(bufferBytes)]);
  FUZZ_CHECK(_gcvt(value, digits, buffer.get()) == buffer.get());
  return buffer.get();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  useDecimalCommaLocale();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  const uint64_t bits = in.u64();
  double value;
  std::memcpy(&value, &bits, sizeof value);
  // Mostly the counts the program uses; any count now and then.
  const uint8_t choice = in.byte();
  const int digits = choice < 0xF0 ? choice % 20 : int(in.u32());
  const int used = std::clamp(digits, 1, 17);

  const std::string text = gcvt(value, digits, used + 8);
  FUZZ_CHECK(text == referenceText(value, used));
  if (!std::isfinite(value)) return 0;

  std::u16string wide(text.begin(), text.end());
  WCHAR* end = nullptr;
  const double parsed = wcstod(wide.c_str(), &end);
  FUZZ_CHECK(end == wide.c_str() + wide.size());
  const double reference = strtod_l(text.c_str(), nullptr, cLocale());
  FUZZ_CHECK(std::memcmp(&parsed, &reference, sizeof parsed) == 0);
  if (used == 17) FUZZ_CHECK(std::memcmp(&parsed, &value, sizeof value) == 0);
  // Rounding to fewer digits can pass the largest double; a subnormal one holds fewer than 15 digits.
  if (used <= 15 && (parsed == 0 || std::isnormal(parsed)))
    FUZZ_CHECK(gcvt(parsed, digits, used + 8) == text);
  return 0;
}
