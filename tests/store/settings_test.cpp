// The settings block in the settings key: first run, the racers read and written, and values that do
// not fit their fields.
#include "store/settings.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/system/registry_testing.h"
#include "stopwatch/racer.h"
#include "tests/store/registry_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/registry_notices.h"

namespace {

using store_test::textOf;
using testing_device::takeRegistryNotices;

// Builds a value name such as driver3. It appends a single digit, so n must stay within 0 to 9;
// the racers here go from 1 to 8.
std::u16string numbered(const char16_t* stem, int n) {
  return stem + std::u16string(1, char16_t(u'0' + n));
}

// The tests put values into the settings key, or let saveSettings do it, then check what
// loadSettings leaves in the block and in the global racer records, which both calls reach through
// racerTexts().
class Settings : public store_test::RegistryTest {
 protected:
  // The block as start-up hands it to loadSettings.
  static AppSettings freshBlock() {
    // Everything starts at zero except the count of one racer, so a field that loading does not
    // touch can be told by its default.
    AppSettings s{};
    s.timerCount = 1;
    return s;
  }
  // Stored texts for all eight racers: "driver n", "vehicle n", "comments n".
  void storeAllRacers(HKEY key) {
    for (int n = 1; n <= kMaxRacers; ++n) {
      putText(key, numbered(u"driver", n).c_str(), u"driver " + std::u16string(1, char16_t(u'0' + n)));
      putText(key, numbered(u"vehicle", n).c_str(), u"vehicle " + std::u16string(1, char16_t(u'0' + n)));
      putText(key, numbered(u"comments", n).c_str(), u"comments " + std::u16string(1, char16_t(u'0' + n)));
    }
  }
};

TEST_F(Settings, FirstRunKeepsTheDefaults) {
  AppSettings s = freshBlock();
  // With no settings key, loading returns false and changes nothing.
  EXPECT_FALSE(loadSettings(s, racerTexts()));
  EXPECT_EQ(s.timerCount, 1);
  EXPECT_EQ(s.speedUnit, 0);
  EXPECT_EQ(s.soundOn, 0);
  EXPECT_EQ(textOf(s.track.name), u"");
  EXPECT_EQ(textOf(racers[0].driver), u"");
  // Loading must not create the key either, or the next start would no longer look like a first
  // run.
  EXPECT_FALSE(keyExists(kSettingsKeyPath));
}

TEST_F(Settings, ReadsTrackNameSpeedUnitAndCount) {
  HKEY key = createKey(kSettingsKeyPath);
  putText(key, u"TrackName", u"Oval");
  putNumber(key, u"SpeedUnits", 4);
  putNumber(key, u"TotalTimers", 2);
  RegCloseKey(key);
  AppSettings s = freshBlock();
  EXPECT_TRUE(loadSettings(s, racerTexts()));
  EXPECT_EQ(textOf(s.track.name), u"Oval");
  EXPECT_EQ(s.speedUnit, 4);
  EXPECT_EQ(s.timerCount, 2);
  EXPECT_EQ(s.soundOn, 0);
}

// A key that holds some of the values still counts as loaded: the result is true, and the gaps
// keep what the block had before. TotalTimers is missing here, so the count stays 1 and racer 1's
// texts are read.
TEST_F(Settings, AMissingValueKeepsItsDefault) {
  HKEY key = createKey(kSettingsKeyPath);
  putNumber(key, u"SpeedUnits", 3);
  putText(key, u"driver1", u"Ana");
  RegCloseKey(key);
  AppSettings s = freshBlock();
  EXPECT_TRUE(loadSettings(s, racerTexts()));
  EXPECT_EQ(s.speedUnit, 3);
  EXPECT_EQ(s.timerCount, 1);
  EXPECT_EQ(textOf(s.track.name), u"");
  EXPECT_EQ(textOf(racers[0].driver), u"Ana");
  EXPECT_EQ(textOf(racers[0].vehicle), u"");
}

// A stored racer count and how many racers' texts loading must read for it.
struct CountCase {
  int32_t stored;
  int racersRead;
};

// Settings already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SettingsCount : public Settings, public ::testing::WithParamInterface<CountCase> {};

// The count itself is kept as stored, even out of range, while the number of racers read is held
// between 1 and 8. A stored 12 gives timerCount 12 and eight racers' texts; a stored -2 gives
// timerCount -2 and racer 1's texts.
TEST_P(SettingsCount, ReadsTheTextsOfTheStoredRacersOnly) {
  HKEY key = createKey(kSettingsKeyPath);
  putNumber(key, u"TotalTimers", GetParam().stored);
  storeAllRacers(key);
  RegCloseKey(key);
  AppSettings s = freshBlock();
  ASSERT_TRUE(loadSettings(s, racerTexts()));
  EXPECT_EQ(s.timerCount, GetParam().stored);
  // The loop runs over all the records, so a text read for a racer past the limit fails the test
  // as well as one left out.
  for (int i = 0; i < kMaxRacers; ++i) {
    std::u16string digit(1, char16_t(u'1' + i));
    bool read = i < GetParam().racersRead;
    EXPECT_EQ(textOf(racers[i].driver), read ? u"driver " + digit : u"") << i;
    EXPECT_EQ(textOf(racers[i].vehicle), read ? u"vehicle " + digit : u"") << i;
    EXPECT_EQ(textOf(racers[i].comments), read ? u"comments " + digit : u"") << i;
  }
}

// Covers counts below one, both ends of the valid range, one inside it and one past the last
// racer.
INSTANTIATE_TEST_SUITE_P(Counts, SettingsCount,
                         ::testing::Values(CountCase{0, 1}, CountCase{-2, 1}, CountCase{1, 1},
                                           CountCase{3, 3}, CountCase{8, 8}, CountCase{12, 8}));

TEST_F(Settings, ALongestDriverIsWrittenAs512BytesAndReadBackWhole) {
  // 255 units and the terminator fill the 256-unit field exactly: 256 * 2 = 512 bytes.
  std::u16string name(255, u'w');
  name[0] = u'\u00c9';  // a unit above the low byte survives too
  lstrcpyW(racers[0].driver, name.c_str());
  AppSettings s = freshBlock();
  EXPECT_TRUE(saveSettings(s, racerTexts()));
  DWORD type = 0;
  std::vector<BYTE> bytes = storedBytes(kSettingsKeyPath, u"driver1", &type);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(bytes.size(), 512u);

  // The record is blanked so that the name can only come back from the registry.
  racers[0] = RacerRecord{};
  AppSettings again = freshBlock();
  EXPECT_TRUE(loadSettings(again, racerTexts()));
  EXPECT_EQ(textOf(racers[0].driver), name);
}

// A value too large for its field is skipped whole, not cut: 513 and 514 bytes against a 512-byte
// text field, and 5 bytes against a 4-byte number.
TEST_F(Settings, AValueLargerThanItsFieldIsNotTaken) {
  HKEY key = createKey(kSettingsKeyPath);
  putBytes(key, u"driver1", REG_SZ, std::vector<BYTE>(513, 'a'));
  putBytes(key, u"TrackName", REG_SZ, std::vector<BYTE>(514, 'b'));
  putBytes(key, u"SpeedUnits", REG_BINARY, {5, 0, 0, 0, 0});
  // A value that fits, stored beside the oversized ones, shows that skipping those does not end
  // the load.
  putText(key, u"vehicle1", u"van");
  RegCloseKey(key);
  // The fields are given contents first, so that keeping the old value can be told from clearing
  // it.
  lstrcpyW(racers[0].driver, u"kept");
  AppSettings s = freshBlock();
  lstrcpyW(s.track.name, u"Old track");
  s.speedUnit = 2;
  EXPECT_TRUE(loadSettings(s, racerTexts()));
  EXPECT_EQ(textOf(racers[0].driver), u"kept");
  EXPECT_EQ(textOf(s.track.name), u"Old track");
  EXPECT_EQ(s.speedUnit, 2);
  EXPECT_EQ(textOf(racers[0].vehicle), u"van");
}

// The stored type is not checked, just the bytes: 2, 0, 0, 0 as REG_BINARY loads as the number 2,
// low byte first, and the binary track name loads as text.
TEST_F(Settings, ValuesAreTakenAsStoredWhateverTheirType) {
  HKEY key = createKey(kSettingsKeyPath);
  putBytes(key, u"TotalTimers", REG_BINARY, {2, 0, 0, 0});
  putBytes(key, u"TrackName", REG_BINARY, {'R', 0, 'i', 0, 'n', 0, 'g', 0, 0, 0});
  RegCloseKey(key);
  AppSettings s = freshBlock();
  EXPECT_TRUE(loadSettings(s, racerTexts()));
  EXPECT_EQ(s.timerCount, 2);
  EXPECT_EQ(textOf(s.track.name), u"Ring");
}

// Raw bytes stored for one text and what the field must read as after loading.
struct TextBytesCase {
  const char* what;
  std::vector<BYTE> stored;
  std::u16string expected;
};

// Prints the label and the size in place of a dump of the bytes.
void PrintTo(const TextBytesCase& c, std::ostream* os) {
  *os << c.what << ", " << c.stored.size() << " bytes";
}

class SettingsTextBytes : public Settings, public ::testing::WithParamInterface<TextBytesCase> {};

TEST_P(SettingsTextBytes, ATextReadIsAlwaysTerminatedInItsField) {
  HKEY key = createKey(kSettingsKeyPath);
  // REG_BINARY keeps the bytes as they are, with no terminator implied by the type.
  putBytes(key, u"driver1", REG_BINARY, GetParam().stored);
  RegCloseKey(key);
  // Stale units after the stored bytes must not show through.
  for (int i = 0; i < kTextUnits; ++i) racers[0].driver[i] = u'z';
  AppSettings s = freshBlock();
  // The field is full of 'z' with no zero unit in it, so the terminator found below must have been
  // put there by loadSettings.
  ASSERT_TRUE(loadSettings(s, racerTexts()));
  EXPECT_EQ(textOf(racers[0].driver), GetParam().expected);
}

// Low byte first, as the registry stores units. No terminator is added, which is what the cases
// using it need.
std::vector<BYTE> unitsOf(const std::u16string& text) {
  std::vector<BYTE> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xff));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  return bytes;
}

