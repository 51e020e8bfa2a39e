// The process-wide settings block and its place in the registry: the current track's name, the speed
// unit, the number of racers and the racers' texts. Read once at start-up, written once at exit.
#pragma once

#include <array>
#include <cstdint>

#include "platform/api.h"

constexpr int kTrackTextUnits = 256;  // every text field: 255 characters and the terminator
constexpr int kMaxRacers = 8;
constexpr int kTextUnits = 256;  // a racer's text field: 255 characters and the terminator

struct TrackInfo {
  WCHAR name[kTrackTextUnits];  // also the name of its library entry
  double lapLength;             // wcstod of lapLengthText, 0 when it holds no number
  WCHAR lapLengthText[kTrackTextUnits];
  int32_t distanceUnit;  // 0 meters, 1 yards, 2 kilometers, 3 miles; -1 when none was selected
  WCHAR airTemp[kTrackTextUnits];
  WCHAR trackTemp[kTrackTextUnits];
  WCHAR numTurns[kTrackTextUnits];
  WCHAR numLaps[kTrackTextUnits];
  WCHAR conditions[kTrackTextUnits];
};

struct AppSettings {
  TrackInfo track;     // the current track
  int32_t speedUnit;   // selected in the racer pages' speed-unit combo
  int32_t soundOn;     // 1 while the click sound is on; never stored
  int32_t timerCount;  // number of racers shown
};

extern AppSettings appSettings;
// The number of racers shown: the setting, bounded by the records there are.
int shownRacerCount();

// The settings key under HKEY_LOCAL_MACHINE.
inline constexpr WCHAR kSettingsKeyPath[] = u"Software\\Drelstan\\kalvora";

// Where the racers' texts are read into and written from: the driver, vehicle and comments fields
// (kTextUnits units each) of racers 1 to kMaxRacers, which the race keeps.
struct RacerTextFields {
  WCHAR* driver;
  WCHAR* vehicle;
  WCHAR* comments;
};
using RacerTexts = std::array<RacerTextFields, kMaxRacers>;

// Reads the settings key into settings and the racers' texts. Expects the block zeroed with timerCount
// 1 and empty racer texts. False when the key does not exist (nothing is read). A stored count
// below 1 reads racer 1's texts, as a count of 1 would.
bool loadSettings(AppSettings& settings, const RacerTexts& texts);
// Writes the block and the texts of racers 1 to timerCount as one update: all of it or nothing.
// False when it was not kept.
bool saveSettings(const AppSettings& settings, const RacerTexts& texts);

// Copies a value's raw bytes, whatever its type, into destination, at most byteLimit bytes. A value
// larger than that is not taken: the destination keeps its contents. Returns the registry status;
// bytesRead, when given, gets the number of bytes copied.
LONG readRegistryValue(HKEY key, LPCWSTR name, void* destination, DWORD byteLimit,
                       DWORD* bytesRead = nullptr);
// The same for a text field of `units` units, which is left terminated within the field.
LONG readRegistryText(HKEY key, LPCWSTR name, WCHAR* destination, int units);
// Writes a text field of `units` units as REG_SZ with its terminator: (length + 1) x 2 bytes, the length
// bounded by the field.
LONG writeRegistryText(HKEY key, LPCWSTR name, const WCHAR* text, int units);
