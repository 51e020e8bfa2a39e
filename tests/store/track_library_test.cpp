// The track library's entries: stored, read back, deleted, and names that cannot be entries.
#include "store/track_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/store/registry_fixture.h"

namespace {

using store_test::textOf;

// Tests saving, loading, deleting and clearing track records, where each library entry is a
// registry key named after the track. Most tests save through the store and then look at the raw
// key, or plant a raw key and load it, so both directions are checked separately. The name passed
// to the call selects the entry, and the name field inside the record plays no part in it. Several
// calls return true without storing or deleting anything, so the tests also list the entries that
// really exist.
std::u16string entryPath(const std::u16string& name) {
  return std::u16string(kTrackKeyPrefix) + name;
}

class TrackLibrary : public store_test::RegistryTest {
 protected:
  // Every field gets a value that is neither blank nor zero, so a field that is skipped or cleared
  // by mistake shows up in a comparison.
  static TrackInfo sampleTrack() {
    TrackInfo t{};
    lstrcpyW(t.name, u"Oval");
    lstrcpyW(t.lapLengthText, u"402.5");
    t.lapLength = 402.5;
    t.distanceUnit = 1;
    lstrcpyW(t.airTemp, u"21 C");
    lstrcpyW(t.trackTemp, u"30 C");
    lstrcpyW(t.numTurns, u"4");
    lstrcpyW(t.numLaps, u"25");
    lstrcpyW(t.conditions, u"dry, windy");
    return t;
  }
  // Lists the entry names directly under the library key. A library key that does not exist yet
  // gives an empty list, just as an empty library does.
  static std::vector<std::u16string> entries() {
    std::vector<std::u16string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTrackLibraryKeyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
      return names;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      // The call takes the buffer size here and replaces it with the length of the name, without
      // the terminator, so it has to be set again on each pass.
      DWORD size = 256;
      if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, size);
    }
    RegCloseKey(key);
    return names;
  }
  // The name is left out because loadTrack does not fill it in; the caller already knows it.
  static void expectSameFields(const TrackInfo& a, const TrackInfo& b) {
    EXPECT_EQ(textOf(a.lapLengthText), textOf(b.lapLengthText));
    EXPECT_EQ(a.lapLength, b.lapLength);
    EXPECT_EQ(a.distanceUnit, b.distanceUnit);
    EXPECT_EQ(textOf(a.airTemp), textOf(b.airTemp));
    EXPECT_EQ(textOf(a.trackTemp), textOf(b.trackTemp));
    EXPECT_EQ(textOf(a.numTurns), textOf(b.numTurns));
    EXPECT_EQ(textOf(a.numLaps), textOf(b.numLaps));
    EXPECT_EQ(textOf(a.conditions), textOf(b.conditions));
  }
};

TEST_F(TrackLibrary, AnEntryReadsBackAsSaved) {
  TrackInfo saved = sampleTrack();
  EXPECT_TRUE(saveTrack(u"Oval", saved));
  TrackInfo loaded{};
  lstrcpyW(loaded.name, u"not set by load");
  EXPECT_TRUE(loadTrack(u"Oval", loaded));
  expectSameFields(loaded, saved);
  EXPECT_EQ(textOf(loaded.name), u"not set by load");
  // Entry names ignore letter case, as registry keys do.
  TrackInfo again{};
  EXPECT_TRUE(loadTrack(u"OVAL", again));
  EXPECT_EQ(textOf(again.conditions), u"dry, windy");
}

