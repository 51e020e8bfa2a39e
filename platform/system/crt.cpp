// The device's C run-time for UTF-16 text. Numbers are always written and read in the C locale's
// form (a decimal point), whatever locale the host process runs in; a null text reads as empty.
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/api.h"
#include "platform/system/text.h"

namespace {

constexpr int kFormatLimit = 1024;  // wsprintfW's output, terminator included

const char16_t kEmpty[] = u"";
const char16_t* orEmpty(const char16_t* text) {
  return text ? text : kEmpty;
}

bool isSpace(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}
bool isDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

locale_t cLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

// Digits of value in radix, most significant first, into out (room for 33 digits and a sign).
// Base 10 is signed; other bases write the two's-complement bits, as the platform does.
template <typename Char>
Char* integerText(int value, Char* out, int radix) {
  if (!out) return out;
  if (radix < 2 || radix > 36) {
    out[0] = 0;
    return out;
  }
  bool negative = radix == 10 && value < 0;
  uint32_t magnitude = negative ? 0u - uint32_t(value) : uint32_t(value);
  char digits[40];
  int count = 0;
  do {
    digits[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % radix];
    magnitude /= radix;
  } while (magnitude);
  int at = 0;
  if (negative) out[at++] = '-';
  while (count) out[at++] = Char(digits[--count]);
  out[at] = 0;
  return out;
}

long wideToLong(const char16_t* text) {
  text = orEmpty(text);
  while (isSpace(*text)) ++text;
  bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  int64_t value = 0;
  // The platform's long is 32 bits: a number out of its range gives the nearest end of it.
  for (; isDigit(*text); ++text)
    value = std::min<int64_t>(value * 10 + (*text - u'0'), int64_t(INT32_MAX) + 1);
  if (negative) value = -value;
  return long(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// ------------------------------------------------------------------------------------------------
// wsprintfW
// ------------------------------------------------------------------------------------------------

struct Output {
  char16_t* buffer;
  int length = 0;
  void put(char16_t c) {
    if (length < kFormatLimit - 1) buffer[length++] = c;
  }
  void repeat(char16_t c, int count) {
    for (int i = 0; i < count; ++i) put(c);
  }
};

struct Conversion {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool space = false;
  int width = 0;
  int precision = -1;
};

// One converted field: sign or prefix, then digits or text, padded to the width.
void putField(Output& out, const Conversion& field, std::u16string_view prefix, std::u16string_view body) {
  int length = int(prefix.size() + body.size());
  int pad = field.width > length ? field.width - length : 0;
  if (!field.left && !field.zero) out.repeat(u' ', pad);
  for (char16_t c : prefix) out.put(c);
  if (!field.left && field.zero) out.repeat(u'0', pad);
  for (char16_t c : body) out.put(c);
  if (field.left) out.repeat(u' ', pad);
}

void putNumber(Output& out, Conversion field, uint64_t magnitude, bool negative, int radix, bool upper) {
  char16_t digits[32];
  int count = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[count++] = char16_t(set[magnitude % radix]);
    magnitude /= radix;
  } while (magnitude);
  std::u16string body;
  for (int i = count; i < field.precision; ++i) body += u'0';
  while (count) body += digits[--count];
  if (field.precision >= 0) field.zero = false;
  std::u16string_view prefix = negative ? u"-" : field.plus ? u"+" : field.space ? u" " : u"";
  putField(out, field, prefix, body);
}

}  // namespace

char* _gcvt(double value, int digits, char* buffer) {
  if (!buffer) return buffer;
  // %g's own form: trailing zeros dropped, an exponent outside 1e-5 .. 1e<digits>.
  int precision = std::clamp(digits, 1, 17);
  char text[64];
  std::to_chars_result result =
      std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, precision);
  size_t length = result.ec == std::errc() ? size_t(result.ptr - text) : 0;
  std::memcpy(buffer, text, length);
  buffer[length] = 0;
  return buffer;
}

