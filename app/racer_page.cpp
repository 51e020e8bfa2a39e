// A racer page: the face of one racer record. Its initialisation binds the page to the record and
// resets it; its commands keep the record's texts, pass the buttons and the unit choice on to the
// stopwatch, and hand hot-key commands to it while hot keys are on.
#include "app/racer_page.h"

#include <cstring>
#include <string_view>

#include "app/race_mends.h"
#include "app/shell.h"
#include "res/resource.h"
#include "stopwatch/lap_statistics.h"
#include "stopwatch/race_changes.h"
#include "stopwatch/race_mend.h"
#include "stopwatch/racer.h"
#include "stopwatch/state_machine.h"
#include "store/settings.h"
#include "store/track_library.h"

namespace {

// The latest running-time font made. Fonts are kept for the life of the process; without a Tahoma
// family a page gets the font made for an earlier page.
HFONT latestTimerFont = nullptr;

struct TimerFontRequest {
  LONG height;
  int weight;
  HFONT made;
};

// The face name bounded by its field, which the enumeration need not terminate.
std::u16string_view faceName(const LOGFONTW& font) {
  size_t length = 0;
  while (length < LF_FACESIZE && font.lfFaceName[length]) ++length;
  return std::u16string_view(font.lfFaceName, length);
}

int takeTahoma(const LOGFONTW* family, const TEXTMETRICW*, DWORD, LPARAM parameter) {
  if (!family || faceName(*family) != u"Tahoma") return 1;  // case-sensitive: go on
  auto* request = reinterpret_cast<TimerFontRequest*>(parameter);
  LOGFONTW font = *family;  // keeps the character set, precisions, pitch and family, angles
  font.lfHeight = request->height;
  font.lfWidth = 0;
  font.lfWeight = request->weight;
  font.lfItalic = FALSE;
  font.lfUnderline = FALSE;
  font.lfStrikeOut = FALSE;
  font.lfQuality = DEFAULT_QUALITY;
  request->made = CreateFontIndirectW(&font);
  return 0;  // the first Tahoma is the one
}

// A text that changed is a change of the race: the journal and the results follow it.
void copyEditText(HWND page, int editId, RacerRecord& racer) {
  WCHAR* fields[3] = {racer.driver, racer.vehicle, racer.comments};
  WCHAR* field = fields[editId - kDriverEdit];
  WCHAR text[kTextUnits] = {};
  GetDlgItemTextW(page, editId, text, kTextUnits);
  if (std::u16string_view(text) == std::u16string_view(field)) return;
  std::memcpy(field, text, sizeof text);
  reportRaceChange(RaceEvent::Text, readClock(), racerBit(racer), editId - kDriverEdit);
}

// The unit the page's combo shows: the racer's from now on (-1 when none is selected).
int32_t selectedSpeedUnit(HWND page) {
  return static_cast<int32_t>(SendDlgItemMessageW(page, kSpeedUnitCombo, CB_GETCURSEL, 0, 0));
}

// The unit a new page preselects: the setting, or the first unit when it is none of them. The
// setting itself stays as stored until a page picks a unit.
int32_t offeredSpeedUnit(int32_t stored) {
  return stored >= 0 && stored < kSpeedUnitCount ? stored : MinPer100Yards;
}

BOOL initPage(HWND page, const PROPSHEETPAGEW* description) {
  RacerRecord* racer = description ? reinterpret_cast<RacerRecord*>(description->lParam) : nullptr;
  if (!racer) return TRUE;
  Centiseconds now = readClock();
  racer->page = page;
  fillComboFromStrings(page, kFirstSpeedUnitString, kSpeedUnitCount, kSpeedUnitCombo,
                       offeredSpeedUnit(appSettings.speedUnit));
  racer->speedUnit = selectedSpeedUnit(page);
  racer->pageShown = 0;  // a new page shows none of the statistics yet
  SetDlgItemTextW(page, kDriverEdit, racer->driver);
  SetDlgItemTextW(page, kVehicleEdit, racer->vehicle);
  SetDlgItemTextW(page, kCommentsEdit, racer->comments);
  createTimerFont(page, kRunningTimeControl, shell.timerFontPoints, shell.timerFontWeight);
  resetRacer(*racer, now);
  keepRaceBase(*racer);  // what mends of its presses start from
  // Top left, one pixel below the command bar; a wide sheet is centred again after its creation.
  SetWindowPos(shell.sheetWindow, HWND_TOP, 0, CommandBar_Height(shell.commandBar) + 1, 0, 0, SWP_NOSIZE);
  SendDlgItemMessageW(page, kLastLapList, LB_SETITEMHEIGHT, 0, 20);
  SendDlgItemMessageW(page, kPrevLapList, LB_SETITEMHEIGHT, 0, 20);
  // Every page creation reads the current track from the library again.
  loadTrack(appSettings.track.name, appSettings.track);
  showLapLength(page);
  return TRUE;  // the dialog manager sets the default focus
}

BOOL pageCommand(HWND page, int command, int notification) {
  RacerRecord* racer = racerFromPage(page);
  if (!racer) return FALSE;
  switch (command) {
    // On every notification, so the record always holds what the box shows.
    case kDriverEdit:
    case kVehicleEdit:
    case kCommentsEdit:
      copyEditText(page, command, *racer);
      return FALSE;
    case kStartStopButton:
      startStopPressed(*racer, currentRaceSetup());
      return TRUE;
    case kLapResetButton:
      lapResetPressed(*racer, currentRaceSetup());
      return FALSE;
    case kSpeedUnitCombo:
      if (notification == CBN_SELCHANGE) {
        appSettings.speedUnit = selectedSpeedUnit(page);
        changeSpeedUnit(*racer, appSettings.speedUnit, currentRaceSetup());
      }
      return FALSE;
    default:
      if (!shell.hotKeysOn) return FALSE;
      // The first page receives every hot key; the command counts racers from its record on.
      if (command > kHotKeyTakeBack && command <= kHotKeyTakeBack + kMaxRacers) {
        const int index = static_cast<int>(racer - racers) + command - kHotKeyTakeBack - 1;
        if (index < kMaxRacers) takeBackLastLapOf(index);
        return FALSE;
      }
      hotKeyCommand(*racer, command, currentRaceSetup());
      return FALSE;
  }
}

}  // namespace

