// The Track Info dialog: the current track, the library's names in the name combo, and the
// commands that store, delete, pick and confirm a track.
#include "app/track_info_dialog.h"

#include <string_view>

#include "app/shell.h"
#include "res/resource.h"
#include "stopwatch/lap_statistics.h"
#include "stopwatch/racer.h"
#include "store/track_library.h"

namespace {

// Texts are read with room for 255 units, the terminator included.
constexpr int kReadUnits = kTrackTextUnits - 1;

// The record Delete, Save and a picked name work on; the current track is changed by OK only.
TrackInfo workingTrack;

void readTrackName(HWND dialog, WCHAR (&name)[kTrackTextUnits]) {
  name[0] = 0;
  GetDlgItemTextW(dialog, kTrackNameCombo, name, kReadUnits);
}

// What is wrong with the name in the box when it cannot be an entry, told over the dialog; the
// name stays in its box to be typed over.
void tellRefusedName(HWND dialog, LPCWSTR name) {
  HWND box = GetDlgItem(dialog, kTrackNameCombo);
  WCHAR text[160];
  if (std::u16string_view(name).find(u'\\') != std::u16string_view::npos)
    lstrcpyW(text, u"A track name cannot contain a backslash (\\).");
  else  // what the box holds may be longer than what was read of it
    wsprintfW(text, u"A track name holds at most %d characters; this one has %d.", kLongestTrackName,
              GetWindowTextLengthW(box));
  MessageBoxW(dialog, text, u"Track Name", MB_OK | MB_ICONEXCLAMATION);
  SetFocus(box);
}

// Reads the combo's name; false when it cannot be an entry (empty, with a backslash, too long).
// With tell, a name typed that cannot be one is told; an empty box is no name and says nothing.
bool readStorableName(HWND dialog, WCHAR (&name)[kTrackTextUnits], bool tell = false) {
  readTrackName(dialog, name);
  if (isTrackEntryName(name)) return true;
  if (tell && name[0]) tellRefusedName(dialog, name);
  return false;
}

void readTrackFields(HWND dialog, TrackInfo& track) {
  readTrackName(dialog, track.name);
  GetDlgItemTextW(dialog, kTrackLapLengthEdit, track.lapLengthText, kReadUnits);
  track.lapLength = wcstod(track.lapLengthText, nullptr);
  GetDlgItemTextW(dialog, kTrackLapsEdit, track.numLaps, kReadUnits);
  GetDlgItemTextW(dialog, kTrackTurnsEdit, track.numTurns, kReadUnits);
  GetDlgItemTextW(dialog, kTrackAirTempEdit, track.airTemp, kReadUnits);
  GetDlgItemTextW(dialog, kTrackTempEdit, track.trackTemp, kReadUnits);
  GetDlgItemTextW(dialog, kTrackConditionsEdit, track.conditions, kReadUnits);
  track.distanceUnit = static_cast<int32_t>(SendDlgItemMessageW(dialog, kTrackUnitCombo, CB_GETCURSEL, 0, 0));
}

// The list index of the name, letter case ignored; CB_ERR when it is not listed.
int findListedName(HWND dialog, LPCWSTR name) {
  return static_cast<int>(SendDlgItemMessageW(dialog, kTrackNameCombo, CB_FINDSTRINGEXACT,
                                              static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)));
}

bool selectListedName(HWND dialog, int index) {
  return SendDlgItemMessageW(dialog, kTrackNameCombo, CB_SETCURSEL, static_cast<WPARAM>(index), 0) != CB_ERR;
}

// Clears the working record and shows the entry of the name now in the combo (blank without one).
void showNamedEntry(HWND dialog) {
  clearTrack(workingTrack);
  readTrackName(dialog, workingTrack.name);
  loadTrack(workingTrack.name, workingTrack);
  showTrackFields(dialog, workingTrack);
}

BOOL initTrackInfo(HWND dialog) {
  TrackInfo& current = appSettings.track;
  listTracks(dialog);
  loadTrack(current.name, current);  // the current track as its entry now stands
  fillComboFromStrings(dialog, kFirstDistanceUnitString, kDistanceUnitCount, kTrackUnitCombo,
                       current.distanceUnit);
  showTrackFields(dialog, current);
  return TRUE;
}

// A lap length typed that gives no sensible speeds is asked about; false when the operator would
// rather correct it, whose box then has the focus and its text selected. An empty box wants no
// speeds and is not asked about.
bool keepLapLength(HWND dialog, const TrackInfo& typed) {
  if (!typed.lapLengthText[0]) return true;
  const WCHAR* gives = nullptr;
  switch (judgeLapLength(typed.lapLength, typed.distanceUnit)) {
    case LapLengthSpeeds::Finite:
      return true;
    case LapLengthSpeeds::Negative:
      gives = u"the speeds would be negative";
      break;
    case LapLengthSpeeds::Zero:
      gives = u"every speed would be 0";
      break;
    case LapLengthSpeeds::None:
      gives = u"it gives no speeds";
      break;
  }
  WCHAR question[kTrackTextUnits + 64];
  wsprintfW(question, u"Lap length \"%s\": %s. Keep it?", typed.lapLengthText, gives);
  if (MessageBoxW(dialog, question, u"Lap Length", MB_YESNO | MB_ICONQUESTION) == IDYES) return true;
  HWND box = GetDlgItem(dialog, kTrackLapLengthEdit);
  SetFocus(box);
  SendMessageW(box, EM_SETSEL, 0, -1);
  return false;
}

