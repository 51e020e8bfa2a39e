// The track library on a name of any units and registry values of any name, type, size and bytes:
// loadTrack must open only the entry of a name that can be one, take exactly what its table allows
// (a value larger than its field is not taken, every text ends within its field), parse the lap
// length from the text it read and touch nothing else; saveTrack must store what loads back the
// same; saveTrack and deleteTrack of a name that cannot be an entry change no key.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/fuzz_registry.h"
#include "platform/system/text.h"
#include "store/track_library.h"

using namespace fuzzing;

namespace {

const std::u16string kPrefix = kTrackKeyPrefix;
const std::u16string kLibrary = kTrackLibraryKeyPath;

const std::vector<std::u16string> kValueNames = {u"distance", u"measurement", u"airTemp",    u"trackTemp",
                                                 u"numTurns", u"numLaps",     u"conditions", u""};

// The record's text fields with their value names, in the table's order.
using TrackText = WCHAR[kTrackTextUnits];
const struct {
  const WCHAR* valueName;
  TrackText TrackInfo::*field;
} kTexts[] = {{u"distance", &TrackInfo::lapLengthText}, {u"airTemp", &TrackInfo::airTemp},
              {u"trackTemp", &TrackInfo::trackTemp},    {u"numTurns", &TrackInfo::numTurns},
              {u"numLaps", &TrackInfo::numLaps},        {u"conditions", &TrackInfo::conditions}};

// A record whose every field shows whether a load changed it.
TrackInfo markedRecord(char16_t mark) {
  TrackInfo track;
  std::memset(&track, 0x5A, sizeof track);
  const std::u16string text = u"before-" + std::u16string(1, mark);
  text.copy(track.name, text.size());
  track.name[text.size()] = 0;
  for (const auto& t : kTexts) {
    text.copy(track.*t.field, text.size());
    (track.*t.field)[text.size()] = 0;
  }
  track.lapLength = 12345.5;
  track.distanceUnit = 0x5A5A5A5A;
  return track;
}

std::u16string capitals(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  return text;
}

// Where a record goes: mostly the entry of the name, else keys beside, above or below it.
std::u16string keyOf(uint8_t choice, const std::u16string& name) {
  switch (choice % 8) {
    case 3:
      return kLibrary;
    case 4:
      return kPrefix + name + u"\\sub";
    case 5:
      return kPrefix + name + u"x";
    case 6:
      return kPrefix + capitals(name);  // the same entry: names ignore case
    case 7:
      return kSettingsKeyPath;
    default:
      return kPrefix + name;
  }
}

void checkEntryNameRule(const std::u16string& name) {
  const bool plain = !name.empty() && name.find(u'\\') == std::u16string::npos;
  const size_t pathUnits = kPrefix.size() + name.size();
  if (isTrackEntryName(name.c_str())) FUZZ_CHECK(plain && pathUnits < size_t(kTrackPathUnits));
  if (plain && pathUnits < size_t(kTrackPathUnits - 1)) FUZZ_CHECK(isTrackEntryName(name.c_str()));
}

// The fields loadTrack leaves in `after`, given `before` and what the entry stores.
void checkLoaded(const std::u16string& entry, const TrackInfo& before, const TrackInfo& after) {
  FUZZ_CHECK(std::memcmp(after.name, before.name, sizeof after.name) == 0);
  for (const auto& t : kTexts)
    FUZZ_CHECK(fieldText(after.*t.field, kTrackTextUnits) ==
               expectedText(storedValue(entry, t.valueName), fieldText(before.*t.field, kTrackTextUnits),
                            kTrackTextUnits));
  FUZZ_CHECK(after.distanceUnit == expectedNumber(storedValue(entry, u"measurement"), before.distanceUnit));
  const double parsed = wcstod(after.lapLengthText, nullptr);
  FUZZ_CHECK(std::memcmp(&after.lapLength, &parsed, sizeof parsed) == 0);
}

// A loaded record against the one saved: the same texts and unit, the lap length parsed from the text.
bool sameFields(const TrackInfo& loaded, const TrackInfo& saved) {
  for (const auto& t : kTexts)
    if (fieldText(loaded.*t.field, kTrackTextUnits) != fieldText(saved.*t.field, kTrackTextUnits))
      return false;
  const double parsed = wcstod(saved.lapLengthText, nullptr);
  return loaded.distanceUnit == saved.distanceUnit &&
         std::memcmp(&loaded.lapLength, &parsed, sizeof parsed) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  useFreshRegistry();
  std::u16string name = in.units(in.byte());
  name.resize(std::char_traits<char16_t>::length(name.c_str()));
  for (int records = 0; records < 64 && !in.empty(); ++records) {
    const std::u16string path = keyOf(in.byte(), name);
    ValueRecord record = readValueRecord(in, kValueNames);
    if (HKEY key = createKey(path)) {  // a name past the registry's limits makes no key
      putValue(key, record.name, record.type, record.bytes);
      RegCloseKey(key);
    }
  }
  checkEntryNameRule(name);
  const bool entryName = isTrackEntryName(name.c_str());
  const std::u16string entry = kPrefix + name;

  const TrackInfo before = markedRecord(u'1');
  TrackInfo track = before;
  const bool loaded = loadTrack(name.c_str(), track);
  FUZZ_CHECK(loaded == (entryName && keyExists(entry)));
  if (loaded)
    checkLoaded(entry, before, track);
  else
    FUZZ_CHECK(std::memcmp(&track, &before, sizeof track) == 0);

  const std::vector<std::u16string> keys = allKeys();
  FUZZ_CHECK(saveTrack(name.c_str(), track));
  if (!entryName) {
    FUZZ_CHECK(allKeys() == keys);
    FUZZ_CHECK(deleteTrack(name.c_str()));
    FUZZ_CHECK(allKeys() == keys);
    return 0;
  }
  // What was saved loads back the same, into any record.
  TrackInfo again = markedRecord(u'2');
  FUZZ_CHECK(loadTrack(name.c_str(), again));
  FUZZ_CHECK(sameFields(again, track));
  // Deleting takes the entry and its subkeys, and nothing beside it.
  FUZZ_CHECK(deleteTrack(name.c_str()));
  FUZZ_CHECK(!keyExists(entry));
  const std::u16string folded = device::foldCase(entry);
  for (const std::u16string& path : keys) {
    const std::u16string key = device::foldCase(path);
    const bool inEntry = key.compare(0, folded.size(), folded) == 0 &&
                         (key.size() == folded.size() || key[folded.size()] == u'\\');
    if (!inEntry) FUZZ_CHECK(keyExists(path));
  }
  return 0;
}
