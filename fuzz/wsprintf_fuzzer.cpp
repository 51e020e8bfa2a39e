// wsprintfW on formats made of any text and conversions with any flags, widths, precisions and
// lengths, each given the arguments it takes: the output never passes its 1024 units, is always
// terminated, its length is returned, and it is what the format says: numbers as C's printf writes
// them, characters and texts padded and cut as the conversion asks, anything else as it stands.
#include <stdio.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/fuzz_input.h"
#include "platform/api.h"

using namespace fuzzing;

namespace {

constexpr int kOutputUnits = 1024;  // the device's limit, terminator included

// One argument of the call, of the type its conversion reads.
struct Slot {
  enum Kind { Int, Long, Wide, Narrow } kind;
  int i = 0;
  long l = 0;
  const char16_t* wide = nullptr;
  const char* narrow = nullptr;
};
constexpr size_t kMaxSlots = 4;

// wsprintfW with the slots as typed arguments.
template <typename... Args>
int callFormat(WCHAR* buffer, const WCHAR* format, const Slot* slot, size_t count, Args... args) {
  if constexpr (sizeof...(Args) < kMaxSlots) {
    if (count > 0) {
      switch (slot->kind) {
        case Slot::Int:
          return callFormat(buffer, format, slot + 1, count - 1, args..., slot->i);
        case Slot::Long:
          return callFormat(buffer, format, slot + 1, count - 1, args..., slot->l);
        case Slot::Wide:
          return callFormat(buffer, format, slot + 1, count - 1, args..., slot->wide);
        case Slot::Narrow:
          return callFormat(buffer, format, slot + 1, count - 1, args..., slot->narrow);
      }
    }
  }
  return wsprintfW(buffer, format, args...);
}

// The case being built: the format, its arguments, and what the output must be.
struct Case {
  std::u16string format;
  std::vector<Slot> slots;
  std::u16string expected;
  bool exact = true;                // false where the device's run-time is free to differ from C
  std::deque<std::u16string> wide;  // the texts the slots point into
  std::deque<std::string> narrow;
};

// Flags, width and precision of a conversion, as written and as they take effect.
struct FieldSpecifier {
  std::u16string text;
  bool left = false, zero = false, plus = false, space = false;
  int width = 0;
  int precision = -1;
  bool clamped = false;  // a width or precision beyond the output's units
  char16_t length = 0;   // 'l', 'h' or none
};

char16_t unitOf(FuzzInput& in) {
  const uint8_t b = in.byte();
  return b == 0xFF ? char16_t(in.u16()) : char16_t(b);
}

FieldSpecifier readFieldSpecifier(FuzzInput& in, Case& c) {
  FieldSpecifier s;
  const uint8_t flags = in.byte();
  const char16_t flagUnits[] = u"-0+ #";
  for (int bit = 0; bit < 5; ++bit)
    if (flags & (1 << bit)) s.text += flagUnits[bit];
  s.left = flags & 1;
  s.zero = flags & 2;
  s.plus = flags & 4;
  s.space = flags & 8;
  const uint8_t modes = in.byte();
  if ((modes & 3) == 1) {
    const int width = in.u16();
    const std::string digits = std::to_string(width);
    if (width > 0) s.text += std::u16string(digits.begin(), digits.end());
    s.width = width;
  } else if ((modes & 3) == 2) {
    const int width = int(in.u32());
    s.text += u'*';
    // Digits after the '*' are no C form: the device reads them on, which no case compares.
    if (modes & 0x40) s.text += u'9', s.clamped = true;
    c.slots.push_back({Slot::Int, width});
    // A negative width is a positive one, left-justified.
    if (width < 0) s.left = true;
    s.width = width < 0 ? int(0u - unsigned(width)) : width;
    if (width == INT32_MIN) s.clamped = true;
  }
  switch ((modes >> 2) & 3) {
    case 1:
      s.text += u'.';
      s.precision = 0;
      break;
    case 2: {
      const int precision = in.u16();
      const std::string digits = std::to_string(precision);
      s.text += u'.' + std::u16string(digits.begin(), digits.end());
      s.precision = precision;
      break;
    }
    case 3: {
      const int precision = int(in.u32());
      s.text += u".*";
      if (modes & 0x80) s.text += u"0000000000", s.clamped = true;
      c.slots.push_back({Slot::Int, precision});
      s.precision = precision < 0 ? -1 : precision;
      break;
    }
  }
  if (s.width > kOutputUnits || s.precision > kOutputUnits) s.clamped = true;
  const uint8_t length = (modes >> 4) % 3;
  if (length) {
    s.length = length == 1 ? u'l' : u'h';
    s.text += s.length;
  }
  return s;
}

// Past the output's units a width only decides what is cut off (such a case is not exact), so the
// padding stops a unit beyond them.
std::u16string padded(const FieldSpecifier& s, std::u16string body) {
  const size_t width = std::min(size_t(s.width), size_t(kOutputUnits));
  if (body.size() >= width) return body;
  const std::u16string pad(width - body.size(), u' ');
  return s.left ? body + pad : pad + body;
}

void addInteger(FuzzInput& in, Case& c) {
  FieldSpecifier s = readFieldSpecifier(in, c);
  const char type = "diuxX"[in.byte() % 5];
  const uint32_t value = in.u32();
  c.format += u'%' + s.text + char16_t(type);
  const bool isSigned = type == 'd' || type == 'i';
  // The device's int and long are 32 bits: a long argument keeps its low half.
  if (s.length == u'l')
    c.slots.push_back({Slot::Long, 0, isSigned ? long(int32_t(value)) : long(value)});
  else
    c.slots.push_back({Slot::Int, int(value)});
  // C writes no digit for a zero of precision 0; the device writes "0".
  if (s.precision == 0 && value == 0) c.exact = false;
  // printf would still count out a width of millions; such a case is not compared anyway.
  if (s.clamped) {
    c.exact = false;
    return;
  }
  std::string format = "%";
  if (s.left) format += '-';
  if (s.zero) format += '0';
  if (s.plus) format += '+';
  if (s.space) format += ' ';
  if (s.width) format += std::to_string(s.width);
  if (s.precision >= 0) format += "." + std::to_string(s.precision);
  format += type;
  std::vector<char> text(3 * kOutputUnits);
  if (isSigned)
    snprintf(text.data(), text.size(), format.c_str(), int32_t(value));
  else
    snprintf(text.data(), text.size(), format.c_str(), value);
  for (const char* p = text.data(); *p; ++p) c.expected += char16_t(*p);
}

void addCharacter(FuzzInput& in, Case& c) {
  FieldSpecifier s = readFieldSpecifier(in, c);
  const char16_t unit = char16_t(in.u16());
  c.format += u'%' + s.text + u'c';
  c.slots.push_back({Slot::Int, int(unit)});
  if (s.clamped) c.exact = false;
  c.expected += padded(s, std::u16string(1, unit));
}

void addText(FuzzInput& in, Case& c) {
  FieldSpecifier s = readFieldSpecifier(in, c);
  const bool capital = in.byte() & 1;
  c.format += u'%' + s.text + (capital ? u'S' : u's');
  // %s is UTF-16 text, %hs and %S (without l) 8-bit text of one unit per byte.
  const bool eightBit = (capital && s.length != u'l') || s.length == u'h';
  const uint8_t count = in.byte();
  std::u16string body = u"(null)";
  Slot slot{eightBit ? Slot::Narrow : Slot::Wide};
  if (count != 0xFF) {
    body.clear();
    if (eightBit) {
      std::string& text = c.narrow.emplace_back();
      for (int i = 0; i < count; ++i) text += char(in.byte());
      slot.narrow = text.c_str();
      for (const char* p = slot.narrow; *p; ++p) body += char16_t(uint8_t(*p));
    } else {
      std::u16string& text = c.wide.emplace_back();
      for (int i = 0; i < count; ++i) text += unitOf(in);
      slot.wide = text.c_str();
      body = slot.wide;
    }
  }
  c.slots.push_back(slot);
  if (s.precision >= 0 && size_t(s.precision) < body.size()) body.resize(size_t(s.precision));
  if (s.clamped) c.exact = false;
  c.expected += padded(s, body);
}

void addLiteral(FuzzInput& in, Case& c) {
  for (int n = in.byte() % 24; n > 0; --n) {
    const char16_t unit = unitOf(in);
    if (!unit) continue;
    c.format += unit == u'%' ? u"%%" : std::u16string(1, unit);
    c.expected += unit;
  }
}

// A '%' with flags, width, precision or length but no conversion of the device's after it, or with
// the format ending there: written as it stands. True when the format must end there.
bool addNonConversion(FuzzInput& in, Case& c) {
  std::u16string text = u"%";
  const uint8_t shape = in.byte();
  if (shape & 1) text += u"-+ #0"[in.byte() % 5];
  if (shape & 2) text += char16_t(u'1' + in.byte() % 9);
  if (shape & 4) text += u".5";
  if (shape & 8) text += (shape & 16) ? u'l' : u'h';
  const bool endsFormat = shape & 32;
  if (!endsFormat) {
    char16_t end = unitOf(in);
    if (!end || std::u16string_view(u"diuxXcsS%*.lh0123456789-+ #").find(end) != std::u16string_view::npos)
      end = u'q';
    text += end;
  }
  c.format += text;
  c.expected += text;
  return endsFormat;
}

// A text for the report of a failed case: ASCII as it is, any other unit as \\u{...}.
std::string printable(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F) {
      out += char(unit);
    } else {
      char escaped[16];
      snprintf(escaped, sizeof escaped, "\\u{%x}", unsigned(unit));
      out += escaped;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  Case c;
  bool ended = false;  // the format ends in a lone '%' or the like: nothing may follow
  for (int pieces = 0; pieces < 16 && !in.empty() && !ended; ++pieces) {
    // A conversion only while its arguments fit the call.
    const uint8_t kind = in.byte() % 5;
    if (kind != 0 && kind != 4 && c.slots.size() + 3 > kMaxSlots) {
      addLiteral(in, c);
      continue;
    }
    switch (kind) {
      case 0:
        addLiteral(in, c);
        break;
      case 1:
        addInteger(in, c);
        break;
      case 2:
        addCharacter(in, c);
        break;
      case 3:
        addText(in, c);
        break;
      case 4:
        ended = addNonConversion(in, c);
        break;
    }
  }

  // Exactly the device's 1024 units, so that a write past them is an overflow.
  std::unique_ptr<WCHAR[]> buffer(new WCHAR[kOutputUnits]);
  const int length = callFormat(buffer.get(), c.format.c_str(), c.slots.data(), c.slots.size());
  FUZZ_CHECK(length >= 0 && length < kOutputUnits);
  FUZZ_CHECK(buffer[length] == 0);
  if (c.exact) {
    const std::u16string expected = c.expected.substr(0, kOutputUnits - 1);
    if (std::u16string(buffer.get(), size_t(length)) != expected) {
      fprintf(stderr, "format: %s\nwritten: %s\nexpected: %s\n", printable(c.format).c_str(),
              printable(std::u16string(buffer.get(), size_t(length))).c_str(), printable(expected).c_str());
    }
    FUZZ_CHECK(std::u16string(buffer.get(), size_t(length)) == expected);
  }
  return 0;
}