double wcstod(const WCHAR* text, WCHAR** end) {
  const char16_t* start = orEmpty(text);
  const char16_t* at = start;
  while (isSpace(*at)) ++at;
  // Only a plain decimal number is taken: sign, digits, point, digits, exponent.
  std::string number;
  if (*at == u'+' || *at == u'-') number += char(*at++);
  int mantissaDigits = 0;
  for (; isDigit(*at); ++at, ++mantissaDigits) number += char(*at);
  if (*at == u'.') {
    number += '.';
    for (++at; isDigit(*at); ++at, ++mantissaDigits) number += char(*at);
  }
  if (mantissaDigits == 0) {
    if (end) *end = const_cast<WCHAR*>(text);
    return 0.0;
  }
  if (*at == u'e' || *at == u'E') {  // an exponent only counts with digits
    const char16_t* p = at + 1;
    std::string exponent = "e";
    if (*p == u'+' || *p == u'-') exponent += char(*p++);
    if (isDigit(*p)) {
      for (; isDigit(*p); ++p) exponent += char(*p);
      number += exponent;
      at = p;
    }
  }
  if (end) *end = const_cast<WCHAR*>(at);
  // from_chars is the quick way (sorting a list by its numbers calls this often); it takes no plus
  // sign and leaves a value out of range to strtod, which gives its infinity or zero.
  const char* first = number.data() + (number[0] == '+' ? 1 : 0);
  double value = 0.0;
  const std::from_chars_result parsed = std::from_chars(first, number.data() + number.size(), value);
  if (parsed.ec == std::errc()) return value;
  return strtod_l(number.c_str(), nullptr, cLocale());
}

long _wtol(const WCHAR* text) {
  return wideToLong(text);
}

int _wtoi(const WCHAR* text) {
  return int(wideToLong(text));
}

char* _itoa(int value, char* buffer, int radix) {
  return integerText(value, buffer, radix);
}

WCHAR* _itow(int value, WCHAR* buffer, int radix) {
  return integerText(value, buffer, radix);
}

int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
  if (!buffer) return 0;
  Output out{buffer};
  const char16_t* f = orEmpty(format);
  va_list args;
  va_start(args, format);
  while (*f) {
    if (*f != u'%') {
      out.put(*f++);
      continue;
    }
    const char16_t* conversionStart = f++;
    Conversion field;
    for (;; ++f) {
      if (*f == u'-')
        field.left = true;
      else if (*f == u'0')
        field.zero = true;
      else if (*f == u'+')
        field.plus = true;
      else if (*f == u' ')
        field.space = true;
      else if (*f != u'#')
        break;
    }
    // A width or precision from the arguments is clamped at once, so that digits after the '*'
    // cannot overflow it; a negative precision is none at all, whatever digits follow.
    if (*f == u'*') {
      const int width = va_arg(args, int);
      if (width < 0) field.left = true;
      field.width = int(std::min(width < 0 ? 0u - unsigned(width) : unsigned(width), unsigned(kFormatLimit)));
      ++f;
    }
    for (; isDigit(*f); ++f) field.width = std::min(field.width * 10 + (*f - u'0'), kFormatLimit);
    if (*f == u'.') {
      field.precision = 0;
      if (*++f == u'*') {
        const int precision = va_arg(args, int);
        field.precision = precision < 0 ? -1 : std::min(precision, kFormatLimit);
        ++f;
      }
      for (; isDigit(*f); ++f)
        if (field.precision >= 0)
          field.precision = std::min(field.precision * 10 + (*f - u'0'), kFormatLimit);
    }
    bool isLong = false;
    bool isShort = false;
    if (*f == u'l')
      isLong = true, ++f;
    else if (*f == u'h')
      isShort = true, ++f;
    field.width = std::min(field.width, kFormatLimit);
    field.precision = std::min(field.precision, kFormatLimit);

    // The platform's int and long are both 32 bits: %ld takes a host long, keeping its low 32 bits.
    auto signedArg = [&]() -> int32_t { return isLong ? int32_t(va_arg(args, long)) : va_arg(args, int); };
    auto unsignedArg = [&]() -> uint32_t {
      return isLong ? uint32_t(va_arg(args, unsigned long)) : va_arg(args, unsigned int);
    };
    switch (*f) {
      case u'd':
      case u'i': {
        int32_t value = signedArg();
        putNumber(out, field, value < 0 ? 0u - uint32_t(value) : uint32_t(value), value < 0, 10, false);
        break;
      }
      case u'u':
      case u'x':
      case u'X':
        field.plus = field.space = false;  // a sign is only ever written for a signed conversion
        putNumber(out, field, unsignedArg(), false, *f == u'u' ? 10 : 16, *f == u'X');
        break;
      case u'c': {
        char16_t c = char16_t(va_arg(args, int));
        field.zero = false;
        putField(out, field, u"", std::u16string_view(&c, 1));
        break;
      }
      case u's':
      case u'S': {
        // %s is UTF-16 text; %hs and %S are 8-bit text, one unit per byte.
        std::u16string narrow;
        std::u16string_view body = u"(null)";
        if ((*f == u'S' && !isLong) || isShort) {
          const char* text = va_arg(args, const char*);
          for (; text && *text && narrow.size() < size_t(kFormatLimit); ++text)
            narrow += char16_t(uint8_t(*text));
          if (text) body = narrow;
        } else if (const char16_t* text = va_arg(args, const char16_t*)) {
          body = text;
        }
        if (field.precision >= 0 && size_t(field.precision) < body.size())
          body = body.substr(0, field.precision);
        field.zero = false;
        putField(out, field, u"", body);
        break;
      }
      case u'%':
        out.put(u'%');
        break;
      case 0:  // a format ending in a lone '%'
        for (const char16_t* c = conversionStart; c < f; ++c) out.put(*c);
        continue;
      default:  // not a conversion of ours: written as it stands
        for (const char16_t* c = conversionStart; c <= f; ++c) out.put(*c);
        break;
    }
    ++f;
  }
  va_end(args);
  buffer[out.length] = 0;
  return out.length;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  return wcscmp(a, b);
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  return _wcsicmp(a, b);
}

