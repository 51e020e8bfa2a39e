// The CSV export: the track's description, then each shown racer's texts, the date, its laps with
// their speeds recomputed for the page's unit, the final time and the best and average laps.
#include "output/csv_export.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "output/csv_file.h"
#include "output/replacing_file.h"
#include "stopwatch/lap_speeds.h"
#include "stopwatch/racer.h"
#include "store/settings.h"

namespace {

constexpr int kFileNameUnits = kTextUnits;
constexpr WCHAR kDefaultName[] = u"race";
constexpr int kMostExtensionUnits = 5;  // ".html"
constexpr int kSpeedDigits = 6;
constexpr int kNumberBytes = 32;  // any formatted number, time or date

void appendWide(ExportFile& out, const WCHAR* text) {
  char narrow[kNumberBytes];
  narrowText(text, narrow, kNumberBytes);
  append(out, narrow);
}

void appendLapTime(ExportFile& out, Centiseconds time) {
  WCHAR text[kTimeTextUnits];
  formatLapTime(text, time);
  appendWide(out, text);
}

void appendSpeed(ExportFile& out, double speed) {
  char text[kNumberBytes];
  _gcvt(speed, kSpeedDigits, text);
  append(out, text);
}

void appendNumber(ExportFile& out, int value) {
  char text[kNumberBytes];
  _itoa(value, text, 10);
  append(out, text);
}

// A lap time and its speed: the body of a lap, best or average line.
void appendTimeAndSpeed(ExportFile& out, Centiseconds time, double speed) {
  appendLapTime(out, time);
  append(out, ",");
  appendSpeed(out, speed);
}

void writeTrack(ExportFile& out, const TrackInfo& track) {
  append(out, "TrackName,LapLngth,NumLaps,NumTurns,AirTemp,TrackTemp,Conditions\r\n");
  const WCHAR* fields[] = {track.name,    track.lapLengthText, track.numLaps,   track.numTurns,
                           track.airTemp, track.trackTemp,     track.conditions};
  for (const WCHAR* field : fields) {
    if (field != fields[0]) append(out, ",");
    appendField(out, field);
  }
  append(out, "\r\n");
}

void writeRacer(ExportFile& out, RacerRecord& racer, int number, const TrackInfo& track, const char* date) {
  append(out, "Racer");
  appendNumber(out, number);
  append(out, ",Vehicle,Comments,Date\r\n");
  appendField(out, racer.driver);
  append(out, ",");
  appendField(out, racer.vehicle);
  append(out, ",");
  appendField(out, racer.comments);
  append(out, ",");
  append(out, date);
  append(out, "\r\n");
  append(out, "Laps,Split,Speed\r\n");
  int lapNumber = 0;
  for (LapNode* lap = racer.firstLap; lap && !out.failed; lap = lap->next) {
    recomputeLapSpeed(racer, *lap, track.lapLength, track.distanceUnit);
    appendNumber(out, ++lapNumber);
    append(out, ",");
    appendTimeAndSpeed(out, lap->lapTime, lap->speed);
    append(out, "\r\n");
    writeLine(out);
  }
  WCHAR finalTime[kTimeTextUnits];
  formatRunningTime(finalTime, racer.elapsed);
  append(out, "FinalTime,");
  appendWide(out, finalTime);
  append(out, "\r\n");
  append(out, "Best Lap,Best Speed\r\n");
  appendTimeAndSpeed(out, racer.bestLap, racer.bestLapSpeed);
  append(out, "\r\nAvg Lap,Avg Speed\r\n");
  appendTimeAndSpeed(out, racer.avgLap, racer.avgSpeed);
  append(out, "\r\n");
  writeLine(out);
}

// Units a file name cannot hold.
bool unfitForFileName(WCHAR unit) {
  return unit < 32 || std::u16string_view(u"\\/:*?\"<>|").find(unit) != std::u16string_view::npos;
}

bool isHighSurrogate(WCHAR unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(WCHAR unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Month, day and full year: 17 May 2001 gives 05/17/2001.
void formatDate(const SYSTEMTIME& date, char* text) {
  WCHAR wide[kNumberBytes];
  wsprintfW(wide, u"%02d/%02d/%02d", static_cast<int>(date.wMonth), static_cast<int>(date.wDay),
            static_cast<int>(date.wYear));
  narrowText(wide, text, kNumberBytes);
}

}  // namespace

void defaultSaveName(const WCHAR* trackName, const WCHAR* extension, WCHAR* fileName) {
  // Blanks around the name would begin the file's name or stand before its extension, and a name
  // of blanks only would make it a hidden file: they are left out, and blanks only are no name.
  while (*trackName == u' ') ++trackName;
  int nameUnits = lstrlenW(trackName);
  while (nameUnits > 0 && trackName[nameUnits - 1] == u' ') --nameUnits;
  if (nameUnits == 0) {
    trackName = kDefaultName;
    nameUnits = lstrlenW(kDefaultName);
  }
  constexpr int kFolderAndSeparator = static_cast<int>(std::size(kDocumentsFolder));
  const int extensionUnits = std::min(lstrlenW(extension), kMostExtensionUnits);
  const int nameLimit = kFileNameUnits - 1 - kFolderAndSeparator - extensionUnits;
  int length = 0;
  for (; length < nameLimit && length < nameUnits; ++length)
    fileName[length] = unfitForFileName(trackName[length]) ? u'_' : trackName[length];
  if (length == nameLimit && isHighSurrogate(fileName[length - 1]) && isLowSurrogate(trackName[length]))
    --length;
  while (length > 0 && fileName[length - 1] == u' ') --length;  // the cut, too, may end on blanks
  lstrcpynW(fileName + length, extension, extensionUnits + 1);
}

WriteOutcome writeLapExport(LPCWSTR path, const SYSTEMTIME& date) {
  char dateText[kNumberBytes];
  formatDate(date, dateText);
  ReplacingFile replacing;
  if (!beginReplacing(replacing, path)) return notMade();
  ExportFile out{replacing.file, {}, 0, false};
  writeTrack(out, appSettings.track);
  const int shown = std::min(appSettings.timerCount, kMaxRacers);
  for (int n = 1; n <= shown && !out.failed; ++n)
    writeRacer(out, racers[n - 1], n, appSettings.track, dateText);
  append(out, "\r\n");
  writeLine(out);
  // A cut file must never pass for a whole one, nor take the place of an earlier whole one.
  return finishReplacing(replacing, !out.failed);
}

void narrowText(const WCHAR* source, char* destination, int destinationBytes) {
  if (!destination || destinationBytes <= 0) return;
  int length = 0;
  for (int i = 0; source && i < destinationBytes - 1 && source[i]; ++i) {
    const WCHAR unit = source[i];
    if (unit <= 0xFF) {
      destination[length++] = static_cast<char>(unit);
      continue;
    }
    destination[length++] = '?';
    // The two units of one character above U+FFFF are one "?".
    if (isHighSurrogate(unit) && isLowSurrogate(source[i + 1])) ++i;
  }
  destination[length] = 0;
}

void widenWholeText(const char* source, WCHAR* destination, int destinationUnits) {
  if (!destination || destinationUnits <= 0) return;
  int i = 0;
  for (; source && i < destinationUnits - 1 && source[i]; ++i)
    destination[i] = static_cast<unsigned char>(source[i]);
  destination[i] = 0;
}
