// Sound, the help viewer and the local date: the services the desktop gives the device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/api.h"
#include "platform/display/display.h"
#include "tests/platform/system_test_helpers.h"
#include "tests/support/recording_display.h"

namespace {

using system_test::ScopedEnv;

// Puts a recording display in place of the desktop, so a test can see what the device functions
// pass on to it, such as the sounds in screen.played. The display is taken away again in TearDown,
// while the member is still alive, because the device is handed only its address.
class SystemServices : public system_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    screen.headless = false;  // answers like the desktop's: it has a screen
    device::setDisplay(&screen);
  }
  void TearDown() override {
    device::setDisplay(nullptr);
    FolderTest::TearDown();
  }
  testing_device::RecordingDisplay screen;
};

TEST_F(SystemServices, PlaySoundPlaysTheMappedFile) {
  EXPECT_TRUE(PlaySoundW(u"\\windows\\voicbeep.wav", nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
  EXPECT_EQ(screen.played, std::vector<std::string>{root + "/windows/voicbeep.wav"});
  EXPECT_FALSE(PlaySoundW(u"\\windows\\voicbeep.wav", nullptr, SND_ASYNC));  // not a file name
  EXPECT_FALSE(PlaySoundW(nullptr, nullptr, SND_FILENAME));
  // The two .. steps would lead out of the mapped windows folder, so the name is refused.
  EXPECT_FALSE(PlaySoundW(u"\\windows\\..\\..\\x.wav", nullptr, SND_FILENAME));
  // Still the one sound from the first call: the refused ones did not get as far as the display.
  EXPECT_EQ(screen.played.size(), 1u);
}

class HelpViewer : public SystemServices {
 protected:
  void SetUp() override {
    SystemServices::SetUp();
    // A stand-in opener on the PATH: it notes the file it was given.
    std::filesystem::create_directories(root + "/bin");
    // The script writes to opened.tmp and then renames it. A rename within one folder happens in
    // one step, so as soon as waitFor sees "opened", its content is complete.
    writeAll(root + "/bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + root + "/opened.tmp\"\nmv \"" +
                                         root + "/opened.tmp\" \"" + root + "/opened\"\n");
    chmod((root + "/bin/xdg-open").c_str(), 0755);
    path.emplace("PATH", root + "/bin:/usr/bin:/bin");
    writeAll(root + "/windows/kalvora.htc", "<html>help</html>");
  }
  void TearDown() override {
    path.reset();
    SystemServices::TearDown();
  }
  // commandLine is taken by value because CreateProcessW wants a buffer it may write to, which a
  // literal is not.
  static BOOL start(const char16_t* program, std::u16string commandLine,
                    PROCESS_INFORMATION* info = nullptr) {
    return CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                          info);
  }
  // Waits (at most a few seconds) for the opener to have run.
  bool waitFor(const std::string& file) {
    // At most 500 waits of 10 ms, so about 5 s, and then one last look decides the result.
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(file);
  }
  std::optional<ScopedEnv> path;
};

TEST_F(HelpViewer, OpensTheInstalledHelpFileAndLeavesNoZombie) {
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(start(u"PegHelp.exe", u"kalvora.htc", &info));
  ASSERT_TRUE(waitFor(root + "/opened"));
  // The opener gets the help page as an .html copy, with the installed file's content.
  std::string opened = readAll(root + "/opened");
  EXPECT_EQ(opened, root + "/device/help/kalvora.html");
  EXPECT_EQ(readAll(opened), readAll(root + "/windows/kalvora.htc"));
  ASSERT_NE(info.dwProcessId, 0u);
  // An ended child keeps its /proc entry until its parent waits for it. The entry's disappearance
  // therefore shows both that the opener ended and that it was reaped.
  std::string proc = "/proc/" + std::to_string(info.dwProcessId);
  for (int i = 0; i < 500 && std::filesystem::exists(proc); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(std::filesystem::exists(proc)) << "the opener was not reaped";
}

TEST_F(HelpViewer, RefusesEverythingElse) {
  // The cases cover a wrong program, a help file that does not exist, names with either kind of
  // slash, an empty name, a name starting with two dots, and a command line without a program
  // whose first word is not the viewer.
  struct Case {
    const char16_t* program;
    std::u16string commandLine;
  } cases[] = {
      {u"calc.exe", u"kalvora.htc"},        {u"PegHelp.exe", u"missing.htc"},
      {u"PegHelp.exe", u"..\\kalvora.htc"}, {u"PegHelp.exe", u"sub/kalvora.htc"},
      {u"PegHelp.exe", u"a\\b.htc"},        {u"PegHelp.exe", u""},
      {u"PegHelp.exe", u"..kalvora.htc"},   {nullptr, u"sh -c true"},
  };
  for (const Case& c : cases) EXPECT_FALSE(start(c.program, c.commandLine));
  // The request is the valid one from the first test; only the missing desktop makes it fail.
  screen.headless = true;
  EXPECT_FALSE(start(u"PegHelp.exe", u"kalvora.htc"));
  EXPECT_FALSE(std::filesystem::exists(root + "/opened"));
  // The program may also come as the command line's first word.
  screen.headless = false;
  // The program name is accepted in lower case too, and the rest of the line is taken as the help
  // file.
  EXPECT_TRUE(start(nullptr, u"peghelp.exe kalvora.htc"));
  EXPECT_TRUE(waitFor(root + "/opened"));
}

// Only what every display must give: a new display that has not said whether it has a desktop.
class BareDisplay : public device::Display {
 public:
  SIZE size() const override { return SIZE{640, 480}; }
  bool waitInput(device::InputEvent&, int64_t) override { return false; }
  void setClip(const RECT&) override {}
  void fillRect(const RECT&, COLORREF) override {}
  device::DisplayFont* openFont(const device::FontRequest&) override { return nullptr; }
  device::FontMetrics fontMetrics(device::DisplayFont*) override { return {}; }
  int textWidth(device::DisplayFont*, std::u16string_view) override { return 0; }
  void drawText(device::DisplayFont*, std::u16string_view, int, int, COLORREF) override {}
  device::DisplayImage* loadImage(const unsigned char*, size_t) override { return nullptr; }
  SIZE imageSize(device::DisplayImage*) override { return SIZE{0, 0}; }
  void drawImage(device::DisplayImage*, const RECT&, int, int) override {}
  void present(const RECT*, int) override {}
};

TEST_F(HelpViewer, ADisplayThatDoesNotSayItHasADesktopOpensNothing) {
  BareDisplay bare;
  device::setDisplay(&bare);
  EXPECT_FALSE(start(u"PegHelp.exe", u"kalvora.htc"));
  // bare is a local object, so the display is switched back before it goes out of scope.
  device::setDisplay(&screen);
  EXPECT_TRUE(start(u"PegHelp.exe", u"kalvora.htc"));  // the same request, where there is a desktop
  EXPECT_TRUE(waitFor(root + "/opened"));
}

TEST(SystemLocalTime, FakeDateFixesTheDateOnly) {
  ScopedEnv date("KALVORA_FAKE_DATE", std::string("2001-05-17"));
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2001);
  EXPECT_EQ(now.wMonth, 5);
  EXPECT_EQ(now.wDay, 17);
  EXPECT_EQ(now.wDayOfWeek, 4);  // a Thursday
  // The hour and the milliseconds are not fixed by the variable, so only their ranges can be
  // checked.
  EXPECT_LT(now.wHour, 24);
  EXPECT_LT(now.wMilliseconds, 1000);
}

TEST(SystemLocalTime, RealDateWithoutOrWithABadFakeDate) {
  // No value, a day that does not exist in February, and the parts in the wrong order: each must
  // fall back to the real date.
  for (std::optional<std::string> fake :
       {std::optional<std::string>(), std::optional<std::string>("2001-02-30"),
        std::optional<std::string>("17.05.2001")}) {
    ScopedEnv date("KALVORA_FAKE_DATE", fake);
    // The clock is read before and after the call, so a midnight in between cannot fail the test:
    // one of the two days will match.
    time_t before = time(nullptr);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    time_t after = time(nullptr);
    auto sameDay = [&](time_t t) {
      struct tm local;
      localtime_r(&t, &local);
      // tm_year counts from 1900 and tm_mon from 0: 17 May 2001 is stored as 101 and 4, while
      // SYSTEMTIME holds 2001 and 5.
      return now.wYear == local.tm_year + 1900 && now.wMonth == local.tm_mon + 1 && now.wDay == local.tm_mday;
    };
    EXPECT_TRUE(sameDay(before) || sameDay(after)) << (fake ? *fake : "unset");
  }
}

}  // namespace
