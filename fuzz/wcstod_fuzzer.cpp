// wcstod on any text: the number and the end it gives are strtod's in the C locale on the same text
// made 8-bit (a unit above 127 as a byte no number holds), with hexadecimal numbers, infinities and
// NaNs left out, which the device's run-time does not read; it never reads past the terminator.
#include <stdlib.h>

#include <cstring>
#include <memory>
#include <string>

#include "fuzz/support/c_locale.h"
#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/fuzz_input.h"
#include "platform/api.h"

using namespace fuzzing;

namespace {

// Mostly single bytes, which make numbers quickly; 0xFF takes the next two bytes as any unit.
std::u16string textOf(FuzzInput& in) {
  std::u16string text;
  while (!in.empty()) {
    const uint8_t b = in.byte();
    text += b == 0xFF ? char16_t(in.u16()) : char16_t(b);
  }
  return text;
}

// The text as strtod sees it: only what can be a plain decimal number stays itself.
std::string referenceForm(const char16_t* text) {
  std::string out;
  for (; *text; ++text) {
    const char16_t c = *text;
    out += c < 0x80 && !std::strchr("xXiInNpP", char(c)) ? char(c) : '\x7f';
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  useDecimalCommaLocale();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  const std::u16string units = textOf(in);
  const std::unique_ptr<WCHAR[]> text = exactText(units);

  WCHAR* end = nullptr;
  const double value = wcstod(text.get(), &end);
  const size_t length = std::char_traits<char16_t>::length(text.get());
  FUZZ_CHECK(end >= text.get() && end <= text.get() + length);
  const double again = wcstod(text.get(), nullptr);
  FUZZ_CHECK(std::memcmp(&value, &again, sizeof value) == 0);

  const std::string narrow = referenceForm(text.get());
  char* referenceEnd = nullptr;
  const double reference = strtod_l(narrow.c_str(), &referenceEnd, cLocale());
  FUZZ_CHECK(end - text.get() == referenceEnd - narrow.c_str());
  FUZZ_CHECK(std::memcmp(&value, &reference, sizeof value) == 0);

  WCHAR* nullEnd = text.get();
  FUZZ_CHECK(wcstod(nullptr, &nullEnd) == 0.0 && nullEnd == nullptr);
  return 0;
}
