// The export's field writer on lines of fields of any units and length, the line buffer written
// after some lines and left to fill up over others: the file read back as comma-separated values
// gives every field's 8-bit text (the first 255 units, a unit past U+00FF as "?", a pair of
// surrogates as one), each line as one record, and a field is quoted exactly when it holds a
// separator, a quote or a line break.
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/private_folder.h"
#include "output/csv_file.h"
#include "platform/system/paths.h"
#include "stopwatch/racer.h"

using namespace fuzzing;

namespace {

constexpr WCHAR kFileName[] = u"\\fuzz.csv";

struct Field {
  std::string text;
  bool quoted;
  bool operator==(const Field&) const = default;
};
using Record = std::vector<Field>;

char16_t unitOf(FuzzInput& in) {
  const uint8_t b = in.byte();
  return b == 0xFF ? char16_t(in.u16()) : char16_t(b);
}

// What the field's 8-bit text must be.
std::string expectedNarrow(const std::u16string& units) {
  std::string out;
  for (size_t i = 0; i < units.size() && i < size_t(kTextUnits - 1) && units[i]; ++i) {
    const char16_t unit = units[i];
    if (unit <= 0xFF) {
      out += char(unit);
      continue;
    }
    out += '?';
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF)
      ++i;
  }
  return out;
}

// A text that begins like a formula and is no plain number comes with a leading apostrophe.
bool runsAsFormula(const std::string& text) {
  static const std::regex number("[+-]?[0-9]*([.,][0-9]*)?");
  const bool hasDigit = text.find_first_of("0123456789") != std::string::npos;
  return !text.empty() && std::string("=+-@\t\r").find(text[0]) != std::string::npos &&
         !(hasDigit && std::regex_match(text, number));
}

Field expectedField(const std::u16string& units) {
  std::string text = expectedNarrow(units);
  if (runsAsFormula(text)) text = "'" + text;
  const bool quoted = text.find_first_of(",\"\r\n") != std::string::npos;
  return {std::move(text), quoted};
}

// The file as records: fields between commas, records ended by CR LF, a quoted field with its quotes
// doubled. Aborts the case on anything else.
std::vector<Record> parse(const std::string& file) {
  std::vector<Record> records;
  Record record;
  size_t at = 0;
  while (at < file.size()) {
    Field field{"", false};
    if (file[at] == '"') {
      field.quoted = true;
      for (++at;; ++at) {
        FUZZ_CHECK(at < file.size());
        if (file[at] == '"') {
          if (at + 1 < file.size() && file[at + 1] == '"') {
            field.text += '"';
            ++at;
            continue;
          }
          ++at;
          break;
        }
        field.text += file[at];
      }
    } else {
      for (; at < file.size() && file[at] != ',' && file[at] != '\r'; ++at) {
        FUZZ_CHECK(file[at] != '"' && file[at] != '\n');
        field.text += file[at];
      }
    }
    record.push_back(std::move(field));
    FUZZ_CHECK(at < file.size());
    if (file[at] == ',') {
      ++at;
      continue;
    }
    FUZZ_CHECK(file.compare(at, 2, "\r\n") == 0);
    at += 2;
    records.push_back(std::move(record));
    record.clear();
  }
  FUZZ_CHECK(record.empty());
  return records;
}

std::string readHostFile(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY);
  FUZZ_CHECK(fd >= 0);
  char chunk[4096];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, size_t(n));
  close(fd);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("KALVORA_DEVICE_DIR", privateFolder().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  HANDLE file =
      CreateFileW(kFileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  FUZZ_CHECK(file != INVALID_HANDLE_VALUE);
  auto out = std::make_unique<ExportFile>(ExportFile{file, {}, 0, false});

  std::vector<Record> expected;
  for (int lines = 0; lines < 64 && !in.empty(); ++lines) {
    const uint8_t shape = in.byte();
    Record& record = expected.emplace_back();
    for (int fields = shape % 8 + 1; fields > 0; --fields) {
      // Mostly short texts; now and then one that runs past a field's units.
      const uint8_t choice = in.byte();
      const size_t length = choice < 0xF0 ? choice % 64 : kTextUnits - 8 + in.byte() % 16;
      std::u16string units;
      for (size_t i = 0; i < length; ++i) units += unitOf(in);
      const std::unique_ptr<WCHAR[]> text = exactText(units);
      if (!record.empty()) append(*out, ",");
      appendField(*out, text.get());
      record.push_back(expectedField(units));
      FUZZ_CHECK(out->length < kLineBufferBytes && out->line[out->length] == 0);
    }
    append(*out, "\r\n");
    if (shape & 0x80) writeLine(*out);
  }
  writeLine(*out);
  FUZZ_CHECK(!out->failed);
  FUZZ_CHECK(CloseHandle(file));

  FUZZ_CHECK(parse(readHostFile(device::hostPath(kFileName))) == expected);
  return 0;
}
