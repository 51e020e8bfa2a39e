// The settings block: read from the settings key at start-up, written back at exit.
#include "store/settings.h"

#include <algorithm>
#include <cstring>

AppSettings appSettings;

int shownRacerCount() {
  return std::clamp(appSettings.timerCount, 0, kMaxRacers);
}

namespace {

// "driver"n and the like, n from 1 to 8.
void racerValueName(WCHAR (&buffer)[24], const WCHAR* stem, int number) {
  int length = 0;
  while (stem[length] && length < 20) {
    buffer[length] = stem[length];
    ++length;
  }
  buffer[length] = static_cast<WCHAR>(u'0' + number % 10);
  buffer[length + 1] = 0;
}

int boundedLength(const WCHAR* text, int units) {
  int length = 0;
  while (length < units - 1 && text[length]) ++length;
  return length;
}

}  // namespace

LONG readRegistryValue(HKEY key, LPCWSTR name, void* destination, DWORD byteLimit, DWORD* bytesRead) {
  // No type is asked for: the bytes are taken as stored. The device copies all or nothing, so a
  // value larger than the field leaves the field as it was.
  DWORD size = byteLimit;
  LONG status = RegQueryValueExW(key, name, nullptr, nullptr, static_cast<BYTE*>(destination), &size);
  if (bytesRead) *bytesRead = status == ERROR_SUCCESS ? size : 0;
  return status;
}

LONG readRegistryText(HKEY key, LPCWSTR name, WCHAR* destination, int units) {
  if (units < 1) return ERROR_INVALID_PARAMETER;
  DWORD bytes = 0;
  LONG status = readRegistryValue(key, name, destination, static_cast<DWORD>(units) * 2, &bytes);
  if (status != ERROR_SUCCESS) return status;
  // A stored value need not be a terminated text of whole units: end the text right after the bytes
  // read (an odd last byte keeps only its own half of the unit), and always within the field.
  DWORD end = (bytes + 1) / 2;
  if (bytes % 2) reinterpret_cast<BYTE*>(destination)[bytes] = 0;
  if (end < static_cast<DWORD>(units)) destination[end] = 0;
  destination[units - 1] = 0;
  return status;
}

LONG writeRegistryText(HKEY key, LPCWSTR name, const WCHAR* text, int units) {
  // A field that lost its terminator is written cut to the field, with a terminator of its own.
  WCHAR copy[kTrackTextUnits];
  if (units < 1 || units > kTrackTextUnits) return ERROR_INVALID_PARAMETER;
  int length = boundedLength(text, units);
  std::memcpy(copy, text, static_cast<size_t>(length) * sizeof(WCHAR));
  copy[length] = 0;
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(copy),
                        static_cast<DWORD>(length + 1) * sizeof(WCHAR));
}

bool loadSettings(AppSettings& settings, const RacerTexts& texts) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return false;
  readRegistryText(key, u"TrackName", settings.track.name, kTrackTextUnits);
  readRegistryValue(key, u"SpeedUnits", &settings.speedUnit, sizeof settings.speedUnit);
  readRegistryValue(key, u"TotalTimers", &settings.timerCount, sizeof settings.timerCount);
  // Only the racers the stored count shows; the texts of racers added later start empty. A count
  // below 1 is read as 1, as the timer-count dialog will make it, so racer 1's texts survive.
  for (int n = 1; n <= std::max(settings.timerCount, 1) && n <= kMaxRacers; ++n) {
    const RacerTextFields& racer = texts[n - 1];
    WCHAR name[24];
    racerValueName(name, u"driver", n);
    readRegistryText(key, name, racer.driver, kTextUnits);
    racerValueName(name, u"vehicle", n);
    readRegistryText(key, name, racer.vehicle, kTextUnits);
    racerValueName(name, u"comments", n);
    readRegistryText(key, name, racer.comments, kTextUnits);
  }
  RegCloseKey(key);
  return true;
}

namespace {

// Every value of the block; false as soon as one is not written.
bool writeSettingsValues(HKEY key, const AppSettings& settings, const RacerTexts& texts) {
  if (writeRegistryText(key, u"TrackName", settings.track.name, kTrackTextUnits) != ERROR_SUCCESS ||
      RegSetValueExW(key, u"SpeedUnits", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&settings.speedUnit),
                     sizeof settings.speedUnit) != ERROR_SUCCESS ||
      RegSetValueExW(key, u"TotalTimers", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&settings.timerCount),
                     sizeof settings.timerCount) != ERROR_SUCCESS)
    return false;
  // Values of racers above the count are left as an earlier run wrote them.
  for (int n = 1; n <= settings.timerCount && n <= kMaxRacers; ++n) {
    const RacerTextFields& racer = texts[n - 1];
    WCHAR name[24];
    racerValueName(name, u"driver", n);
    if (writeRegistryText(key, name, racer.driver, kTextUnits) != ERROR_SUCCESS) return false;
    racerValueName(name, u"vehicle", n);
    if (writeRegistryText(key, name, racer.vehicle, kTextUnits) != ERROR_SUCCESS) return false;
    racerValueName(name, u"comments", n);
    if (writeRegistryText(key, name, racer.comments, kTextUnits) != ERROR_SUCCESS) return false;
  }
  return true;
}

}  // namespace

bool saveSettings(const AppSettings& settings, const RacerTexts& texts) {
  // One update: a kill or a second copy in the middle never leaves half of the block written.
  if (DeviceBeginRegistryUpdate() != ERROR_SUCCESS) return false;
  HKEY key = nullptr;
  DWORD disposition = 0;
  bool written = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, &disposition) == ERROR_SUCCESS &&
                 writeSettingsValues(key, settings, texts);
  if (key) RegCloseKey(key);
  return DeviceEndRegistryUpdate(written ? TRUE : FALSE) == ERROR_SUCCESS && written;
}
