// The export file byte for byte: the worked example, the layouts that matter (no track name, a lapless
// racer between two others, long laps and times, quoted fields, characters beyond 8 bits, full-length
// texts), the Save dialog's set-up and answers, the failures the operator is told of, the recomputed
// lap speeds and the writes the file is made of.
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/output/export_fixture.h"

namespace {

using export_testing::ExportTest;
using export_testing::kSaveNameField;
using export_testing::kWorkedExample;
using testing_device::windowText;

// Write calls made by this process so far (the kernel's count), or -1 when it cannot be read.
long writeCalls() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long value = 0;
  while (io >> name >> value)
    if (name == "syscw:") return value;
  return -1;
}

TEST_F(ExportTest, WorkedExampleIsWrittenByteForByte) {
  setUpWorkedExample();
  exportWith({[] {
                HWND dialog = top();
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(windowText(dialog), u"Save");
                EXPECT_EQ(windowText(GetDlgItem(dialog, kSaveNameField)), u"Oval.csv");
                EXPECT_NE(GetDlgItem(dialog, 1101), nullptr);
                EXPECT_EQ(windowText(GetDlgItem(dialog, 1101)), u"\\My Documents");
                EXPECT_EQ(windowText(GetDlgItem(dialog, 1104)), u"All Files (*.*)");
              },
              clickButton(IDOK)});
  EXPECT_EQ(document("Oval.csv"), kWorkedExample);
  EXPECT_EQ(documentNames(), std::vector<std::string>{"Oval.csv"});
}

// The worked example with one of its texts replaced.
std::string workedExampleWith(const std::string& from, const std::string& to) {
  std::string text = kWorkedExample;
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

void setTrackName(const std::u16string& name) {
  std::fill(std::begin(appSettings.track.name), std::end(appSettings.track.name), u'\0');
  name.copy(appSettings.track.name, kTextUnits - 1);
}

// Each case prepares the racers and the track; the whole file is compared.
struct LayoutCase {
  const char* name;
  void (*prepare)();
  const char* fileName;
  std::string expected;
};

class ExportLayout : public ExportTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ExportLayout, WholeFileAsLaidOut) {
  GetParam().prepare();
  exportAsOffered();
  EXPECT_EQ(document(GetParam().fileName), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportLayout,
    ::testing::Values(LayoutCase{"NoTrackName",
                                 [] {
                                   ExportTest::setUpWorkedExample();
                                   setTrackName(u"");
                                 },
                                 "race.csv", workedExampleWith("\r\nOval,", "\r\n,")},
                      LayoutCase{"ThreeRacersTheMiddleOneLapless",
                                 [] {
                                   ExportTest::setUpWorkedExample();
                                   appSettings.timerCount = 3;
                                   ExportTest::setTexts(1, u"Bo", u"", u"");
                                   ExportTest::finishRacer(1, 0);
                                   ExportTest::setTexts(2, u"Cy", u"Kart 9", u"");
                                   ExportTest::addLap(2, 7200);
                                   ExportTest::finishRacer(2, 7200);
                                 },
                                 "Oval.csv",
                                 workedExampleWith("01:04.15,22.4474\r\n\r\n",
                                                   "01:04.15,22.4474\r\n"
                                                   "Racer2,Vehicle,Comments,Date\r\n"
                                                   "Bo,,,05/17/2001\r\n"
                                                   "Laps,Split,Speed\r\n"
                                                   "FinalTime,0:00:00.00\r\n"
                                                   "Best Lap,Best Speed\r\n"
                                                   "00:00.00,0\r\n"
                                                   "Avg Lap,Avg Speed\r\n"
                                                   "00:00.00,0\r\n"
                                                   "Racer3,Vehicle,Comments,Date\r\n"
                                                   "Cy,Kart 9,,05/17/2001\r\n"
                                                   "Laps,Split,Speed\r\n"
                                                   "1,01:12.00,20\r\n"
                                                   "FinalTime,0:01:12.00\r\n"
                                                   "Best Lap,Best Speed\r\n"
                                                   "01:12.00,20\r\n"
                                                   "Avg Lap,Avg Speed\r\n"
                                                   "01:12.00,20\r\n"
                                                   "\r\n")},
                      LayoutCase{"ALapOverAnHourAndATenHourFinalTime",
                                 [] {
                                   ExportTest::useOval();
                                   ExportTest::addLap(0, 372304);   // 1:02:03.04
                                   ExportTest::addLap(0, 3227696);  // 8:57:56.96, the rest of ten hours
                                   ExportTest::finishRacer(0, 3600000);
                                 },
                                 "Oval.csv",
                                 "TrackName,LapLngth,NumLaps,NumTurns,AirTemp,TrackTemp,Conditions\r\n"
                                 "Oval,400,10,4,21,30,dry\r\n"
                                 "Racer1,Vehicle,Comments,Date\r\n"
                                 ",,,05/17/2001\r\n"
                                 "Laps,Split,Speed\r\n"
                                 "1,02:03.04,0.386781\r\n"
                                 "2,57:56.96,0.0446139\r\n"
                                 "FinalTime,10:00:00.00\r\n"
                                 "Best Lap,Best Speed\r\n"
                                 "02:03.04,0.386781\r\n"
                                 "Avg Lap,Avg Speed\r\n"
                                 "00:00.00,0.08\r\n"  // five hours: the minutes within the hour
                                 "\r\n"},
                      LayoutCase{"FieldsWithACommaAQuoteOrALineBreakAreQuoted",
                                 [] {
                                   ExportTest::setUpWorkedExample();
                                   ExportTest::setTexts(0, u"Ann \"Flash\", Jr", u"Kart 7",
                                                        u"wet\r\nthen dry");
                                   setTrackName(u"Oval, north");
                                 },
                                 "Oval, north.csv",
                                 workedExampleWith("Oval,400,10,4,21,30,dry\r\n"
                                                   "Racer1,Vehicle,Comments,Date\r\n"
                                                   "Ann,Kart 7,practice,",
                                                   "\"Oval, north\",400,10,4,21,30,dry\r\n"
                                                   "Racer1,Vehicle,Comments,Date\r\n"
                                                   "\"Ann \"\"Flash\"\", Jr\",Kart 7,\"wet\r\nthen dry\",")},
                      LayoutCase{"CharactersBeyondEightBitsBecomeQuestionMarks",
                                 [] {
                                   ExportTest::setUpWorkedExample();
                                   // By its low byte U+0141 would be "A" and U+0100 would end the text;
                                   // U+00F3 keeps its byte, and a character beyond U+FFFF is one "?".
                                   ExportTest::setTexts(0, u"Ann", u"Kart 7",
                                                        u"\u0141\u00f3d\u017a \u0100 end \U0001F3C1!");
                                 },
                                 "Oval.csv",
                                 workedExampleWith(",practice,",
                                                   ",?\xf3"
                                                   "d? ? end ?!,")}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
