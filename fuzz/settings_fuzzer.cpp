// The settings loader on registry values of any name, type, size and bytes: loadSettings must take
// exactly what its table allows (a value larger than its field is not taken, every text ends within
// its field, only the racers the stored count shows), touch nothing else, and what saveSettings
// writes of it must load back the same.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/fuzz_registry.h"
#include "stopwatch/racer.h"
#include "store/settings.h"

using namespace fuzzing;

namespace {

const std::u16string kSettingsPath = kSettingsKeyPath;

// The value names of the settings key, a racer number too low and one too high among them.
std::vector<std::u16string> valueNames() {
  std::vector<std::u16string> names = {u"TrackName", u"SpeedUnits", u"TotalTimers", u""};
  for (const char16_t* stem : {u"driver", u"vehicle", u"comments"})
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) names.push_back(stem + std::u16string(1, digit));
  return names;
}

// Where a record goes: mostly the settings key, else a key beside or below it, which the loader
// must not read.
const std::u16string& keyOf(uint8_t choice) {
  static const std::u16string keys[] = {kSettingsPath, kSettingsPath, kSettingsPath + u"\\track",
                                        u"Software\\Drelstan", kSettingsPath + u"x"};
  return keys[choice % std::size(keys)];
}

std::u16string racerValue(const char16_t* stem, int number) {
  return stem + std::u16string(1, char16_t(u'0' + number));
}

void startAsAtProcessStart() {
  std::memset(&appSettings, 0, sizeof appSettings);
  appSettings.timerCount = 1;
  std::memset(racers, 0, sizeof racers);
}

// What a load gave, as texts: the bytes after a text's terminator are whatever the value held.
struct Loaded {
  std::u16string trackName;
  int32_t speedUnit;
  int32_t timerCount;
  std::u16string texts[kMaxRacers][3] = {};
  bool operator==(const Loaded&) const = default;
};

Loaded loadedState() {
  Loaded state{fieldText(appSettings.track.name, kTrackTextUnits), appSettings.speedUnit,
               appSettings.timerCount};
  for (int i = 0; i < kMaxRacers; ++i) {
    state.texts[i][0] = fieldText(racers[i].driver, kTextUnits);
    state.texts[i][1] = fieldText(racers[i].vehicle, kTextUnits);
    state.texts[i][2] = fieldText(racers[i].comments, kTextUnits);
  }
  return state;
}

// Everything of a racer's record but its three texts is as at process start.
bool onlyTextsSet(const RacerRecord& racer) {
  RacerRecord copy;
  std::memcpy(&copy, &racer, sizeof copy);
  std::memset(copy.driver, 0, sizeof copy.driver);
  std::memset(copy.vehicle, 0, sizeof copy.vehicle);
  std::memset(copy.comments, 0, sizeof copy.comments);
  static const RacerRecord zero = [] {
    RacerRecord r;
    std::memset(&r, 0, sizeof r);
    return r;
  }();
  return std::memcmp(&copy, &zero, sizeof copy) == 0;
}

void checkLoaded(bool opened) {
  FUZZ_CHECK(opened == keyExists(kSettingsPath));

  const std::u16string name = fieldText(appSettings.track.name, kTrackTextUnits);
  FUZZ_CHECK(name == expectedText(storedValue(kSettingsPath, u"TrackName"), u"", kTrackTextUnits));
  FUZZ_CHECK(appSettings.speedUnit == expectedNumber(storedValue(kSettingsPath, u"SpeedUnits"), 0));
  FUZZ_CHECK(appSettings.timerCount == expectedNumber(storedValue(kSettingsPath, u"TotalTimers"), 1));
  FUZZ_CHECK(appSettings.soundOn == 0);
  // Of the track only the name is in the settings key.
  TrackInfo rest = appSettings.track;
  std::memset(rest.name, 0, sizeof rest.name);
  static const TrackInfo blank = [] {
    TrackInfo t;
    std::memset(&t, 0, sizeof t);
    return t;
  }();
  FUZZ_CHECK(std::memcmp(&rest, &blank, sizeof rest) == 0);

  // A count below 1 reads racer 1 as a count of 1 does; no count reads past racer 8.
  const int readRacers = !opened                      ? 0
                         : appSettings.timerCount < 1 ? 1
                                                      : std::min(appSettings.timerCount, kMaxRacers);
  for (int n = 1; n <= kMaxRacers; ++n) {
    const RacerRecord& racer = racers[n - 1];
    FUZZ_CHECK(onlyTextsSet(racer));
    const bool read = n <= readRacers;
    auto expected = [&](const char16_t* stem) {
      return read ? expectedText(storedValue(kSettingsPath, racerValue(stem, n).c_str()), u"", kTextUnits)
                  : std::u16string();
    };
    FUZZ_CHECK(fieldText(racer.driver, kTextUnits) == expected(u"driver"));
    FUZZ_CHECK(fieldText(racer.vehicle, kTextUnits) == expected(u"vehicle"));
    FUZZ_CHECK(fieldText(racer.comments, kTextUnits) == expected(u"comments"));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::u16string> names = valueNames();
  FuzzInput in{data, size};
  useFreshRegistry();
  for (int records = 0; records < 64 && !in.empty(); ++records) {
    const std::u16string& path = keyOf(in.byte());
    ValueRecord record = readValueRecord(in, names);
    HKEY key = createKey(path);
    FUZZ_CHECK(key != nullptr);
    putValue(key, record.name, record.type, record.bytes);
    RegCloseKey(key);
  }

  startAsAtProcessStart();
  const bool opened = loadSettings(appSettings, racerTexts());
  checkLoaded(opened);
  if (!opened) return 0;

  // What is saved of the loaded block loads back the same.
  const Loaded first = loadedState();
  FUZZ_CHECK(saveSettings(appSettings, racerTexts()));
  startAsAtProcessStart();
  FUZZ_CHECK(loadSettings(appSettings, racerTexts()));
  FUZZ_CHECK(loadedState() == first);
  return 0;
}
