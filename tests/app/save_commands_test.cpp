// Save Data and Save Report as the operator meets them: the Save dialog each opens, what it asks
// before replacing a file, what a cancel leaves, the date read before it, and the messages that
// tell a file that could not be made or written whole.
#include "app/save_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/output/export_fixture.h"

namespace {

using export_testing::ExportTest;
using export_testing::FileSizeLimit;
using export_testing::kSaveNameField;
using export_testing::kWorkedExample;
using export_testing::UnwritableDocuments;
using testing_device::windowText;

// Adds nothing to the fixture. The separate name puts the report's tests in a suite of their own,
// with the same set-up and helpers as the export's.
class SaveReport : public ExportTest {};

TEST_F(ExportTest, AnExistingFileIsReplacedFromTheStart) {
  setUpWorkedExample();
  // The filler is long so that a shorter export written over it without truncation would leave a
  // tail of x behind and fail the final comparison.
  std::ofstream(documentPath("Oval.csv"), std::ios::binary) << std::string(5000, 'x');
  bool asked = false;
  // The steps follow the windows in turn: OK in the Save dialog raises the question, the middle
  // step looks while it is still unanswered, and Yes lets the write go ahead.
  exportWith({clickButton(IDOK),
              [&] {
                asked = GetDlgItem(top(), IDYES) != nullptr;
                EXPECT_EQ(document("Oval.csv"), std::string(5000, 'x')) << "nothing written before Yes";
              },
              clickButton(IDYES)});
  EXPECT_TRUE(asked) << "the Save dialog asks before replacing";
  EXPECT_EQ(document("Oval.csv"), kWorkedExample);
}

TEST_F(ExportTest, CancelWritesNothingShowsNothingAndKeepsTheSpeeds) {
  // The three ways out share one set-up, so a cancel that changed the race or left a file would
  // also show in the passes after it.
  const struct {
    const char* how;
    std::function<void()> step;
  } cancels[] = {{"Cancel", clickButton(IDCANCEL)},
                 {"Escape", [] { testing_device::pressKey(VK_ESCAPE); }},
                 {"close box", [] { PostMessageW(top(), WM_CLOSE, 0, 0); }}};
  setUpWorkedExample();
  for (const auto& cancel : cancels) {
    SCOPED_TRACE(cancel.how);
    // Set only by the first step. Without this check a dialog that failed to open would pass,
    // since no file and no message is also what a cancel leaves.
    HWND dialog = nullptr;
    screen().clear();
    exportWith({[&] { dialog = top(); }, cancel.step});
    EXPECT_NE(dialog, nullptr);
    EXPECT_EQ(screen().findText(u"Error"), nullptr) << "no message";
    EXPECT_TRUE(documentNames().empty());
    EXPECT_EQ(storedSpeeds(0), (std::vector<double>{1.5, 2.5}));
  }
}

TEST_F(ExportTest, AFolderThatCannotBeWrittenGivesTheMessageAndNothingElse) {
  setUpWorkedExample();
  {
    UnwritableDocuments unwritable(folder());
    // Skipping leaves the whole test, the checks after the block included: in a writable folder
    // the save would succeed and the expected message would not come.
    if (!unwritable.holds()) GTEST_SKIP() << "the documents folder stays writable here";
    exportWith({clickButton(IDOK), expectMessage(u"Cannot Create File", u"Error")});
  }
  EXPECT_TRUE(documentNames().empty());
  EXPECT_EQ(storedSpeeds(0), (std::vector<double>{1.5, 2.5})) << "no lap was touched";
}

TEST_F(ExportTest, AWriteThatFailsPartWayStopsTheExportAndSaysSo) {
  setUpWorkedExample();
  appSettings.timerCount = 3;
  for (int racer : {1, 2}) {
    for (Centiseconds lap : {7000u, 7100u, 7200u}) addLap(racer, lap, 9.0);
    // The finish is the sum of the three laps, 7000 + 7100 + 7200 = 21300 hundredths, so no time
    // is left over after the last lap.
    finishRacer(racer, 21300);
  }
  std::ofstream(documentPath("Oval.csv"), std::ios::binary) << "the earlier export";
  // Room for one whole worked example and 40 bytes more, so the failure comes after some output
  // has been accepted, unlike a limit of zero, which fails at once.
  const size_t limit = std::string(kWorkedExample).size() + 40;  // inside racer 2's laps
  {
    FileSizeLimit small(limit);
    exportWith({clickButton(IDOK), clickButton(IDYES), expectMessage(u"Cannot Write File", u"Error")});
  }
  EXPECT_EQ(document("Oval.csv"), "the earlier export") << "the file it was to replace is as it was";
  // The list must hold exactly this one name, so a partial file left under any other name fails
  // here too.
  EXPECT_EQ(documentNames(), std::vector<std::string>{"Oval.csv"}) << "the cut file is gone";
  // Index 2 is the third racer, after the one being written when the limit is hit. Unchanged
  // speeds show that the export did not go on to this racer.
  EXPECT_EQ(storedSpeeds(2), (std::vector<double>{9.0, 9.0, 9.0})) << "the export stopped at the failure";
}

// A disk with no room left (no byte may be written): told at the first write, and the earlier file
// kept. A whole export replaces it in one step.
TEST_F(ExportTest, AFullDiskIsToldAtTheFirstWriteAndTheEarlierFileIsKept) {
  setUpWorkedExample();
  // Written before the limit takes effect, which would stop this write as well. The file must also
  // exist for the Yes step to have a question to answer.
  std::ofstream(documentPath("Oval.csv"), std::ios::binary) << "the earlier export";
  {
    FileSizeLimit none(0);
    exportWith({clickButton(IDOK), clickButton(IDYES), expectMessage(u"Cannot Write File", u"Error")});
  }
  EXPECT_EQ(document("Oval.csv"), "the earlier export");
  EXPECT_EQ(documentNames(), std::vector<std::string>{"Oval.csv"});
  // The limit ended with the block. The same race is exported again without a new set-up, so the
  // failed attempt must have left the laps and speeds fit for a complete file.
  exportWith({clickButton(IDOK), clickButton(IDYES)});
  EXPECT_EQ(document("Oval.csv"), kWorkedExample);
  EXPECT_EQ(documentNames(), std::vector<std::string>{"Oval.csv"});
}

TEST_F(ExportTest, TheDateIsReadOnceBeforeTheSaveDialog) {
  setUpWorkedExample();
  // The second racer has no driver, vehicle or comments, so its line is three commas and the date.
  // Ann's line cannot match that search, because her comments field is filled.
  appSettings.timerCount = 2;
  // The first step runs with the Save dialog already open and moves the date on a day. A date read
  // after OK, or again for the second racer, would come out as 05/18/2001.
  exportWith({[] { setenv("KALVORA_FAKE_DATE", "2001-05-18", 1); }, clickButton(IDOK)});
  const std::string file = document("Oval.csv");
  EXPECT_NE(file.find("Ann,Kart 7,practice,05/17/2001\r\n"), std::string::npos);
  EXPECT_NE(file.find(",,,05/17/2001\r\n"), std::string::npos) << "the same date for every racer";
  EXPECT_EQ(file.find("05/18/2001"), std::string::npos);
}

TEST_F(SaveReport, OffersTheTracksNameAsAWebPageAndSavesTheReport) {
  setUpWorkedExample();
  saveWith(saveRaceReport, {[] {
                              HWND dialog = top();
                              // A failed ASSERT inside a lambda returns from this step only; the
                              // OK step that follows is still in the list.
                              ASSERT_NE(dialog, nullptr);
                              EXPECT_EQ(windowText(dialog), u"Save Report");
                              EXPECT_EQ(windowText(GetDlgItem(dialog, kSaveNameField)), u"Oval.html");
                              EXPECT_EQ(windowText(GetDlgItem(dialog, 1101)), u"\\My Documents");
                              EXPECT_EQ(windowText(GetDlgItem(dialog, 1104)), u"Web Pages (*.html)");
                              setenv("KALVORA_FAKE_DATE", "2001-05-18", 1);
                            },
                            clickButton(IDOK)});
  const std::string page = document("Oval.html");
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // page begins with the doctype.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("17 May 2001"), std::string::npos) << "dated before the dialog";
  EXPECT_EQ(documentNames(), std::vector<std::string>{"Oval.html"});
}

TEST_F(SaveReport, CancelledWritesNothingAndShowsNothing) {
  setUpWorkedExample();
  saveWith(saveRaceReport, {clickButton(IDCANCEL)});
  EXPECT_EQ(screen().findText(u"Error"), nullptr) << "no message";
  EXPECT_TRUE(documentNames().empty());
}

TEST_F(SaveReport, IntoAFolderThatCannotBeWrittenGivesTheMessage) {
  setUpWorkedExample();
  {
    UnwritableDocuments unwritable(folder());
    if (!unwritable.holds()) GTEST_SKIP() << "the documents folder stays writable here";
    // No question is expected between OK and the message, because no report of that name is in the
    // folder yet.
    saveWith(saveRaceReport, {clickButton(IDOK), expectMessage(u"Cannot Create File", u"Error")});
  }
  EXPECT_TRUE(documentNames().empty());
}

TEST_F(SaveReport, OnAFullDiskGivesTheMessageAndKeepsTheEarlierReport) {
  setUpWorkedExample();
  // The name must be the one the dialog offers, or OK would raise no question and the Yes step
  // would have nothing to press.
  std::ofstream(documentPath("Oval.html"), std::ios::binary) << "the earlier report";
  {
    FileSizeLimit none(0);
    saveWith(saveRaceReport,
             {clickButton(IDOK), clickButton(IDYES), expectMessage(u"Cannot Write File", u"Error")});
  }
  EXPECT_EQ(document("Oval.html"), "the earlier report");
  EXPECT_EQ(documentNames(), std::vector<std::string>{"Oval.html"});
}

}  // namespace
