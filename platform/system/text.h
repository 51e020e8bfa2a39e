// Conversions between the device's UTF-16 text and the host's UTF-8, and the device's case folding.
#pragma once

#include <string>
#include <string_view>

namespace device {

// UTF-16 to UTF-8. A lone surrogate is kept as its own three-byte sequence, so the conversion
// never merges two different texts (registry names rely on that).
std::string toUtf8(std::u16string_view text);
// UTF-8 to UTF-16; the inverse of toUtf8. A byte that starts no valid sequence becomes U+FFFD.
std::u16string toUtf16(std::string_view text);

// The letter-case folding of names and of the ignoring-case comparisons: ASCII, Latin-1,
// Latin Extended-A, basic Greek and Cyrillic. Other units are their own fold.
char16_t foldCase(char16_t unit);
std::u16string foldCase(std::u16string_view text);

}  // namespace device
