// The export file byte for byte: the worked example, the layouts that matter (no track name, a lapless
// racer between two others, long laps and times, quoted fields, characters beyond 8 bits, full-length
// texts), the Save dialog's set-up and the name it offers, the recomputed lap speeds and the writes
// the file is made of. What the operator is asked and told around it: tests/app/save_commands_test.cpp.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/output/export_fixture.h"

namespace {

using export_testing::ExportTest;
using export_testing::kSaveNameField;
using export_testing::kWorkedExample;
using testing_device::windowText;

// Write calls made by this process so far (the kernel's count), or -1 when it cannot be read.
// Read with plain calls: the undefined-behaviour checker's test of a stream's dynamic type can
// itself write (to probe memory) when its small cache misses, and would count.
long writeCalls() {
  const int fd = open("/proc/self/io", O_RDONLY);
  if (fd < 0) return -1;
  char text[512];
  const ssize_t size = read(fd, text, sizeof text - 1);
  close(fd);
  if (size <= 0) return -1;
  text[size] = 0;
  const char* at = std::strstr(text, "syscw:");
  return at ? std::strtol(at + 6, nullptr, 10) : -1;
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
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

// 255 units in each of the ten texts: the text between two writes passes the 1024-byte buffer, and
// nothing of it is cut. The writes still fall after every lap line and every closing block.
TEST_F(ExportTest, FullLengthTextsInEveryFieldAreWrittenWhole) {
  setUpWorkedExample();
  TrackInfo& track = appSettings.track;
  const std::u16string full(kTextUnits - 1, u'w');
  for (WCHAR* field : {track.name, track.lapLengthText, track.numLaps, track.numTurns, track.airTemp,
                       track.trackTemp, track.conditions})
    full.copy(field, kTextUnits - 1);
  setTexts(0, std::u16string(255, u'd'), std::u16string(255, u'v'), std::u16string(255, u'c'));
  const long writesBefore = writeCalls();
  exportWith({[] {
                EXPECT_EQ(windowText(GetDlgItem(top(), kSaveNameField)), std::u16string(237, u'w') + u".csv")
                    << "cut so that the path in \\My Documents fits the file name buffer";
              },
              clickButton(IDOK)});
  const long writes = writeCalls() - writesBefore;

  std::string w(255, 'w');
  std::string expected = workedExampleWith("Oval,400,10,4,21,30,dry",
                                           w + "," + w + "," + w + "," + w + "," + w + "," + w + "," + w);
  const size_t at = expected.find("Ann,Kart 7,practice");
  expected.replace(at, 19, std::string(255, 'd') + "," + std::string(255, 'v') + "," + std::string(255, 'c'));
  EXPECT_EQ(document(std::string(237, 'w') + ".csv"), expected);
  if (writesBefore < 0) GTEST_SKIP() << "the kernel's count of writes cannot be read";
  // Before the first lap line: 1892 + 799 bytes in three pieces; then lap 2, the closing block, CR LF.
  EXPECT_EQ(writes, 3 + 1 + 1 + 1);
}

// A text a spreadsheet would run as a formula is written after an apostrophe; a plain number typed
// as text, and every number the export writes itself, stay as they are.
TEST_F(ExportTest, TextsThatWouldRunAsFormulasAreWrittenAsText) {
  setUpWorkedExample();
  TrackInfo& track = appSettings.track;
  const struct {
    WCHAR* field;
    std::u16string typed;
    std::string written;
  } fields[] = {
      {track.numLaps, u"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {track.numTurns, u"+1+cmd", "'+1+cmd"},
      {track.airTemp, u"-5", "-5"},
      {track.trackTemp, u"+2.5", "+2.5"},
      {track.conditions, u"@SUM(A1)", "'@SUM(A1)"},
  };
  std::string trackLine = "Oval,400";
  for (const auto& f : fields) {
    f.typed.copy(f.field, kTextUnits - 1);
    f.field[f.typed.size()] = 0;
    trackLine += "," + f.written;
  }
  setTexts(0, u"=1+1", u"\rKart", u"\t-");
  exportAsOffered();
  const std::string file = document("Oval.csv");
  EXPECT_NE(file.find(trackLine + "\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("'=1+1,\"'\rKart\",'\t-,05/17/2001\r\n"), std::string::npos) << file;
  EXPECT_EQ(file.find(",'0"), std::string::npos) << "no number of the export's own is touched";
}

TEST_F(ExportTest, OneWriteAfterEveryLapLineAndEveryClosingBlock) {
  setUpWorkedExample();
  appSettings.timerCount = 3;
  for (Centiseconds lap : {7000u, 7100u, 7200u}) addLap(2, lap);
  finishRacer(2, 21300);
  const long writesBefore = writeCalls();
  if (writesBefore < 0) GTEST_SKIP() << "the kernel's count of writes cannot be read";
  exportAsOffered();
  // Racer 1: 2 laps + block; racer 2: block; racer 3: 3 laps + block; the closing CR LF.
  EXPECT_EQ(writeCalls() - writesBefore, 3 + 1 + 4 + 1);
}

// The offered name in the Save dialog's name field, made from the track's name.
struct NameCase {
  std::u16string trackName;
  std::u16string offered;
};

class OfferedName : public ExportTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(OfferedName, ComesFromTheTrackName) {
  setTrackName(GetParam().trackName);
  std::u16string shown;
  exportWith({[&] { shown = windowText(GetDlgItem(top(), kSaveNameField)); }, clickButton(IDOK)});
  EXPECT_EQ(shown, GetParam().offered);
  // The offered name can be saved as it stands.
  EXPECT_EQ(documentNames().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OfferedName,
    ::testing::Values(
        NameCase{u"", u"race.csv"}, NameCase{u"Oval", u"Oval.csv"}, NameCase{u"Oval.v2", u"Oval.v2.csv"},
        NameCase{u"a\\b/c:d*e?f\"g<h>i|j", u"a_b_c_d_e_f_g_h_i_j.csv"},
        NameCase{u"tab\there", u"tab_here.csv"}, NameCase{u" ", u"race.csv"}, NameCase{u"    ", u"race.csv"},
        NameCase{u" Oval  ", u"Oval.csv"}, NameCase{u"  Big  Oval", u"Big  Oval.csv"},
        // Blanks before the cut are left out with it.
        NameCase{std::u16string(235, u'n') + u"  tail", std::u16string(235, u'n') + u".csv"},
        NameCase{u"\u0141\u00f3d\u017a", u"\u0141\u00f3d\u017a.csv"},
        NameCase{std::u16string(255, u'n'), std::u16string(237, u'n') + u".csv"},
        // A character of two units at the cut is left out whole.
        NameCase{std::u16string(236, u'n') + u"\U0001F3C1" + u"tail", std::u16string(236, u'n') + u".csv"}));

TEST_F(ExportTest, LapSpeedsAreRewrittenInThePagesCurrentUnit) {
  setUpWorkedExample();  // recorded in kil/hour
  appSettings.timerCount = 3;
  selectUnit(0, MilesPerHour);
  addLap(1, 6000, 4.25);
  finishRacer(1, 6000);
  selectUnit(1, -1);  // no unit selected: the lap keeps and shows its speed
  addLap(2, 6000, 4.5);
  finishRacer(2, 6000);
  racers[2].page = nullptr;  // no page, so no unit either
  exportAsOffered();

  std::vector<double> miles(2);
  computeSpeed(racers[0], 6532, 400, Meters, miles[0]);
  computeSpeed(racers[0], 6298, 400, Meters, miles[1]);
  EXPECT_EQ(storedSpeeds(0), miles);
  EXPECT_NEAR(miles[0], 13.6983, 1e-4);
  EXPECT_EQ(storedSpeeds(1), std::vector<double>{4.25});
  EXPECT_EQ(storedSpeeds(2), std::vector<double>{4.5});
  const std::string file = document("Oval.csv");
  EXPECT_NE(file.find("Laps,Split,Speed\r\n1,01:05.32,13.6983\r\n2,01:02.98,14.2073\r\n"), std::string::npos);
  EXPECT_NE(file.find("Best Lap,Best Speed\r\n01:02.98,22.8644\r\n"), std::string::npos)
      << "best and average speeds as the page last computed them";
  EXPECT_NE(file.find("Laps,Split,Speed\r\n1,01:00.00,4.25\r\n"), std::string::npos);
  EXPECT_NE(file.find("Laps,Split,Speed\r\n1,01:00.00,4.5\r\n"), std::string::npos);
}

struct NarrowCase {
  std::u16string text;
  int destinationBytes;
  std::string narrow;
};

TEST(TextConversions, NarrowKeepsEightBitUnitsAndMarksTheRest) {
  const NarrowCase cases[] = {
      {u"", 256, ""},
      {u"Oval 400", 256, "Oval 400"},
      {u"caf\u00e9 \u00ff", 256, "caf\xe9 \xff"},
      {u"\u0141\u0100x", 256, "??x"},  // neither a stray letter nor the end of the text
      {u"a\U0001F3C1b", 256, "a?b"},   // two units, one character
      {u"\xd800z", 256, "?z"},         // a lone half of a pair
      {u"abcdef", 4, "abc"},           // bounded by the destination
      {u"ab\U0001F3C1", 3, "ab"},      // the pair would not fit
      {u"abc", 1, ""},
  };
  for (const NarrowCase& c : cases) {
    char destination[300];
    std::fill(std::begin(destination), std::end(destination), '#');
    narrowText(c.text.c_str(), destination, c.destinationBytes);
    EXPECT_EQ(std::string(destination), c.narrow) << testing::PrintToString(c.text);
    EXPECT_EQ(destination[c.destinationBytes], '#') << "nothing past the destination";
  }
}

TEST(TextConversions, WidenWholeGivesEveryByteItsUnit) {
  WCHAR destination[8];
  widenWholeText("a\xe9\xff", destination, 8);
  EXPECT_EQ(std::u16string(destination), u"a\u00e9\u00ff");
  std::fill(std::begin(destination), std::end(destination), u'#');
  widenWholeText("abcdefghij", destination, 4);
  EXPECT_EQ(std::u16string(destination), u"abc");
  EXPECT_EQ(destination[4], u'#');
  // Narrowing what was widened gives the bytes back.
  char bytes[256], back[256];
  for (int i = 0; i < 255; ++i) bytes[i] = static_cast<char>(i + 1);
  bytes[255] = 0;
  WCHAR wide[256];
  widenWholeText(bytes, wide, 256);
  narrowText(wide, back, 256);
  EXPECT_EQ(std::string(back), std::string(bytes));
}

}  // namespace