// A name that cannot be an entry is treated as no name: the dialog stays open, nothing changes;
// a typed one is told what is wrong with it. A lap length the operator would rather correct keeps
// the dialog open the same way.
void confirmTrack(HWND dialog) {
  WCHAR name[kTrackTextUnits];
  if (!readStorableName(dialog, name, true)) return;
  TrackInfo& current = appSettings.track;
  TrackInfo typed = current;
  readTrackFields(dialog, typed);
  if (!keepLapLength(dialog, typed)) return;
  current = typed;
  saveTrack(current.name, current);
  for (int i = 0; i < appSettings.timerCount && i < kMaxRacers; ++i) {
    HWND page = racers[i].page;
    if (!page) continue;
    showLapLength(page);
    refreshSpeeds(racers[i], currentRaceSetup());
  }
  setSheetTitle(current.name);
  reportTrackChange(currentRaceSetup());
  EndDialog(dialog, 1);
}

void saveWorkingTrack(HWND dialog) {
  WCHAR name[kTrackTextUnits];
  if (!readStorableName(dialog, name, true)) return;
  readTrackFields(dialog, workingTrack);
  saveTrack(workingTrack.name, workingTrack);
  if (findListedName(dialog, workingTrack.name) == CB_ERR)
    SendDlgItemMessageW(dialog, kTrackNameCombo, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(workingTrack.name));
}

// The item that follows the deleted one is shown, or the first when it was the last.
void deleteNamedTrack(HWND dialog) {
  WCHAR name[kTrackTextUnits];
  if (readStorableName(dialog, name)) {
    deleteTrack(name);
    int index = findListedName(dialog, name);
    if (index != CB_ERR) {
      SendDlgItemMessageW(dialog, kTrackNameCombo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    } else {
      index = 0;
    }
    if (!selectListedName(dialog, index)) selectListedName(dialog, 0);
  }
  showNamedEntry(dialog);
  SetFocus(GetDlgItem(dialog, kTrackNameCombo));
}

void showPickedTrack(HWND dialog) {
  const auto index = static_cast<int>(SendDlgItemMessageW(dialog, kTrackNameCombo, CB_GETCURSEL, 0, 0));
  if (index < 0) return;
  // Listed names come from the library or from Save, so they fit; a longer one is not taken.
  const LRESULT length =
      SendDlgItemMessageW(dialog, kTrackNameCombo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0 || length >= kTrackTextUnits) return;
  clearTrack(workingTrack);
  SendDlgItemMessageW(dialog, kTrackNameCombo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(workingTrack.name));
  loadTrack(workingTrack.name, workingTrack);
  showTrackFields(dialog, workingTrack);
}

BOOL trackInfoCommand(HWND dialog, int command, int notification) {
  switch (command) {
    case IDOK:
      confirmTrack(dialog);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    case kTrackDeleteButton:
      deleteNamedTrack(dialog);
      return TRUE;
    case kTrackSaveButton:
      saveWorkingTrack(dialog);
      return TRUE;
    case kTrackNameCombo:
      if (notification != CBN_SELCHANGE) return FALSE;
      showPickedTrack(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void listTracks(HWND dialog) {
  forEachTrackName([dialog](LPCWSTR name) {
    SendDlgItemMessageW(dialog, kTrackNameCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  });
}

void showTrackInfo(HWND owner) {
  runDialogResource(kTrackInfoDialog, owner, trackInfoDialogProc);  // its result is not used
}

void showTrackFields(HWND dialog, const TrackInfo& track) {
  // A unit outside 0 to 3 leaves no entry selected.
  SendDlgItemMessageW(dialog, kTrackUnitCombo, CB_SETCURSEL, static_cast<WPARAM>(track.distanceUnit), 0);
  SetDlgItemTextW(dialog, kTrackLapLengthEdit, track.lapLengthText);
  SetDlgItemTextW(dialog, kTrackLapsEdit, track.numLaps);
  SetDlgItemTextW(dialog, kTrackTurnsEdit, track.numTurns);
  SetDlgItemTextW(dialog, kTrackAirTempEdit, track.airTemp);
  SetDlgItemTextW(dialog, kTrackTempEdit, track.trackTemp);
  SetDlgItemTextW(dialog, kTrackConditionsEdit, track.conditions);
  SetDlgItemTextW(dialog, kTrackNameCombo, track.name);
}

BOOL trackInfoDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      return initTrackInfo(dialog);
    case WM_COMMAND:
      return trackInfoCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    default:
      return FALSE;
  }
}
