// Saving a file whole or not at all (DeviceBeginSaveFile, DeviceEndSaveFile): what each kind of
// thing at the name becomes, what a killed save leaves and the next one removes, and the earlier
// file kept through every failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/api.h"
#include "tests/platform/system_test_helpers.h"
#include "tests/support/child_process.h"
#include "tests/support/folder_files.h"

namespace {

namespace fs = std::filesystem;

// Runs saves through the begin, write and end calls and then looks at the real folder: which names
// are there, with what bytes and permissions. Two tables drive most of it. One puts a different
// kind of thing at the target name before a save, the other ends a begun save in a different
// failing way, and the steps in both are lambdas that work on the fixture. The remaining tests
// cover saves killed in a child process, two saves of one name at once, and a rename that cannot
// succeed. The path used by the program is found on disk as race.csv in the documents folder under
// the test's root.
constexpr char16_t kRace[] = u"\\My Documents\\race.csv";

// The helpers are public for the tables' steps.
class SaveFile : public system_test::FolderTest {
 public:
  void SetUp() override {
    FolderTest::SetUp();
    fs::create_directories(elsewhere());
    // The umask is fixed because the permissions of a new file depend on it, whatever the shell
    // that started the tests had set. It belongs to the whole process, so TearDown puts the old
    // one back.
    umask_ = umask(022);
  }
  void TearDown() override {
    umask(umask_);
    if (reader >= 0) close(reader);
    FolderTest::TearDown();
  }

  std::string documents() const { return root + "/documents/"; }
  std::string elsewhere() const { return root + "/elsewhere/"; }

