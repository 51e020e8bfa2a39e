// The export's file: text gathered in a line buffer and written out a buffer at a time, and the
// fields of a comma-separated line.
#pragma once

#include <cstddef>

#include "platform/api.h"

// Text gathered between two writes, terminator included.
constexpr int kLineBufferBytes = 1024;

struct ExportFile {
  HANDLE file;
  char line[kLineBufferBytes];
  int length;
  bool failed;  // a write failed or fell short: nothing more is written
};

// Writes what the buffer holds and empties it.
void writeLine(ExportFile& out);
// Text that would pass the buffer goes out in more pieces: a full buffer is written first.
void append(ExportFile& out, const char* text, size_t size);
void append(ExportFile& out, const char* text);
// A text of the program (its first kTextUnits - 1 units made 8-bit) as one field. One that holds a
// separator, a quote or a line break is quoted, its quotes doubled, so the columns stay in place;
// any other is written as it stands. One a spreadsheet would run as a formula (it begins with =, +,
// -, @, a tab or a carriage return, and is no plain number such as "-5") gets a leading apostrophe.
void appendField(ExportFile& out, const WCHAR* text);