BOOL racerPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return initPage(page, reinterpret_cast<const PROPSHEETPAGEW*>(lParam));
    case WM_COMMAND:
      return pageCommand(page, LOWORD(wParam), HIWORD(wParam));
    default:
      return FALSE;
  }
}

RacerRecord* racerFromPage(HWND window) {
  for (int i = 0; i < appSettings.timerCount && i < kMaxRacers; ++i)
    if (racers[i].page == window) return &racers[i];
  return nullptr;
}

void fillComboFromStrings(HWND dialog, WORD firstId, int count, int comboId, int selection) {
  for (int i = 0; i < count; ++i) {
    WCHAR text[255] = {};
    LoadStringW(shell.instance, static_cast<WORD>(firstId + i), text, 255);
    SendDlgItemMessageW(dialog, comboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // An index out of range (count itself, or negative) leaves nothing selected.
  if (selection <= count)
    SendDlgItemMessageW(dialog, comboId, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

int timerFontHeight(int points, int pixelsPerInch) {
  return -(points * pixelsPerInch / 72);
}

void createTimerFont(HWND dialog, int controlId, int points, int weight) {
  HDC screen = GetDC(nullptr);
  TimerFontRequest request{timerFontHeight(points, GetDeviceCaps(screen, LOGPIXELSY)), weight, nullptr};
  EnumFontFamiliesW(screen, nullptr, takeTahoma, reinterpret_cast<LPARAM>(&request));
  ReleaseDC(nullptr, screen);
  if (request.made) latestTimerFont = request.made;
  SendDlgItemMessageW(dialog, controlId, WM_SETFONT, reinterpret_cast<WPARAM>(latestTimerFont), TRUE);
}

void showLapLength(HWND page) {
  static const WCHAR* const kUnitWords[] = {u"meters", u"yards", u"kilometers", u"miles"};
  const TrackInfo& track = appSettings.track;
  SetDlgItemTextW(page, kLapLengthControl, track.lapLengthText);
  // Any other unit leaves the word as it was.
  if (track.distanceUnit >= 0 && track.distanceUnit < 4)
    SetDlgItemTextW(page, kDistanceUnitControl, kUnitWords[track.distanceUnit]);
}
