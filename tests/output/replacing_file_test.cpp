// What became of a saved file, as the export and the report each hand it back to the shell, which
// tells the user: written whole; not made, with nothing changed; or cut, with the earlier file kept
// and nothing of the new one left. The device's reason comes with each failure.
#include "output/replacing_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "output/csv_export.h"
#include "output/race_report.h"
#include "tests/output/export_fixture.h"

namespace {

using export_testing::ExportTest;
using export_testing::FileSizeLimit;
using export_testing::UnwritableDocuments;

SYSTEMTIME may17() {
  SYSTEMTIME date{};
  date.wYear = 2001;
  date.wMonth = 5;
  date.wDay = 17;
  return date;
}

WriteOutcome writeExport(LPCWSTR path) {
  return writeLapExport(path, may17());
}

WriteOutcome writeReport(LPCWSTR path) {
  return writeRaceReport(path, may17(), readClock());
}

struct Writer {
  const char* name;  // of the file, in the documents folder
  const char* begins;
  WriteOutcome (*write)(LPCWSTR path);
};

void PrintTo(const Writer& writer, std::ostream* os) {
  *os << writer.name;
}

class WrittenFile : public ExportTest, public ::testing::WithParamInterface<Writer> {
 protected:
  static WriteOutcome write() {
    const std::string name = GetParam().name;
    const std::u16string path = u"\\My Documents\\" + std::u16string(name.begin(), name.end());
    return GetParam().write(path.c_str());
  }
  static std::string name() { return GetParam().name; }
};

TEST_P(WrittenFile, WholeComesWithNoReason) {
  setUpWorkedExample();
  const WriteOutcome outcome = write();
  EXPECT_EQ(outcome.written, FileWritten::Whole);
  EXPECT_EQ(outcome.reason, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(document(name()).rfind(GetParam().begins, 0), 0u);
  EXPECT_EQ(documentNames(), std::vector<std::string>{name()});
}

TEST_P(WrittenFile, OneThatCannotBeMadeChangesNothingAndSaysWhy) {
  setUpWorkedExample();
  WriteOutcome outcome{};
  {
    UnwritableDocuments unwritable(folder());
    if (!unwritable.holds()) GTEST_SKIP() << "the documents folder stays writable here";
    outcome = write();
  }
  EXPECT_EQ(outcome.written, FileWritten::NotMade);
  EXPECT_EQ(outcome.reason, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(documentNames().empty());
}

TEST_P(WrittenFile, OneCutShortKeepsTheEarlierFileAndSaysWhy) {
  setUpWorkedExample();
  std::ofstream(documentPath(name()), std::ios::binary) << "the earlier file";
  WriteOutcome outcome{};
  {
    FileSizeLimit none(0);
    outcome = write();
  }
  EXPECT_EQ(outcome.written, FileWritten::Cut);
  EXPECT_NE(outcome.reason, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(document(name()), "the earlier file");
  EXPECT_EQ(documentNames(), std::vector<std::string>{name()}) << "nothing of the new file is left";
}

INSTANTIATE_TEST_SUITE_P(Files, WrittenFile,
                         ::testing::Values(Writer{"Oval.csv", "TrackName,", writeExport},
                                           Writer{"Oval.html", "<!DOCTYPE html>", writeReport}),
                         [](const ::testing::TestParamInfo<Writer>& writer) {
                           return writer.param.write == writeExport ? "Export" : "Report";
                         });

}  // namespace