TEST_F(TrackLibrary, AnEntryHoldsSevenTypedValues) {
  EXPECT_TRUE(saveTrack(u"Oval", sampleTrack()));
  const std::u16string path = entryPath(u"Oval");
  struct Text {
    const WCHAR* value;
    std::u16string text;
  };
  for (const Text& t :
       {Text{u"distance", u"402.5"}, Text{u"airTemp", u"21 C"}, Text{u"trackTemp", u"30 C"},
        Text{u"numTurns", u"4"}, Text{u"numLaps", u"25"}, Text{u"conditions", u"dry, windy"}}) {
    DWORD type = 0;
    // Text values include their terminator: "402.5" is six units, so 12 bytes.
    EXPECT_EQ(storedBytes(path.c_str(), t.value, &type).size(), (t.text.size() + 1) * 2)
        << std::string(t.text.begin(), t.text.end());
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(storedText(path.c_str(), t.value), t.text);
  }
  DWORD type = 0;
  EXPECT_EQ(storedBytes(path.c_str(), u"measurement", &type).size(), 4u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  int32_t unit = -1;
  EXPECT_TRUE(storedNumber(path.c_str(), u"measurement", unit));
  EXPECT_EQ(unit, 1);
  bool found = true;
  // The numeric lap length is not stored, since loading works it out again from the distance text.
  storedBytes(path.c_str(), u"lapLength", nullptr, &found);
  EXPECT_FALSE(found);
}

TEST_F(TrackLibrary, SavingOverwritesAnExistingEntry) {
  saveTrack(u"Oval", sampleTrack());
  TrackInfo changed = sampleTrack();
  lstrcpyW(changed.numLaps, u"40");
  // A negative unit has to come back unchanged, so the number is stored with its sign and without
  // a range check.
  changed.distanceUnit = -1;
  EXPECT_TRUE(saveTrack(u"Oval", changed));
  TrackInfo loaded{};
  EXPECT_TRUE(loadTrack(u"Oval", loaded));
  EXPECT_EQ(textOf(loaded.numLaps), u"40");
  EXPECT_EQ(loaded.distanceUnit, -1);
  EXPECT_EQ(entries().size(), 1u);
}

TEST_F(TrackLibrary, AMissingEntryLeavesTheRecordUntouched) {
  saveTrack(u"Oval", sampleTrack());
  TrackInfo record = sampleTrack();
  lstrcpyW(record.numLaps, u"untouched");
  TrackInfo before = record;
  EXPECT_FALSE(loadTrack(u"Ring", record));
  EXPECT_FALSE(loadTrack(u"", record));
  // Compares the whole record, including the units behind each terminator, so even a partial write
  // to a field would be noticed.
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

TEST_F(TrackLibrary, MissingValuesLeaveTheirFields) {
  HKEY key = createKey(entryPath(u"Sparse").c_str());
  putText(key, u"numLaps", u"12");
  putNumber(key, u"measurement", 7);
  RegCloseKey(key);
  TrackInfo record = sampleTrack();
  EXPECT_TRUE(loadTrack(u"Sparse", record));
  EXPECT_EQ(textOf(record.numLaps), u"12");
  EXPECT_EQ(record.distanceUnit, 7);  // kept as stored; the dialog shows no unit for it
  EXPECT_EQ(textOf(record.lapLengthText), u"402.5");
  EXPECT_EQ(record.lapLength, 402.5);
  EXPECT_EQ(textOf(record.airTemp), u"21 C");
  EXPECT_EQ(textOf(record.conditions), u"dry, windy");

  // After clearTrack the same entry shows a blank track but for its values.
  clearTrack(record);
  // Loading fills in only what the entry holds. Anyone showing a different track in the same
  // record has to clear it first, or the values of the previous track remain.
  EXPECT_TRUE(loadTrack(u"Sparse", record));
  EXPECT_EQ(textOf(record.lapLengthText), u"");
  EXPECT_EQ(record.lapLength, 0.0);
  EXPECT_EQ(textOf(record.numLaps), u"12");
}

TEST_F(TrackLibrary, TheLapLengthIsParsedOnEveryLoad) {
  struct Case {
    std::u16string text;
    double number;
  };
  // The number at the start of the text counts and the rest is ignored, so "1.25 miles" gives
  // 1.25. A text without a number gives 0.
  for (const Case& c : {Case{u"400", 400.0}, Case{u"1.25 miles", 1.25}, Case{u"abc", 0.0}, Case{u"", 0.0}}) {
    HKEY key = createKey(entryPath(u"Parsed").c_str());
    putText(key, u"distance", c.text);
    RegCloseKey(key);
    TrackInfo record{};
    // A starting value that no case expects shows that the number is replaced even when the text
    // is empty or has no number in it.
    record.lapLength = 99;
    EXPECT_TRUE(loadTrack(u"Parsed", record));
    EXPECT_EQ(textOf(record.lapLengthText), c.text);
    EXPECT_EQ(record.lapLength, c.number) << std::string(c.text.begin(), c.text.end());
  }
}

TEST_F(TrackLibrary, AStoredValueTooLargeForItsFieldIsNotTaken) {
  HKEY key = createKey(entryPath(u"Big").c_str());
  // One byte more than the 512 that the field holds. The unit below has eight bytes where four
  // fit, and both fields keep their earlier contents.
  putBytes(key, u"conditions", REG_SZ, std::vector<BYTE>(513, 'c'));
  putBytes(key, u"measurement", REG_BINARY, {2, 0, 0, 0, 0, 0, 0, 0});
  putBytes(key, u"numTurns", REG_BINARY, {'9', 0});  // no terminator
  RegCloseKey(key);
  TrackInfo record = sampleTrack();
  EXPECT_TRUE(loadTrack(u"Big", record));
  EXPECT_EQ(textOf(record.conditions), u"dry, windy");
  EXPECT_EQ(record.distanceUnit, 1);
  EXPECT_EQ(textOf(record.numTurns), u"9");
}

TEST_F(TrackLibrary, DeletingRemovesOnlyThatEntry) {
  saveTrack(u"Oval", sampleTrack());
  // The record still carries the name Oval, but the entry is called Ring, after the argument.
  saveTrack(u"Ring", sampleTrack());
  EXPECT_TRUE(deleteTrack(u"oval"));
  EXPECT_EQ(entries(), std::vector<std::u16string>{u"Ring"});
  TrackInfo record{};
  EXPECT_FALSE(loadTrack(u"Oval", record));
  EXPECT_TRUE(deleteTrack(u"Oval"));  // already gone: no error
  // With an empty name the path would be just the prefix, so this case guards the whole library
  // against being deleted.
  EXPECT_TRUE(deleteTrack(u""));      // never the library itself
  EXPECT_EQ(entries(), std::vector<std::u16string>{u"Ring"});
}

TEST_F(TrackLibrary, ANameTooLongForAKeyPathIsRefused) {
  const int prefixLength = lstrlenW(kTrackKeyPrefix);
  // The prefix, the name and one terminator together fill kTrackPathUnits exactly, so this is the
  // longest name that still works.
  const std::u16string longest(kTrackPathUnits - 1 - prefixLength, u'L');
  EXPECT_TRUE(saveTrack(longest.c_str(), sampleTrack()));
  TrackInfo record{};
  EXPECT_TRUE(loadTrack(longest.c_str(), record));
  EXPECT_EQ(textOf(record.numLaps), u"25");

  // One unit more does not fit: nothing is stored, read or deleted, not even the entry that a cut
  // path would name.
  for (size_t extra : {size_t{1}, size_t{2000}}) {
    const std::u16string tooLong = longest + std::u16string(extra, u'L');
    // The result is true although nothing is stored, so it does not prove that the entry exists;
    // only loadTrack reports the refusal.
    EXPECT_TRUE(saveTrack(tooLong.c_str(), sampleTrack()));
    TrackInfo untouched{};
    lstrcpyW(untouched.numLaps, u"x");
    EXPECT_FALSE(loadTrack(tooLong.c_str(), untouched));
    EXPECT_EQ(textOf(untouched.numLaps), u"x");
    EXPECT_TRUE(deleteTrack(tooLong.c_str()));
  }
  // If the path were cut to fit, both long names would end up at this entry, and the delete would
  // have removed it.
  EXPECT_EQ(entries(), std::vector<std::u16string>{longest});
}

TEST_F(TrackLibrary, ANameWithABackslashIsNoEntry) {
  // A backslash separates key levels, so this name would otherwise create North as a key below
  // Oval instead of one entry. The name is refused without an error, as is the empty one.
  EXPECT_TRUE(saveTrack(u"Oval\\North", sampleTrack()));
  EXPECT_TRUE(saveTrack(u"", sampleTrack()));
  EXPECT_TRUE(entries().empty());
  TrackInfo record{};
  EXPECT_FALSE(loadTrack(u"Oval\\North", record));
}

TEST_F(TrackLibrary, ClearingBlanksEveryField) {
  TrackInfo t = sampleTrack();
  // Unlike loadTrack, clearing also blanks the name, and it resets the lap length and the unit to
  // zero.
  clearTrack(t);
  for (const WCHAR* text :
       {t.name, t.lapLengthText, t.airTemp, t.trackTemp, t.numTurns, t.numLaps, t.conditions})
    EXPECT_EQ(textOf(text), u"");
  EXPECT_EQ(t.lapLength, 0.0);
  EXPECT_EQ(t.distanceUnit, 0);
}

}  // namespace
