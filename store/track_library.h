// The track library: one registry key per named track under the settings key's subkey "track".
#pragma once

#include <functional>

#include "platform/api.h"
#include "store/settings.h"

// The key that holds the library's entries (for listing them).
inline constexpr WCHAR kTrackLibraryKeyPath[] = u"Software\\Drelstan\\kalvora\\track";
// The prefix of an entry's key path; the track's name follows it.
inline constexpr WCHAR kTrackKeyPrefix[] = u"Software\\Drelstan\\kalvora\\track\\";
// Units of the buffer an entry's key path is built in, terminator included.
constexpr int kTrackPathUnits = 256;

// Whether a name can be a library entry: not empty, no backslash (the registry's key separator, which
// would address other keys than the entry's own), and short enough for its key path's buffer.
bool isTrackEntryName(LPCWSTR name);
// The most units an entry's name may have.
constexpr int kLongestTrackName =
    kTrackPathUnits - 1 - (static_cast<int>(sizeof kTrackKeyPrefix / sizeof(WCHAR)) - 1);
// Fills the record from the entry of that name (all but `name`); missing values leave their fields.
// False when there is no such entry or the name is too long for a key path.
bool loadTrack(LPCWSTR name, TrackInfo& track);
// Creates or overwrites the entry of that name. Always true; a name too long for a key path is not
// stored.
bool saveTrack(LPCWSTR name, const TrackInfo& track);
// Deletes the entry of that name; a missing entry is no error. Always true.
bool deleteTrack(LPCWSTR name);
// Makes the record blank: every text empty, lapLength 0, distanceUnit 0.
void clearTrack(TrackInfo& track);
// Hands the name of every library entry to take, in the registry's order.
void forEachTrackName(const std::function<void(LPCWSTR name)>& take);
