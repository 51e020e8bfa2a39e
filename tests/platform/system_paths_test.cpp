/*
 * Checks how device paths with backslashes turn into host paths and back, and how the host folders
 * behind them are chosen. The mapping tests compare whole strings under the fixture's root, and an
 * empty string stands for a path that has no counterpart. The folder tests change environment
 * variables through ScopedEnv and ask again after each change, so their statements depend on
 * order. The later tests run the same mapping through the file calls and check the text
 * conversions.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/api.h"
#include "platform/system/app_options.h"
#include "platform/system/paths.h"
#include "platform/system/text.h"
#include "tests/platform/system_test_helpers.h"

namespace {

using system_test::ScopedEnv;

class SystemPaths : public system_test::FolderTest {};

// The first component picks the host folder in any letter case, and what matches neither name goes
// under device. It must match whole, so "My Documentsx" is an ordinary name. Empty, "." and ".."
// parts are resolved before joining: "a", "..", "b.csv" leaves "b.csv".
TEST_F(SystemPaths, MapsTheThreeFolders) {
  struct Case {
    std::u16string device;
    std::string host;
  } cases[] = {
      {u"\\My Documents\\Oval.csv", "/documents/Oval.csv"},
      {u"\\my documents\\Oval.csv", "/documents/Oval.csv"},
      {u"\\MY DOCUMENTS", "/documents"},
      {u"\\windows\\voicbeep.wav", "/windows/voicbeep.wav"},
      {u"\\Windows\\sub\\kalvora.htc", "/windows/sub/kalvora.htc"},
      {u"\\Temp\\x.txt", "/device/Temp/x.txt"},
      {u"\\", "/device"},
      {u"\\My Documents\\a\\..\\b.csv", "/documents/b.csv"},
      {u"\\My Documents\\.\\\\b.csv", "/documents/b.csv"},
      {u"\\My Documentsx\\b.csv", "/device/My Documentsx/b.csv"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(device::hostPath(c.device), root + c.host) << device::toUtf8(c.device);
}

TEST_F(SystemPaths, RefusesPathsThatLeaveTheirFolder) {
  // A ".." may cancel a part inside the folder but not the folder itself: in "a\\..\\..\\x" the
  // first cancels "a" and the second would leave. A forward slash does not hide a "..". The last
  // entry gives its length, 4, because a plain literal would end at the embedded null.
  const std::u16string refused[] = {u"\\My Documents\\..\\registry.db",
                                    u"\\windows\\..\\..\\etc\\passwd",
                                    u"\\..\\x",
                                    u"\\My Documents\\a\\..\\..\\x",
                                    u"\\My Documents/../x",
                                    u"..",
                                    std::u16string(u"\\a\0b", 4)};
  for (const std::u16string& path : refused) EXPECT_EQ(device::hostPath(path), "") << device::toUtf8(path);
}

TEST_F(SystemPaths, FindsAnExistingEntryWhateverItsLetterCase) {
  // The file on disk and the request differ in case, and the result must carry the disk spelling,
  // since host file systems may tell the two apart.
  writeAll(root + "/windows/VoicBeep.WAV", "RIFF");
  EXPECT_EQ(device::hostPath(u"\\windows\\voicbeep.wav"), root + "/windows/VoicBeep.WAV");
  // A name that is not there keeps its spelling: it is about to be created.
  EXPECT_EQ(device::hostPath(u"\\windows\\New.txt"), root + "/windows/New.txt");
}

// The host path is normalised before its folder is looked up, so "documents/../windows/a" belongs
// to windows. Outside the three folders the answer is empty, also for "documentsx", which only
// shares leading characters with documents.
TEST_F(SystemPaths, DevicePathOfIsTheInverse) {
  EXPECT_EQ(device::devicePathOf(root + "/documents/Oval.csv"), u"\\My Documents\\Oval.csv");
  EXPECT_EQ(device::devicePathOf(root + "/documents/"), u"\\My Documents");
  EXPECT_EQ(device::devicePathOf(root + "/windows/kalvora.htc"), u"\\windows\\kalvora.htc");
  EXPECT_EQ(device::devicePathOf(root + "/device/Temp/x"), u"\\Temp\\x");
  EXPECT_EQ(device::devicePathOf(root + "/device"), u"\\");
  EXPECT_EQ(device::devicePathOf(root + "/documents/../windows/a"), u"\\windows\\a");
  EXPECT_EQ(device::devicePathOf("/etc/passwd"), u"");
  EXPECT_EQ(device::devicePathOf(root + "/documentsx/a"), u"");
}

// A file named on the command line: its device path is its place in a device folder, or else its
// place in the host's tree under "\\Host", which leads back to it.
TEST_F(SystemPaths, AFileOfTheCommandLineHasADevicePathThatLeadsBackToIt) {
  struct Case {
    std::string given;
    std::u16string device;
    std::string host;
  } cases[] = {
      {root + "/documents/report.html", u"\\My Documents\\report.html", root + "/documents/report.html"},
      {"/tmp/r\xc3\xa9sultat.html", u"\\Host\\tmp\\r\u00e9sultat.html", "/tmp/r\xc3\xa9sultat.html"},
      {"out.html", u"", std::filesystem::current_path().string() + "/out.html"},
  };
  for (const Case& c : cases) {
    const std::u16string device = device::devicePathForHostFile(c.given);
    // An empty expected path means that it depends on the directory the tests run in, so only the
    // way back to the host file is checked.
    if (!c.device.empty()) {
      EXPECT_EQ(device, c.device) << c.given;
    }
    EXPECT_EQ(device::hostPath(device), c.host) << c.given;
  }
}

TEST_F(SystemPaths, FoldersFallBackToXdgAndHome) {
  // The program's own variables come before the XDG ones and must be unset for the fallbacks to be
  // reached.
  ScopedEnv documents("KALVORA_DOCUMENTS_DIR", std::nullopt);
  ScopedEnv device("KALVORA_DEVICE_DIR", std::nullopt);
  ScopedEnv home("HOME", root + "/home");
  ScopedEnv config("XDG_CONFIG_HOME", root + "/config");
  ScopedEnv data("XDG_DATA_HOME", root + "/data");
  // No user-dirs.dirs exists yet, so the answer is Documents under HOME. Once the file is written,
  // its entry wins, with $HOME expanded.
  EXPECT_EQ(device::documentsFolder(), root + "/home/Documents");
  std::filesystem::create_directories(root + "/config");
  writeAll(root + "/config/user-dirs.dirs",
           "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(device::documentsFolder(), root + "/home/Dokumente");
  {
    ScopedEnv given("XDG_DOCUMENTS_DIR", root + "/given");
    EXPECT_EQ(device::documentsFolder(), root + "/given") << "the environment comes first";
    ScopedEnv relative("XDG_DOCUMENTS_DIR", "given");
    EXPECT_EQ(device::documentsFolder(), root + "/home/Dokumente") << "a relative one is not a folder";
  }
  EXPECT_EQ(device::deviceFolder(), root + "/data/kalvora");
  ScopedEnv noData("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(device::deviceFolder(), root + "/home/.local/share/kalvora");
}

TEST_F(SystemPaths, WindowsFolderFallsBackToTheSourceData) {
  ScopedEnv windows("KALVORA_WINDOWS_DIR", std::nullopt);
  // The test program is not installed, so there is no share/kalvora beside it.
  std::filesystem::path source = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  // Three parent steps lead from this source file past platform and tests to the top of the source
  // tree. Both sides are normalised so that a different spelling of the same folder does not fail
  // the test.
  EXPECT_EQ(std::filesystem::path(device::windowsFolder()).lexically_normal(),
            (source / "res" / "device").lexically_normal());
}

// The device folder is made at start; the documents folder only once a file is saved into it.
TEST_F(SystemPaths, TheDocumentsFolderIsMadeOnlyWhenAFileIsSavedIntoIt) {
  ScopedEnv documents("KALVORA_DOCUMENTS_DIR", root + "/new/documents");
  ScopedEnv device("KALVORA_DEVICE_DIR", root + "/new/device");
  device::prepareDeviceFolders();
  EXPECT_TRUE(std::filesystem::is_directory(root + "/new/device"));
  EXPECT_FALSE(std::filesystem::exists(root + "/new/documents"));
  // The folder is still absent on the host here, so the attributes cannot come from the disk
  // alone.
  EXPECT_EQ(GetFileAttributesW(u"\\My Documents"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY))
      << "the device has its documents folder all the same";
  EXPECT_EQ(GetFileAttributesW(u"\\My Documents\\sub"), INVALID_FILE_ATTRIBUTES);
  HANDLE read = CreateFileW(u"\\My Documents\\race.csv", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(read, INVALID_HANDLE_VALUE);
  HANDLE deeper =
      CreateFileW(u"\\My Documents\\sub\\race.csv", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(deeper, INVALID_HANDLE_VALUE) << "a folder inside it is not made";
  EXPECT_FALSE(std::filesystem::exists(root + "/new/documents")) << "looking and failing make nothing";
  HANDLE saved =
      CreateFileW(u"\\My Documents\\race.csv", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(saved, INVALID_HANDLE_VALUE);
  CloseHandle(saved);
  EXPECT_TRUE(std::filesystem::is_regular_file(root + "/new/documents/race.csv"));
}

TEST(SystemText, Utf8RoundTripKeepsEveryUnit) {
  std::u16string text = u"Zürich \u20AC \U0001F3C1";
  // A lone surrogate has no valid UTF-8 form, yet toUtf8 must encode it so that toUtf16 can
  // restore it.
  text += char16_t(0xD800);  // a lone surrogate survives too
  EXPECT_EQ(device::toUtf8(u"Zürich"), "Z\xC3\xBCrich");
  EXPECT_EQ(device::toUtf16(device::toUtf8(text)), text);
  // The byte 0xFF never occurs in UTF-8 and becomes U+FFFD. The literal is split because "\xFFb"
  // would be read as one hex escape.
  EXPECT_EQ(device::toUtf16("a\xFF"
                            "b"),
            u"a\uFFFDb");
  EXPECT_EQ(device::foldCase(u"ÄBC Ω Ж"), u"äbc ω ж");
}

}  // namespace