  // One complete save. The result of the write is handed to DeviceEndSaveFile, which decides
  // whether the new bytes take the name. False means that the save was refused at its beginning or
  // failed at its end.
  static bool save(const char16_t* path, const std::string& bytes) {
    HANDLE file = DeviceBeginSaveFile(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    return DeviceEndSaveFile(file, write(file, bytes));
  }
  static bool write(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    // A write that took only some of the bytes counts as failed.
    return WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  }
  static std::vector<std::string> namesIn(const std::string& folder) {
    return testing_device::namesIn(folder);
  }
  // Follows links: for a link this gives the permissions of the file it points to.
  static fs::perms permissionsOf(const std::string& path) { return fs::status(path).permissions(); }
  static void writeWithPermissions(const std::string& path, const std::string& bytes, int permissions) {
    writeAll(path, bytes);
    // Set by chmod, which the umask does not touch, so the file has exactly the permissions asked
    // for.
    chmod(path.c_str(), mode_t(permissions));
  }

  using FolderTest::readAll;
  using FolderTest::writeAll;

  int reader = -1;  // the FIFO's, opened before the save so that its open does not wait

 private:
  mode_t umask_ = 0;
};

// One row of the table: make prepares the name before the save, saved is the result the save must
// give, and expect checks the folder afterwards.
struct TargetKind {
  const char* name;
  std::function<void(SaveFile&)> make;
  bool saved;
  std::function<void(SaveFile&)> expect;
};

// GoogleTest finds this overload by the type of its argument and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const TargetKind& kind, std::ostream* os) {
  *os << kind.name;
}

class SaveOver : public SaveFile, public ::testing::WithParamInterface<TargetKind> {};

TEST_P(SaveOver, TheNameEndsAsItsKindRequires) {
  GetParam().make(*this);
  EXPECT_EQ(save(kRace, "new laps"), GetParam().saved);
  // Follows the save directly, as the Folder row reads GetLastError and another call in between
  // could change it.
  GetParam().expect(*this);
}

// The link must still be a link with the same text, so a relative one may not come back as an
// absolute path. Nothing else may be left beside it.
void expectLinkKept(SaveFile& t, const std::string& text) {
  ASSERT_TRUE(fs::is_symlink(t.documents() + "race.csv"));
  EXPECT_EQ(fs::read_symlink(t.documents() + "race.csv").string(), text);
  EXPECT_EQ(t.namesIn(t.documents()), std::vector<std::string>{"race.csv"});
}

const TargetKind kKinds[] = {
    {"Missing", [](SaveFile&) {}, true,
     [](SaveFile& t) {
       EXPECT_EQ(t.readAll(t.documents() + "race.csv"), "new laps");
       // A new file asks for 0666, and the umask 022 takes the write bits of group and others
       // away: 0644.
       EXPECT_EQ(t.permissionsOf(t.documents() + "race.csv"), fs::perms(0644)) << "a new file's, umask 022";
       EXPECT_EQ(t.namesIn(t.documents()), std::vector<std::string>{"race.csv"});
     }},
    {"RegularFile",
     [](SaveFile& t) {
       // The earlier text is longer than the new, so writing over it without cutting it off would
       // leave a tail. A new file would get 0644 here, so 0640 afterwards can only come from the
       // file replaced.
       t.writeWithPermissions(t.documents() + "race.csv", "the earlier laps, longer than the new", 0640);
     },
     true,
     [](SaveFile& t) {
       EXPECT_EQ(t.readAll(t.documents() + "race.csv"), "new laps");
       EXPECT_FALSE(fs::is_symlink(t.documents() + "race.csv"));
       EXPECT_EQ(t.permissionsOf(t.documents() + "race.csv"), fs::perms(0640)) << "the replaced file's";
       EXPECT_EQ(t.namesIn(t.documents()), std::vector<std::string>{"race.csv"});
     }},
    {"LinkToARegularFile",
     [](SaveFile& t) {
       t.writeWithPermissions(t.elsewhere() + "race.csv", "the earlier laps", 0604);
       // The text is relative to the folder of the link, not to the working directory of the
       // process. A save that resolves it wrongly would miss the file.
       fs::create_symlink("../elsewhere/race.csv", t.documents() + "race.csv");
     },
     true,
     [](SaveFile& t) {
       expectLinkKept(t, "../elsewhere/race.csv");
       EXPECT_EQ(t.readAll(t.elsewhere() + "race.csv"), "new laps");
       EXPECT_EQ(t.permissionsOf(t.elsewhere() + "race.csv"), fs::perms(0604));
       // The folder the link points into is checked as well, since the file replaced is there.
       EXPECT_EQ(t.namesIn(t.elsewhere()), std::vector<std::string>{"race.csv"});
     }},
    {"DanglingLink",
     [](SaveFile& t) { fs::create_symlink(t.elsewhere() + "made.csv", t.documents() + "race.csv"); }, true,
     [](SaveFile& t) {
       expectLinkKept(t, t.elsewhere() + "made.csv");
       EXPECT_EQ(t.readAll(t.elsewhere() + "made.csv"), "new laps");
       EXPECT_EQ(t.namesIn(t.elsewhere()), std::vector<std::string>{"made.csv"});
     }},
    {"Fifo",
     [](SaveFile& t) {
       ASSERT_EQ(mkfifo((t.documents() + "race.csv").c_str(), 0600), 0);
       t.reader = open((t.documents() + "race.csv").c_str(), O_RDONLY | O_NONBLOCK);
       ASSERT_GE(t.reader, 0);
     },
     true,
     [](SaveFile& t) {
       struct stat after {};
       ASSERT_EQ(lstat((t.documents() + "race.csv").c_str(), &after), 0);
       EXPECT_TRUE(S_ISFIFO(after.st_mode));
       char bytes[64] = {};
       // The 8 bytes of "new laps" wait in the FIFO until they are read here. The array is filled
       // with zeros, so the text ends properly.
       EXPECT_EQ(read(t.reader, bytes, sizeof bytes), 8);
       EXPECT_EQ(std::string(bytes), "new laps");
       EXPECT_EQ(t.namesIn(t.documents()), std::vector<std::string>{"race.csv"});
     }},
    {"Folder",
     [](SaveFile& t) {
       fs::create_directories(t.documents() + "race.csv");
       t.writeAll(t.documents() + "race.csv/inside", "kept");
     },
     false,
     [](SaveFile& t) {
       EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
       EXPECT_EQ(t.readAll(t.documents() + "race.csv/inside"), "kept");
       EXPECT_EQ(t.namesIn(t.documents()), std::vector<std::string>{"race.csv"});
     }},
};

// Each test is named after its row, so the names in the table must be unique and contain only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, SaveOver, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<TargetKind>& kind) { return kind.param.name; });

// A save begun in a child that is then killed: what it leaves beside the name.
void killedSave(const char16_t* path) {
  const auto outcome = testing_device::runInChild([path] {
    HANDLE file = DeviceBeginSaveFile(path);
    DWORD written = 0;
    WriteFile(file, "half", 4, &written, nullptr);
    // SIGKILL cannot be caught, so no clean-up runs in the child and the half-written file stays
    // as it was.
    raise(SIGKILL);
  });
  ASSERT_EQ(outcome, testing_device::ChildOutcome::Crashed);
}

// The one name in names that is not among earlier.
std::string newName(const std::vector<std::string>& names, const std::vector<std::string>& earlier) {
  std::vector<std::string> added;
  for (const std::string& name : names)
    if (std::find(earlier.begin(), earlier.end(), name) == earlier.end()) added.push_back(name);
  EXPECT_EQ(added.size(), 1u) << "a killed save leaves its one new file";
  return added.empty() ? std::string() : added[0];
}

// Only a killed save's own new file of that name goes: not another name's, and not a link that
// has its kind of name, which is not followed either.
TEST_F(SaveFile, TheNextSaveRemovesWhatAKilledSaveOfTheNameLeftAndNothingElse) {
  writeAll(documents() + "race.csv", "the earlier laps");
  writeAll(elsewhere() + "victim", "not to be touched");
  killedSave(kRace);
  // The first killed save serves only to learn what such a name looks like. Its file is then
  // replaced by a link of the same name that points to the victim.
  const std::string planted = newName(namesIn(documents()), {"race.csv"});
  ASSERT_FALSE(planted.empty());
  fs::remove(documents() + planted);
  fs::create_symlink(elsewhere() + "victim", documents() + planted);
  killedSave(u"\\My Documents\\other.csv");
  const std::string ofOther = newName(namesIn(documents()), {"race.csv", planted});
  killedSave(kRace);
  // A third leftover, this time a real one of race.csv. Finding it as the one new name also shows
  // that this save removed neither the link nor the file of the other name.
  const std::string left = newName(namesIn(documents()), {"race.csv", planted, ofOther});
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(readAll(documents() + "race.csv"), "the earlier laps");

  EXPECT_TRUE(save(kRace, "new laps"));
  EXPECT_EQ(readAll(documents() + "race.csv"), "new laps");
  // Of the four names only left may go. The list is sorted because namesIn is compared name by
  // name, in order.
  std::vector<std::string> kept{planted, ofOther, "race.csv"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(namesIn(documents()), kept);
  EXPECT_TRUE(fs::is_symlink(documents() + planted));
  EXPECT_EQ(readAll(elsewhere() + "victim"), "not to be touched");
}

// Two saves of one name at once: the second never takes the first's new file for a leftover.
TEST_F(SaveFile, ASaveBeingWrittenIsNotRemovedByAnotherOfTheSameName) {
  HANDLE first = DeviceBeginSaveFile(kRace);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(write(first, "first"));
  HANDLE second = DeviceBeginSaveFile(kRace);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  // Neither save has ended and race.csv did not exist before, so the two names are the two files
  // being written.
  EXPECT_EQ(namesIn(documents()).size(), 2u) << "both new files are there";
  ASSERT_TRUE(write(second, "second"));
  EXPECT_TRUE(DeviceEndSaveFile(second, TRUE));
  EXPECT_EQ(readAll(documents() + "race.csv"), "second");
  // The save that ends last has the name, even though it began first.
  EXPECT_TRUE(DeviceEndSaveFile(first, TRUE));
  EXPECT_EQ(readAll(documents() + "race.csv"), "first");
  EXPECT_EQ(namesIn(documents()), std::vector<std::string>{"race.csv"});
}

// Each way a save can fail after it began; the earlier file stays, byte for byte, and nothing of
// the new one is left.
struct Failure {
  const char* name;
  std::function<BOOL(HANDLE, SaveFile&)> end;
};

void PrintTo(const Failure& way, std::ostream* os) {
  *os << way.name;
}

class FailedSave : public SaveFile, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailedSave, LeavesTheEarlierFileAsItWasAndNoNewFile) {
  writeWithPermissions(documents() + "race.csv", "the earlier laps", 0600);
  HANDLE file = DeviceBeginSaveFile(kRace);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  testing::internal::CaptureStderr();
  const BOOL kept = GetParam().end(file, *this);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(kept);
  EXPECT_EQ(readAll(documents() + "race.csv"), "the earlier laps");
  EXPECT_EQ(permissionsOf(documents() + "race.csv"), fs::perms(0600));
  EXPECT_EQ(namesIn(documents()), std::vector<std::string>{"race.csv"});
  // A position of 0 means that the message starts with this text; the reason follows and differs
  // between the rows.
  EXPECT_EQ(told.rfind("kalvora: could not write " + documents() + "race.csv: ", 0), 0u) << told;
}

const Failure kFailures[] = {
    {"TheWritesSayTheyFailed",
     [](HANDLE file, SaveFile&) {
       // The bytes themselves arrive; it is the FALSE alone that makes the save give up the new
       // file.
       WriteFile(file, "new", 3, nullptr, nullptr);
       return DeviceEndSaveFile(file, FALSE);
     }},
    {"AWriteFailsPartWay",
     [](HANDLE file, SaveFile&) {
       rlimit saved{}, small{};
       getrlimit(RLIMIT_FSIZE, &saved);
       small = saved;
       // With the limit at 4 bytes, the first half of the 8 byte write fits and the rest cannot.
       // Only the soft limit is lowered, so the process may raise it again.
       small.rlim_cur = 4;
       setrlimit(RLIMIT_FSIZE, &small);
       sighandler_t previous = signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
       DWORD written = 0;
       const BOOL wrote = WriteFile(file, "new laps", 8, &written, nullptr);
       // Restored before the save ends, because the limit holds for the whole process and the
       // captured error output goes to a file too, which would be cut short at 4 bytes.
       setrlimit(RLIMIT_FSIZE, &saved);
       signal(SIGXFSZ, previous);
       return DeviceEndSaveFile(file, wrote);
     }},
    {"TheHandleWasClosedBeforeTheEnd",
     [](HANDLE file, SaveFile&) {
       WriteFile(file, "new", 3, nullptr, nullptr);
       CloseHandle(file);
       // The caller claims success with TRUE, but a handle already closed must still make the save
       // fail.
       return DeviceEndSaveFile(file, TRUE);
     }},
};

INSTANTIATE_TEST_SUITE_P(Ways, FailedSave, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& way) { return way.param.name; });

// The rename itself fails (a folder took the name meanwhile): the folder is left as it is.
TEST_F(SaveFile, ARenameThatFailsLeavesNoNewFile) {
  HANDLE file = DeviceBeginSaveFile(kRace);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(write(file, "new laps"));
  // Made after the save began, so the beginning finds the name free and the trouble only shows
  // when the finished file is to take it.
  fs::create_directories(documents() + "race.csv");
  writeAll(documents() + "race.csv/inside", "kept");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(DeviceEndSaveFile(file, TRUE));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Is a directory"), std::string::npos);
  EXPECT_EQ(readAll(documents() + "race.csv/inside"), "kept");
  EXPECT_EQ(namesIn(documents()), std::vector<std::string>{"race.csv"});
  // The failed end above already used up the handle, so a second try is refused as an invalid
  // handle, not run again.
  EXPECT_FALSE(DeviceEndSaveFile(file, TRUE)) << "a save ends once";
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

}  // namespace