// In the odd count, the missing high byte of 'B' reads as zero. A full field of 256 units loses
// its last one to the terminator, leaving 255. In 511 bytes there are 255 whole units of 0x7979
// (510 bytes), and the terminator replaces the half unit left over.
INSTANTIATE_TEST_SUITE_P(StoredBytes, SettingsTextBytes,
                         ::testing::Values(TextBytesCase{"no terminator", unitsOf(u"abc"), u"abc"},
                                           TextBytesCase{"odd count", {'A', 0, 'B'}, u"AB"},
                                           TextBytesCase{"empty value", {}, u""},
                                           TextBytesCase{"whole field, no terminator",
                                                         unitsOf(std::u16string(256, u'x')),
                                                         std::u16string(255, u'x')},
                                           TextBytesCase{"511 bytes", std::vector<BYTE>(511, 'y'),
                                                         std::u16string(255, u'\x7979')}),
                         [](const ::testing::TestParamInfo<TextBytesCase>& test) {
                           // googletest takes letters, digits and underscores in a test name, so
                           // other characters become underscores: "odd count" turns into
                           // odd_count. The labels must stay distinct after this change.
                           std::string name = test.param.what;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST_F(Settings, SavesTheBlockWithTheTypesAndSizesOfItsValues) {
  AppSettings s = freshBlock();
  lstrcpyW(s.track.name, u"Oval");
  s.speedUnit = 5;
  s.timerCount = 1;
  lstrcpyW(racers[0].driver, u"Ana");
  EXPECT_TRUE(saveSettings(s, racerTexts()));
  DWORD type = 0;
  // Four units and the terminator, two bytes each. An empty text is still written, as its
  // terminator alone, so clearing a text replaces the old one in the registry.
  EXPECT_EQ(storedBytes(kSettingsKeyPath, u"TrackName", &type).size(), 10u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(storedText(kSettingsKeyPath, u"TrackName"), u"Oval");
  EXPECT_EQ(storedBytes(kSettingsKeyPath, u"SpeedUnits", &type).size(), 4u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  int32_t number = -1;
  EXPECT_TRUE(storedNumber(kSettingsKeyPath, u"SpeedUnits", number));
  EXPECT_EQ(number, 5);
  EXPECT_TRUE(storedNumber(kSettingsKeyPath, u"TotalTimers", number));
  EXPECT_EQ(number, 1);
  EXPECT_EQ(storedBytes(kSettingsKeyPath, u"vehicle1", &type).size(), 2u);  // just the terminator
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  bool found = true;
  // The count is 1, so no value is made for racer 2.
  storedBytes(kSettingsKeyPath, u"driver2", nullptr, &found);
  EXPECT_FALSE(found);
}

// Saving writes the texts of the racers within the count and neither writes nor deletes those past
// it. With four racers stored and the count lowered to 2, racers 3 and 4 keep their stored texts
// for a later run with more racers.
TEST_F(Settings, ExitWithFewerRacersLeavesTheOthersValuesAlone) {
  HKEY key = createKey(kSettingsKeyPath);
  putNumber(key, u"TotalTimers", 4);
  storeAllRacers(key);
  RegCloseKey(key);
  AppSettings s = freshBlock();
  ASSERT_TRUE(loadSettings(s, racerTexts()));
  s.timerCount = 2;
  lstrcpyW(racers[0].driver, u"new 1");
  lstrcpyW(racers[1].driver, u"new 2");
  // Racer 3's record is changed in memory to show that the save passes it by: driver3 still reads
  // "driver 3" below.
  lstrcpyW(racers[2].driver, u"never written");
  // An emptied text within the count must replace the stored "comments 2".
  racers[1].comments[0] = 0;
  EXPECT_TRUE(saveSettings(s, racerTexts()));
  int32_t count = 0;
  EXPECT_TRUE(storedNumber(kSettingsKeyPath, u"TotalTimers", count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(storedText(kSettingsKeyPath, u"driver1"), u"new 1");
  EXPECT_EQ(storedText(kSettingsKeyPath, u"driver2"), u"new 2");
  EXPECT_EQ(storedText(kSettingsKeyPath, u"comments2"), u"");
  EXPECT_EQ(storedText(kSettingsKeyPath, u"vehicle1"), u"vehicle 1");
  EXPECT_EQ(storedText(kSettingsKeyPath, u"driver3"), u"driver 3");
  EXPECT_EQ(storedText(kSettingsKeyPath, u"vehicle3"), u"vehicle 3");
  EXPECT_EQ(storedText(kSettingsKeyPath, u"driver4"), u"driver 4");
  EXPECT_EQ(storedText(kSettingsKeyPath, u"comments4"), u"comments 4");
}

// The sound is on when the block is saved, yet a fresh block loaded from that key has it off,
// while the count beside it comes back.
TEST_F(Settings, TheSoundIsNeverStored) {
  AppSettings s = freshBlock();
  s.soundOn = 1;
  s.timerCount = 1;
  EXPECT_TRUE(saveSettings(s, racerTexts()));
  AppSettings restarted = freshBlock();
  EXPECT_TRUE(loadSettings(restarted, racerTexts()));
  EXPECT_EQ(restarted.soundOn, 0);
  EXPECT_EQ(restarted.timerCount, 1);
  // Nothing of the saved key mentions the sound.
  bool found = true;
  storedBytes(kSettingsKeyPath, u"soundOn", nullptr, &found);
  EXPECT_FALSE(found);
  storedBytes(kSettingsKeyPath, u"Sound", nullptr, &found);
  EXPECT_FALSE(found);
}

TEST_F(Settings, ATextThatLostItsTerminatorIsSavedCutToItsField) {
  AppSettings s = freshBlock();
  // Fills the last unit too, so the text has no end inside its field. Saving must stop at the
  // field's edge: 255 units are kept and the 256th becomes the terminator, 512 bytes in all.
  for (WCHAR& c : s.track.name) c = u'n';
  EXPECT_TRUE(saveSettings(s, racerTexts()));
  EXPECT_EQ(storedBytes(kSettingsKeyPath, u"TrackName").size(), 512u);
  EXPECT_EQ(storedText(kSettingsKeyPath, u"TrackName"), std::u16string(255, u'n'));
}

// Loading reads racer 1 even for a count of 0 or -1. If it did not, the save with a count of 1
// would write the blank record over "Ann" and "wet".
TEST_F(Settings, ACountBelowOneKeepsRacerOnesTextsThroughARun) {
  for (int32_t stored : {0, -1}) {
    SCOPED_TRACE(stored);
    HKEY key = createKey(kSettingsKeyPath);
    putNumber(key, u"TotalTimers", stored);
    putText(key, u"driver1", u"Ann");
    putText(key, u"comments1", u"wet");
    RegCloseKey(key);
    // Clears what the previous pass loaded, which would otherwise hide a load that read nothing.
    for (RacerRecord& r : racers) r = RacerRecord{};
    AppSettings s = freshBlock();
    ASSERT_TRUE(loadSettings(s, racerTexts()));
    s.timerCount = 1;  // as the timer-count dialog leaves it
    ASSERT_TRUE(saveSettings(s, racerTexts()));
    EXPECT_EQ(storedText(kSettingsKeyPath, u"driver1"), u"Ann");
    EXPECT_EQ(storedText(kSettingsKeyPath, u"comments1"), u"wet");
  }
}

TEST_F(Settings, ASaveThatCannotBeKeptWritesNothingAndSaysSo) {
  HKEY key = createKey(kSettingsKeyPath);
  putText(key, u"TrackName", u"Old");
  putText(key, u"driver1", u"old driver");
  RegCloseKey(key);
  // The registry lets go of the file before SQLite opens it directly; the later save opens it
  // again and meets the triggers.
  device::closeRegistry();
  // The file refuses one value in the middle of the block.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder + "/registry.db").c_str(), &db), SQLITE_OK);
  // vehicle1 is not stored yet, so its write may arrive as an insert; the update trigger covers a
  // store that updates first. ABORT undoes the refused statement but leaves earlier ones in the
  // transaction, so the old values survive below only if the save rolls the whole block back.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER refuse BEFORE UPDATE ON vals WHEN NEW.name = 'vehicle1' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END; "
                         "CREATE TRIGGER refuseNew BEFORE INSERT ON vals WHEN NEW.name = 'vehicle1' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  AppSettings s = freshBlock();
  lstrcpyW(s.track.name, u"New");
  lstrcpyW(racers[0].driver, u"new driver");
  EXPECT_FALSE(saveSettings(s, racerTexts()));
  // The track name and driver 1 come before the refused value in the block, so these are the ones
  // a partial save would have changed.
  EXPECT_EQ(storedText(kSettingsKeyPath, u"TrackName"), u"Old");
  EXPECT_EQ(storedText(kSettingsKeyPath, u"driver1"), u"old driver");
}

TEST_F(Settings, ASaveIntoAWriteProtectedRegistryIsNotKept) {
  device::closeRegistry();
  // Makes the database file exist first, so that there is something to open read-only. The key is
  // a different one from the settings key, whose absence is checked after the save.
  HKEY key = createKey(u"Software");
  RegCloseKey(key);
  ASSERT_TRUE(device::openRegistry(folder + "/registry.db", device::RegistryAccess::ReadOnly));
  AppSettings s = freshBlock();
  EXPECT_FALSE(saveSettings(s, racerTexts()));
  EXPECT_FALSE(keyExists(kSettingsKeyPath));
  // Takes the notices left by this test, so that they do not turn up in a later one.
  takeRegistryNotices();
}

// Fills the file system holding path with a file there until nothing more fits, then frees
// `room` bytes of it again.
void fillDisk(const std::string& path, size_t room) {
  FILE* filler = std::fopen(path.c_str(), "wb");
  ASSERT_NE(filler, nullptr);
  std::vector<char> block(4096, 'f');
  // Counts whole blocks. A last block written in part is not counted, so the cut below frees that
  // part as well as the room asked for.
  size_t written = 0;
  while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) written += block.size();
  // Closing first flushes what stdio still holds; a later flush could grow the file again after
  // the cut.
  std::fclose(filler);
  // When the room asked for exceeds what was written, the file is cut to nothing instead of to a
  // negative length.
  ASSERT_EQ(truncate(path.c_str(), off_t(written > room ? written - room : 0)), 0);
}

// The registry's folder on a small file system of its own that fills up while the program runs:
// the save at exit keeps all of the new block or none of it, says why, and the file stays sound.
// Mounting needs root; the child's private mount table means nothing outlives the test.
TEST_F(Settings, ASaveOnAFullDiskKeepsTheOldValuesAndSaysTheDiskIsFull) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system for a full disk needs root";
  struct Case {
    const char* what;
    size_t room;  // bytes left free after filling
  };
  // The new texts alone need 8 racers * 3 texts * 512 bytes = 12288 bytes, which is the whole 12
  // KiB of the second case before the track name or the database's own pages are counted. The
  // block therefore cannot fit in either case.
  const Case cases[] = {{"nothing left", 0}, {"room for part of the block", 12 * 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_device::ChildOutcome outcome = testing_device::runInChild([&] {
      // The order matters: the child first gets its own mount table, then makes it private so that
      // mounts do not spread back to the parent, and then covers the test's folder with the small
      // file system.
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no small file system could be mounted: " << std::strerror(errno);
      // The old block is saved after mounting, so that the database lies on the file system that
      // is about to fill.
      AppSettings old = freshBlock();
      lstrcpyW(old.track.name, u"Old");
      lstrcpyW(racers[0].driver, u"old driver");
      ASSERT_TRUE(saveSettings(old, racerTexts()));
      AppSettings s = freshBlock();
      ASSERT_TRUE(loadSettings(s, racerTexts()));  // start-up: the registry is open when the disk fills
      fillDisk(folder + "/filler", c.room);
      // Drops earlier notices, so that those read after the save belong to it.
      takeRegistryNotices();

      lstrcpyW(s.track.name, u"New");
      // The largest block there is: eight racers, with 255 units and a terminator in each text.
      s.timerCount = kMaxRacers;
      for (RacerRecord& r : racers)
        for (WCHAR* text : {r.driver, r.vehicle, r.comments}) {
          for (int i = 0; i < kTextUnits - 1; ++i) text[i] = u'n';
          text[kTextUnits - 1] = 0;
        }
      // The message must reach both places, standard error and the notices, so each is checked on
      // its own.
      testing::internal::CaptureStderr();
      EXPECT_FALSE(saveSettings(s, racerTexts()));
      std::string printed = testing::internal::GetCapturedStderr();
      std::string notices = takeRegistryNotices();
      EXPECT_NE(notices.find("the disk is full"), std::string::npos) << notices;
      EXPECT_NE(printed.find("the disk is full"), std::string::npos) << printed;

      // Nothing of the new block, in this run or the next, and nothing set aside as damaged.
      for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "after reopening" : "in the same run");
        if (reopened) {
          device::closeRegistry();
          std::remove((folder + "/filler").c_str());
        }
        EXPECT_EQ(storedText(kSettingsKeyPath, u"TrackName"), u"Old");
        EXPECT_EQ(storedText(kSettingsKeyPath, u"driver1"), u"old driver");
        int32_t count = 0;
        EXPECT_TRUE(storedNumber(kSettingsKeyPath, u"TotalTimers", count));
        // The old block had one racer and the new one eight, so a count of 8 or a driver2 value
        // would be a piece of the new block.
        EXPECT_EQ(count, 1);
        bool found = true;
        storedBytes(kSettingsKeyPath, u"driver2", nullptr, &found);
        EXPECT_FALSE(found);
      }
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
      device::closeRegistry();
    });
    // A skip inside the child does not skip the parent's test, so it is passed on here. It also
    // leaves the loop, and the second case is not tried.
    if (outcome == testing_device::ChildOutcome::Skipped) GTEST_SKIP() << "see the child's reason above";
    EXPECT_EQ(outcome, testing_device::ChildOutcome::Passed);
  }
}

}  // namespace
