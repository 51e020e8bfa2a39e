// The Save dialog before a file is written, and a message box when it could not be made or written
// whole; the files themselves are made in output/.
#include "app/save_commands.h"

#include "output/csv_export.h"
#include "output/race_report.h"
#include "stopwatch/racer.h"
#include "store/settings.h"

namespace {

// The arrays' own terminator ends each filter list.
constexpr WCHAR kExportFilter[] = u"All Files (*.*)\0*.*\0";
constexpr WCHAR kReportFilter[] = u"Web Pages (*.html)\0*.html\0All Files (*.*)\0*.*\0";

struct SaveCommand {
  LPCWSTR title;
  LPCWSTR extension;
  LPCWSTR filter;
  WriteOutcome (*write)(LPCWSTR path, const SYSTEMTIME& date);
};

// The Save dialog with fileName (kTextUnits units) prefilled; true when the operator chose a file,
// whose full path is then in fileName.
bool chooseSaveFile(HWND owner, const SaveCommand& command, WCHAR* fileName) {
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = command.filter;
  dialog.lpstrFile = fileName;
  dialog.nMaxFile = kTextUnits;
  dialog.lpstrInitialDir = kDocumentsFolder;
  dialog.lpstrTitle = command.title;
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  return GetSaveFileNameW(&dialog) != FALSE;
}

void tellWriteOutcome(HWND owner, const WriteOutcome& outcome) {
  switch (outcome.written) {
    case FileWritten::NotMade:
      MessageBoxW(owner, u"Cannot Create File", u"Error", MB_OK);
      break;
    case FileWritten::Cut:  // the earlier file is as it was: this one must not pass for saved
      MessageBoxW(owner, u"Cannot Write File", u"Error", MB_OK);
      break;
    case FileWritten::Whole:
      break;
  }
}

void runSaveCommand(HWND owner, const SaveCommand& command) {
  WCHAR fileName[kTextUnits];
  defaultSaveName(appSettings.track.name, command.extension, fileName);
  // One date for the whole file, read before the dialog however long it stays open.
  SYSTEMTIME today{};
  GetLocalTime(&today);
  if (!chooseSaveFile(owner, command, fileName)) return;
  tellWriteOutcome(owner, command.write(fileName, today));
}

// The report's standings and running times are those of the moment the file is chosen.
WriteOutcome writeReportNow(LPCWSTR path, const SYSTEMTIME& date) {
  return writeRaceReport(path, date, readClock());
}

const SaveCommand kSaveData{u"Save", u".csv", kExportFilter, writeLapExport};
const SaveCommand kSaveReport{u"Save Report", u".html", kReportFilter, writeReportNow};

}  // namespace

void saveLapData(HWND owner) {
  runSaveCommand(owner, kSaveData);
}

void saveRaceReport(HWND owner) {
  runSaveCommand(owner, kSaveReport);
}