int lstrlenW(LPCWSTR text) {
  return int(wcslen(text));
}

LPWSTR lstrcpyW(LPWSTR destination, LPCWSTR source) {
  return wcscpy(destination, source);
}

LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int maxCount) {
  if (!destination || maxCount <= 0) return destination;
  source = orEmpty(source);
  int i = 0;
  for (; i < maxCount - 1 && source[i]; ++i) destination[i] = source[i];
  destination[i] = 0;
  return destination;
}

LPWSTR lstrcatW(LPWSTR destination, LPCWSTR source) {
  return wcscat(destination, source);
}

size_t wcslen(const WCHAR* text) {
  size_t length = 0;
  if (text)
    while (text[length]) ++length;
  return length;
}

WCHAR* wcscpy(WCHAR* destination, const WCHAR* source) {
  if (!destination) return destination;
  source = orEmpty(source);
  size_t i = 0;
  for (; source[i]; ++i) destination[i] = source[i];
  destination[i] = 0;
  return destination;
}

WCHAR* wcsncpy(WCHAR* destination, const WCHAR* source, size_t count) {
  if (!destination) return destination;
  source = orEmpty(source);
  size_t i = 0;
  for (; i < count && source[i]; ++i) destination[i] = source[i];
  for (; i < count; ++i) destination[i] = 0;  // pads, and leaves a full copy unterminated
  return destination;
}

WCHAR* wcscat(WCHAR* destination, const WCHAR* source) {
  if (!destination) return destination;
  wcscpy(destination + wcslen(destination), source);
  return destination;
}

int wcscmp(const WCHAR* a, const WCHAR* b) {
  a = orEmpty(a);
  b = orEmpty(b);
  while (*a && *a == *b) ++a, ++b;
  return *a < *b ? -1 : *a > *b ? 1 : 0;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
  a = orEmpty(a);
  b = orEmpty(b);
  for (;; ++a, ++b) {
    char16_t x = device::foldCase(*a);
    char16_t y = device::foldCase(*b);
    if (x != y || !x) return x < y ? -1 : x > y ? 1 : 0;
  }
}
