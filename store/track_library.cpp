// The track library: each named track is a key under the settings key's subkey "track".
#include "store/track_library.h"

#include <cstring>

namespace {

constexpr int kPrefixLength = sizeof kTrackKeyPrefix / sizeof(WCHAR) - 1;

// Builds the entry's key path in a buffer of kTrackPathUnits units; false for a name that cannot be
// an entry, so the path is never cut, never runs past the buffer and never addresses another key.
bool buildTrackPath(LPCWSTR name, WCHAR (&path)[kTrackPathUnits]) {
  if (!isTrackEntryName(name)) return false;
  const int length = lstrlenW(name);
  std::memcpy(path, kTrackKeyPrefix, kPrefixLength * sizeof(WCHAR));
  std::memcpy(path + kPrefixLength, name, static_cast<size_t>(length) * sizeof(WCHAR));
  path[kPrefixLength + length] = 0;
  return true;
}

}  // namespace

// An empty name is refused too: its path would be the library key itself, and deleting it would take
// every track with it. The name is looked at only as far as a path could hold it.
bool isTrackEntryName(LPCWSTR name) {
  if (!name || !name[0]) return false;
  for (int length = 0; name[length]; ++length)
    if (name[length] == u'\\' || kPrefixLength + length >= kTrackPathUnits - 1) return false;
  return true;
}

bool loadTrack(LPCWSTR name, TrackInfo& track) {
  WCHAR path[kTrackPathUnits];
  if (!buildTrackPath(name, path)) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // A missing value leaves its field as it was.
  readRegistryText(key, u"distance", track.lapLengthText, kTrackTextUnits);
  readRegistryValue(key, u"measurement", &track.distanceUnit, sizeof track.distanceUnit);
  readRegistryText(key, u"airTemp", track.airTemp, kTrackTextUnits);
  readRegistryText(key, u"trackTemp", track.trackTemp, kTrackTextUnits);
  readRegistryText(key, u"numTurns", track.numTurns, kTrackTextUnits);
  readRegistryText(key, u"numLaps", track.numLaps, kTrackTextUnits);
  readRegistryText(key, u"conditions", track.conditions, kTrackTextUnits);
  // The number is never stored: it is parsed again from the text on every load.
  track.lapLength = wcstod(track.lapLengthText, nullptr);
  RegCloseKey(key);
  return true;
}

bool saveTrack(LPCWSTR name, const TrackInfo& track) {
  WCHAR path[kTrackPathUnits];
  if (!buildTrackPath(name, path)) return true;
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, &disposition) != ERROR_SUCCESS)
    return true;
  writeRegistryText(key, u"distance", track.lapLengthText, kTrackTextUnits);
  writeRegistryText(key, u"airTemp", track.airTemp, kTrackTextUnits);
  writeRegistryText(key, u"trackTemp", track.trackTemp, kTrackTextUnits);
  writeRegistryText(key, u"conditions", track.conditions, kTrackTextUnits);
  writeRegistryText(key, u"numTurns", track.numTurns, kTrackTextUnits);
  writeRegistryText(key, u"numLaps", track.numLaps, kTrackTextUnits);
  RegSetValueExW(key, u"measurement", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&track.distanceUnit),
                 sizeof track.distanceUnit);
  RegCloseKey(key);
  return true;
}

bool deleteTrack(LPCWSTR name) {
  WCHAR path[kTrackPathUnits];
  if (buildTrackPath(name, path)) RegDeleteKeyW(HKEY_LOCAL_MACHINE, path);
  return true;
}

void clearTrack(TrackInfo& track) {
  track = TrackInfo{};
}

void forEachTrackName(const std::function<void(LPCWSTR name)>& take) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTrackLibraryKeyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return;
  for (DWORD index = 0;; ++index) {
    WCHAR name[kTrackTextUnits];
    DWORD size = kTrackTextUnits;  // 255 characters and the terminator
    if (RegEnumKeyExW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    take(name);
  }
  RegCloseKey(key);
}
