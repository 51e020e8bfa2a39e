// The comma-separated export of every lap of every shown racer, the name a saved file is offered
// under, and the two conversions between the program's UTF-16 texts and the file's 8-bit text.
#pragma once

#include "output/replacing_file.h"
#include "platform/api.h"
#include "store/settings.h"

// The whole export of the shown racers, dated date, written at once to path in place of any earlier
// file. Each lap's speed is recomputed for the current track and stored as its line is made, up to
// a write that fails; a file that cannot be made leaves every lap as it was.
WriteOutcome writeLapExport(LPCWSTR path, const SYSTEMTIME& date);
// The folder the files are offered in.
inline constexpr WCHAR kDocumentsFolder[] = u"\\My Documents";
// The track's name without the blanks around it (or "race", for a name of blanks or none) and the
// extension (at most five units), the name's units a file name cannot hold as "_" and the name cut,
// never inside a character nor after a blank, so that the whole path in the documents folder fits a
// file name buffer of kTextUnits.
void defaultSaveName(const WCHAR* trackName, const WCHAR* extension, WCHAR* fileName);
// UTF-16 to 8-bit: a unit up to U+00FF keeps its byte, any other character becomes "?". Reads at
// most destinationBytes units of source; the destination is always terminated.
void narrowText(const WCHAR* source, char* destination, int destinationBytes = kTextUnits);
// 8-bit to UTF-16, one unit per byte, up to the zero byte or destinationUnits - 1 units; always
// terminates.
void widenWholeText(const char* source, WCHAR* destination, int destinationUnits = kTextUnits);
