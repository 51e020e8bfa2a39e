// Save Data and Save Report in the whole program over names that are not a plain file: a link
// planted where a save once wrote its temporary file, a link at the name itself, and "-" typed as
// the name. A lap of Ann is timed, then saved through the menu and the Save dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/racer_page.h"
#include "app/shell.h"
#include "res/resource.h"
#include "tests/output/export_fixture.h"
#include "tests/support/folder_files.h"
#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
using program_testing::press;
using testing_device::fileBytes;
using testing_device::namesIn;

struct SaveCommand {
  char16_t menuItem;  // under File
  const char* name;   // offered for the Oval
  const char* begins;
};

void PrintTo(const SaveCommand& command, std::ostream* os) {
  *os << command.name;
}

const SaveCommand kCommands[] = {{u'S', "Oval.csv", "TrackName,"}, {u'P', "Oval.html", "<!DOCTYPE html>"}};

class SaveOverLinks : public program_testing::ProgramTest, public ::testing::WithParamInterface<SaveCommand> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    fs::create_directories(folder() + "/elsewhere");
  }

  // Times a lap, saves it through the command (under typedName when given) and closes the program;
  // a question whether to replace a file is answered Yes.
  void saveRace(const std::u16string& typedName = u"") {
    storeEarlierSession();
    at(0.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
    at(1, [] { press(0, kStartStopButton); });
    at(11, [] { press(0, kLapResetButton); });
    at(12, [] { press(0, kStartStopButton); });
    at(13, [] { program_testing::chooseMenu(u'F', GetParam().menuItem); });
    at(13.1, [typedName] {
      HWND field = GetDlgItem(top(), export_testing::kSaveNameField);
      ASSERT_NE(field, nullptr) << "no Save dialog";
      if (!typedName.empty()) SetWindowTextW(field, typedName.c_str());
      testing_device::click(GetDlgItem(top(), IDOK));
    });
    at(13.2, [] {
      if (HWND yes = GetDlgItem(top(), IDYES)) testing_device::click(yes);
    });
    at(14, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
    runProgram();
  }

  std::string documents() const { return folder() + "/documents/"; }
  static bool isSaved(const std::string& path) {
    return fs::is_regular_file(fs::symlink_status(path)) && fileBytes(path).rfind(GetParam().begins, 0) == 0;
  }
};

// The name an earlier version wrote its new file under, before renaming it: another user's link
// there must not have the file it points to overwritten, nor become the saved file.
TEST_P(SaveOverLinks, ALinkPlantedAtTheFormerTemporaryNameIsNeitherWrittenThroughNorKept) {
  const std::string name = GetParam().name, planted = documents() + name + ".part";
  const std::string victim = folder() + "/elsewhere/victim";
  std::ofstream(victim) << "not to be touched";
  fs::create_directories(documents());
  fs::create_symlink(victim, planted);

  saveRace();

  EXPECT_TRUE(fileBytes(victim) == "not to be touched") << "the file the link points to was written";
  EXPECT_TRUE(isSaved(documents() + name));
  EXPECT_TRUE(fs::is_symlink(planted)) << "another's link is left alone";
  EXPECT_EQ(namesIn(documents()), (std::vector<std::string>{name, name + ".part"}));
}

// Saved as an editor does: the link stays the link it was, and its target holds the new file.
TEST_P(SaveOverLinks, ALinkAtTheNameHasItsTargetReplacedAndStaysALink) {
  const std::string name = GetParam().name, target = folder() + "/elsewhere/" + name;
  std::ofstream(target) << "the earlier file";
  chmod(target.c_str(), 0640);
  fs::create_directories(documents());
  fs::create_symlink("../elsewhere/" + name, documents() + name);

  saveRace();

  ASSERT_TRUE(fs::is_symlink(documents() + name));
  EXPECT_EQ(fs::read_symlink(documents() + name).string(), "../elsewhere/" + name);
  EXPECT_TRUE(isSaved(target));
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640)) << "the replaced file's permissions";
  EXPECT_EQ(namesIn(documents()), std::vector<std::string>{name});
  EXPECT_EQ(namesIn(folder() + "/elsewhere"), std::vector<std::string>{name});
}

// Only the command line's "-" is the standard output: in the Save dialog it is a file's name.
TEST_P(SaveOverLinks, ADashTypedAsTheNameIsAFileOfThatNameInTheDocumentsFolder) {
  saveRace(u"-");
  EXPECT_TRUE(isSaved(documents() + "-"));
  EXPECT_EQ(namesIn(documents()), std::vector<std::string>{"-"});
}

INSTANTIATE_TEST_SUITE_P(Commands, SaveOverLinks, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<SaveCommand>& command) {
                           return command.param.menuItem == u'S' ? "SaveData" : "SaveReport";
                         });

}  // namespace
