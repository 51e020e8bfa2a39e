#include "output/csv_file.h"

#include <algorithm>
#include <cstring>

#include "output/csv_export.h"

void writeLine(ExportFile& out) {
  if (!out.failed && out.length > 0) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(out.length);
    if (!WriteFile(out.file, out.line, size, &written, nullptr) || written != size) out.failed = true;
  }
  out.length = 0;
  out.line[0] = 0;
}

void append(ExportFile& out, const char* text, size_t size) {
  while (size > 0 && !out.failed) {
    if (out.length == kLineBufferBytes - 1) writeLine(out);
    const size_t piece = std::min(size, static_cast<size_t>(kLineBufferBytes - 1 - out.length));
    std::memcpy(out.line + out.length, text, piece);
    out.length += static_cast<int>(piece);
    out.line[out.length] = 0;
    text += piece;
    size -= piece;
  }
}

void append(ExportFile& out, const char* text) {
  append(out, text, std::strlen(text));
}

namespace {

// A plain number as typed, "-5" or "+2.5": a spreadsheet reads it as the number, not a formula.
bool isPlainNumber(const char* text) {
  const char* p = text + (*text == '+' || *text == '-');
  bool digits = false, point = false;
  for (; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      digits = true;
    } else if ((*p == '.' || *p == ',') && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

// What a spreadsheet would take as the start of a formula, and run.
bool startsFormula(const char* text) {
  return *text && std::strchr("=+-@\t\r", *text) && !isPlainNumber(text);
}

}  // namespace

void appendField(ExportFile& out, const WCHAR* text) {
  char field[kTextUnits + 1];
  // Such a text is written after an apostrophe, which spreadsheets show as text and do not run.
  field[0] = '\'';
  narrowText(text, field + 1, kTextUnits);
  const char* narrow = startsFormula(field + 1) ? field : field + 1;
  if (!std::strpbrk(narrow, ",\"\r\n")) return append(out, narrow);
  append(out, "\"");
  for (const char* p = narrow; *p; ++p) {
    append(out, p, 1);
    if (*p == '"') append(out, "\"");
  }
  append(out, "\"");
}
