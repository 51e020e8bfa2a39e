// Dialog templates of the resource script, in dialog units: the racer pages 120 (landscape) and 220
// (portrait), the timer-count dialog 121, Track Info 123, Lap Data 124 and Split Lap 125.
//
// Item order matters twice: the dialog manager creates controls in list order, so the earlier an
// item is, the lower it lies (group boxes and the picture come first so the controls are drawn over
// them), and the tab stops are visited in list order.
#include <iterator>

#include "res/resource.h"

namespace {

using device::DialogItem;
using device::DialogTemplate;

// The statements of a resource script, as constructors of dialog items.
constexpr DialogItem groupBox(LPCWSTR text, short x, short y, short cx, short cy) {
  return {u"BUTTON", text, IDC_STATIC, x, y, cx, cy, BS_GROUPBOX};
}
constexpr DialogItem pushButton(LPCWSTR text, int id, short x, short y, short cx, short cy,
                                DWORD style = BS_PUSHBUTTON | WS_TABSTOP) {
  return {u"BUTTON", text, id, x, y, cx, cy, style};
}
constexpr DialogItem defPushButton(LPCWSTR text, int id, short x, short y, short cx, short cy) {
  return {u"BUTTON", text, id, x, y, cx, cy, BS_DEFPUSHBUTTON | WS_TABSTOP};
}
constexpr DialogItem label(LPCWSTR text, short x, short y, short cx, short cy, DWORD style = SS_LEFT) {
  return {u"STATIC", text, IDC_STATIC, x, y, cx, cy, style};
}
constexpr DialogItem staticText(LPCWSTR text, int id, short x, short y, short cx, short cy, DWORD style) {
  return {u"STATIC", text, id, x, y, cx, cy, style};
}
constexpr DialogItem editText(int id, short x, short y, short cx, short cy,
                              DWORD style = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP) {
  return {u"EDIT", u"", id, x, y, cx, cy, style};
}
constexpr DialogItem listBox(int id, short x, short y, short cx, short cy) {
  return {u"LISTBOX", u"List1", id, x, y, cx, cy, LBS_NOSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER};
}
constexpr DialogItem comboBox(int id, short x, short y, short cx, short cy, DWORD style) {
  return {u"COMBOBOX", u"", id, x, y, cx, cy, style};
}

constexpr DWORD kSunkenBox = WS_BORDER | SS_SUNKEN;
// The racer pages carry dialog style bit 0x8 besides their named styles.
constexpr DWORD kPageStyle = WS_CHILD | WS_VISIBLE | WS_CAPTION | DS_SETFONT | 0x0008L;

// ---- 120: racer page, landscape layout (302 x 109) ---------------------------------------------
constexpr DialogItem kLandscapePageItems[] = {
    groupBox(u"MainTimer", 1, 0, 139, 44),
    groupBox(u"", 1, 43, 139, 62),
    groupBox(u"", 142, 43, 158, 34),
    groupBox(u"", 142, 72, 158, 33),
    pushButton(u"START", kStartStopButton, 12, 27, 50, 14),
    pushButton(u"RESET", kLapResetButton, 69, 27, 50, 14),
    staticText(u"0:00:00.00", kRunningTimeControl, 143, 3, 157, 35, SS_CENTER),
    label(u"Split per", 21, 11, 28, 8),
    staticText(u"", kLapLengthControl, 52, 10, 35, 12, SS_CENTER | kSunkenBox),
    staticText(u"Units", kDistanceUnitControl, 90, 11, 41, 13, SS_LEFT),
    label(u"Driver", 7, 55, 27, 10),
    editText(kDriverEdit, 47, 52, 86, 14),
    label(u"Vehicle", 7, 72, 26, 10),
    editText(kVehicleEdit, 47, 69, 86, 14),
    label(u"Comments", 7, 88, 37, 11),
    editText(kCommentsEdit, 47, 86, 86, 14),
    label(u"Split", 147, 50, 17, 10),
    label(u"Speed", 147, 62, 22, 10),
    label(u"Last", 181, 41, 15, 8),
    label(u"Prev", 217, 41, 16, 8),
    listBox(kLastLapList, 171, 49, 36, 24),
    listBox(kPrevLapList, 207, 49, 36, 24),
    label(u"Laps", 249, 50, 18, 10),
    staticText(u"000", kLapCounterControl, 273, 50, 18, 8, SS_LEFT),
    label(u"Best Lap", 147, 80, 30, 9),
    staticText(u"", kBestLapControl, 180, 79, 36, 11, kSunkenBox),
    staticText(u"", kBestSpeedControl, 180, 92, 36, 11, kSunkenBox),
    label(u"Avg Lap", 221, 80, 31, 10),
    staticText(u"", kAvgLapControl, 253, 79, 36, 11, kSunkenBox),
    staticText(u"", kAvgSpeedControl, 253, 92, 36, 11, kSunkenBox),
    comboBox(kSpeedUnitCombo, 244, 59, 55, 52, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
};
constexpr DialogTemplate kLandscapePage = {
    {kPageStyle, 0, static_cast<WORD>(std::size(kLandscapePageItems)), 0, 0, 302, 109},
    u"Racer",
    8,
    u"MS Sans Serif",
    kLandscapePageItems};

// ---- 220: racer page, portrait layout (157 x 154) ----------------------------------------------
constexpr DialogItem kPortraitPageItems[] = {
    groupBox(u"", 0, 0, 155, 43),
    groupBox(u"", 0, 38, 155, 49),
    groupBox(u"", 0, 82, 155, 42),
    groupBox(u"", 0, 118, 155, 33),
    pushButton(u"START", kStartStopButton, 8, 12, 42, 14),
    pushButton(u"RESET", kLapResetButton, 8, 28, 42, 13),
    staticText(u"0:00:00.00", kRunningTimeControl, 59, 19, 86, 19, SS_CENTER),
    label(u" Split per      ", 28, 1, 40, 8),
    // The unit word's box reaches 3 units under the lap length's: it lies below, so the lap
    // length's border stays whole.
    staticText(u"Units", kDistanceUnitControl, 93, 1, 41, 13, SS_CENTER),
    staticText(u"", kLapLengthControl, 61, 0, 35, 12, SS_CENTER | kSunkenBox),
    label(u"Driver", 13, 48, 20, 13),
    editText(kDriverEdit, 53, 45, 86, 12),
    label(u"Vehicle", 13, 62, 24, 13),
    editText(kVehicleEdit, 53, 59, 86, 12),
    label(u"Comments", 13, 76, 37, 10),
    editText(kCommentsEdit, 53, 73, 86, 12),
    label(u"Split", 3, 99, 15, 10),
    label(u"Speed", 3, 111, 21, 10),
    label(u"Last", 37, 88, 15, 8),
    label(u"Prev", 71, 88, 17, 8),
    listBox(kLastLapList, 26, 96, 36, 24),
    listBox(kPrevLapList, 63, 96, 36, 24),
    label(u"Laps", 103, 98, 18, 8),
    staticText(u"000", kLapCounterControl, 124, 98, 27, 8, SS_LEFT),
    label(u"Best Lap", 4, 128, 31, 9),
    staticText(u"", kBestLapControl, 37, 125, 36, 11, kSunkenBox),
    staticText(u"", kBestSpeedControl, 37, 137, 36, 11, kSunkenBox),
    label(u"Avg Lap", 79, 128, 31, 10),
    staticText(u"", kAvgLapControl, 110, 124, 36, 11, kSunkenBox),
    staticText(u"", kAvgSpeedControl, 110, 137, 36, 11, kSunkenBox),
    comboBox(kSpeedUnitCombo, 99, 107, 53, 52, CBS_DROPDOWNLIST | WS_VSCROLL),
};
constexpr DialogTemplate kPortraitPage = {
    {kPageStyle, 0, static_cast<WORD>(std::size(kPortraitPageItems)), 0, 0, 157, 154},
    u"Racer",
    8,
    u"MS Sans Serif",
    kPortraitPageItems};

// ---- 121: how many timers (157 x 82) -------------------------------------------------------------
// The picture lies under everything else. The up-down control takes the window created just
// before it as its buddy, so the count edit comes directly before it; the edit is also the first
// tab stop, which the dialog manager focuses when the dialog opens.
constexpr DialogItem kTimerCountItems[] = {
    {u"STATIC", u"", IDC_STATIC, 0, 0, 211, 89, SS_BITMAP, 0, kTitleBitmap},
    editText(kTimerCountEdit, 107, 40, 29, 14),
    {UPDOWN_CLASSW, u"Spin1", kTimerCountSpin, 95, 40, 11, 15,
     UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS},
    defPushButton(u"OK", IDOK, 104, 60, 50, 14),
};
constexpr DialogTemplate kTimerCount = {
    {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_CENTER, 0,
     static_cast<WORD>(std::size(kTimerCountItems)), 0, 0, 157, 82},
    u"kalvora",
    8,
    u"MS Sans Serif",
    kTimerCountItems};

// ---- 123: Track Info (157 x 122) -------------------------------------------------------------------
constexpr DialogItem kTrackInfoItems[] = {
    label(u"TrackName", 8, 4, 38, 10),
    label(u"Lap Length", 8, 19, 40, 8),
    label(u"Number of Laps", 8, 32, 53, 10),
    label(u"Number of Turns", 8, 47, 56, 11),
    label(u"Air Temperature", 8, 62, 59, 10),
    label(u"Track Temperature", 8, 76, 63, 10),
    label(u"Conditions", 8, 92, 45, 10),
    comboBox(kTrackNameCombo, 52, 1, 91, 83, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP),
    editText(kTrackLapLengthEdit, 51, 17, 55, 12),
    comboBox(kTrackUnitCombo, 107, 17, 47, 59, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    editText(kTrackLapsEdit, 72, 32, 40, 12),
    editText(kTrackTurnsEdit, 72, 47, 40, 12),
    editText(kTrackAirTempEdit, 72, 61, 40, 12),
    editText(kTrackTempEdit, 72, 76, 40, 12),
    editText(kTrackConditionsEdit, 49, 91, 98, 12),
    pushButton(u"Delete", kTrackDeleteButton, 9, 107, 32, 13),
    pushButton(u"Save", kTrackSaveButton, 63, 107, 32, 13),
    defPushButton(u"OK", IDOK, 117, 107, 32, 13),
};
constexpr DialogTemplate kTrackInfo = {
    {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 0,
     static_cast<WORD>(std::size(kTrackInfoItems)), 0, 0, 157, 122},
    u"Track Info",
    8,
    u"MS Sans Serif",
    kTrackInfoItems};

// ---- 124: Lap Data (157 x 122) ---------------------------------------------------------------------
constexpr DialogItem kLapDataItems[] = {
    {WC_LISTVIEWW, u"List1", kLapList, 10, 20, 137, 92, LVS_REPORT | WS_BORDER | WS_TABSTOP},
    pushButton(u"Save Data...", kLapSaveDataButton, 94, 3, 50, 14),
};
constexpr DialogTemplate kLapData = {
    {0x90c808c8, 0, static_cast<WORD>(std::size(kLapDataItems)), 0, 0, 157, 122},
    u"Lap Data",
    8,
    u"MS Sans Serif",
    kLapDataItems};

// ---- 125: Split Lap (150 x 76) ----------------------------------------------------------------------
// The lap being split is told in the text above the time; the half of the lap is typed in already.
constexpr DialogItem kSplitLapItems[] = {
    staticText(u"", kSplitLapText, 6, 5, 138, 34, SS_LEFT),
    editText(kSplitTimeEdit, 6, 40, 60, 13),
    defPushButton(u"OK", IDOK, 40, 58, 50, 14),
    pushButton(u"Cancel", IDCANCEL, 94, 58, 50, 14),
};
constexpr DialogTemplate kSplitLap = {
    {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 0,
     static_cast<WORD>(std::size(kSplitLapItems)), 0, 0, 150, 76},
    u"Split Lap",
    8,
    u"MS Sans Serif",
    kSplitLapItems};

}  // namespace

extern const device::DialogResource kDialogResources[] = {
    {kLandscapePageDialog, &kLandscapePage}, {kTimerCountDialog, &kTimerCount},
    {kTrackInfoDialog, &kTrackInfo},         {kLapDataDialog, &kLapData},
    {kPortraitPageDialog, &kPortraitPage},   {kSplitLapDialog, &kSplitLap},
};
extern const int kDialogResourceCount = static_cast<int>(std::size(kDialogResources));
