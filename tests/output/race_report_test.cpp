// The race report: texts as UTF-8 with every markup character escaped, and a whole report saved
// through File > Save Report in the program, with what the page must and must not hold.
#include "output/race_report.h"

#include <gtest/gtest.h>

#include <string>

#include "app/racer_page.h"
#include "app/shell.h"
#include "res/resource.h"
#include "tests/output/export_fixture.h"
#include "tests/support/program_test.h"

namespace {

using program_testing::lapReset;
using program_testing::startStop;

TEST(ReportText, IsUtf8WithTheMarkupCharactersEscaped) {
  struct Case {
    std::u16string text;
    std::string html;
  } cases[] = {
      {u"Ana Ruiz", "Ana Ruiz"},
      {u"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {u"Tom & \"Jerry\" 'J'", "Tom &amp; &quot;Jerry&quot; &#39;J&#39;"},
      {u"\u00c5s \u4e2d", "\xc3\x85s \xe4\xb8\xad"},
      {u"\U0001f3c1", "\xf0\x9f\x8f\x81"},  // a chequered flag, two units
      {u"a\xd800"
       u"b",
       "a\xef\xbf\xbd"
       "b"},  // half a character
  };
  for (const Case& c : cases) {
    std::string out;
    appendEscapedHtml(out, c.text);
    EXPECT_EQ(out, c.html);
  }
}

class SaveReportProgram : public program_testing::ProgramTest {};

TEST_F(SaveReportProgram, TheReportOfTheRaceIsSavedWithEveryTextAsTypedAndNothingThatRuns) {
  storeEarlierSession();  // the Oval, two racers, Ann in Kart 7
  at(0.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
  at(0.5, [] { program_testing::typeIntoPage(1, kDriverEdit, u"<script>alert(1)</script> \u4e2d"); });
  at(1, [] { program_testing::clickBarButton(kCmdStartAll); });
  at(31, [] { lapReset(1); });
  at(33, [] { lapReset(0); });
  at(62, [] { lapReset(1); });
  at(70, [] { startStop(0); });
  at(71, [] { program_testing::chooseMenu(u'F', u'P'); });
  std::u16string offered;
  at(71.1, [&] {
    offered = testing_device::windowText(GetDlgItem(top(), export_testing::kSaveNameField));
    testing_device::click(GetDlgItem(top(), IDOK));
  });
  at(72, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  runProgram();

  EXPECT_EQ(offered, u"Oval.html");
  const std::string page = document("Oval.html");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt; \xe4\xb8\xad"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  for (const char* loads : {"src=", "href=", "url(", "@import"})
    EXPECT_EQ(page.find(loads), std::string::npos) << loads;
  // Racer 2 leads with two laps; Ann's 32 s lap and the stop's 37 s one follow.
  const size_t standings = page.find("id=\"standings\""), leader = page.find("&lt;script&gt;", standings),
               second = page.find(">Ann<", standings);
  EXPECT_LT(leader, second);
  for (const char* lap : {"00:30.00", "00:31.00", "00:32.00", "00:37.00"})
    EXPECT_NE(page.find(lap), std::string::npos) << lap;
  EXPECT_NE(page.find("<svg"), std::string::npos);
  EXPECT_NE(page.find(">Oval</h1>"), std::string::npos);
}

}  // namespace
