// The lap data viewer: fills its list once when it opens, hands the list each row's texts as it
// draws them, sorts on a header click, exports on "Save Data..." and releases every text when it
// closes.
#include "app/lap_viewer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/race_mends.h"
#include "app/save_commands.h"
#include "app/shell.h"
#include "output/csv_export.h"
#include "res/resource.h"
#include "stopwatch/lap_speeds.h"
#include "store/settings.h"

// Keeps the viewer's rows in a fixed table and lets the list view refer to them by address.
// Filling goes from fillLapList through addRacerLaps to addLapRow, which copies a lap's texts into
// a slot and stores the slot's address in the list item. Drawing, sorting and finding the selected
// lap all come back to the row through that address, so a row must keep its place and its texts
// for as long as its item exists. For that reason clearLapRows empties the list before it frees
// anything. lapList also serves as the sign that a viewer is open, and a mend that changed
// something rebuilds all rows through showMendInLapViewer.
LapRow lapRows[kMaxLapRows];
int rowCount = 0;
HWND lapList = nullptr;
// The column the rows were last sorted by while the viewer is open, or -1.
int lapSortColumn = -1;
// Both pointers belong together: a text must be released by the heap that allocated it, so don't
// swap them while rows are listed.
LapTextHeap lapTextHeap = {[](size_t bytes) { return std::malloc(bytes); },
                           [](void* block) { std::free(block); }};

namespace {

struct LapColumn {
  const WCHAR* header;
  int width;  // pixels
};
// The position in this array is the column number that rowText and compareLapRows switch on, so a
// column added or moved here must be changed there and in kLapColumnCount too.
constexpr LapColumn kLapColumns[] = {{u"Rcr", 30}, {u"Lap", 30}, {u"Split", 60}, {u"Speed", 60}};
constexpr int kLapColumnCount = 4;

constexpr int kSpeedDigits = 6;
// Six significant digits with sign, point and exponent, such as -1.23457e+006, are 13 characters
// and a terminator, which fits. The same size counts bytes for the narrow text and units for the
// wide one.
constexpr int kSpeedTextBytes = 24;
constexpr int kNumberUnits = 16;  // any int in decimal

// A null text is copied as an empty one, so a null result can only mean that the heap refused;
// copyRow relies on this. The size includes the terminator: "12" needs three units.
WCHAR* copyText(LPCWSTR text) {
  if (!text) text = u"";
  const size_t bytes = (static_cast<size_t>(lstrlenW(text)) + 1) * sizeof(WCHAR);
  auto* copy = static_cast<WCHAR*>(lapTextHeap.allocate(bytes));
  if (copy) std::memcpy(copy, text, bytes);
  return copy;
}

// Takes the pointer by reference to null it, so that releasing a half-filled or already released
// row does nothing more.
void releaseText(WCHAR*& text) {
  if (text) lapTextHeap.release(text);
  text = nullptr;
}

void releaseRow(LapRow& row) {
  releaseText(row.racerText);
  releaseText(row.lapText);
  releaseText(row.splitText);
  releaseText(row.speedText);
}

// All four copies, or none: a copy that cannot be made releases those made before it.
bool copyRow(LapRow& row, LPCWSTR racerText, LPCWSTR lapText, LPCWSTR splitText, LPCWSTR speedText) {
  // Each copy is tried only if the one before it succeeded, so a non-null speedText proves that
  // all four exist. If lapText fails, the last two stay null and releaseRow frees racerText alone.
  row = LapRow{copyText(racerText), nullptr, nullptr, nullptr};
  if (row.racerText) row.lapText = copyText(lapText);
  if (row.lapText) row.splitText = copyText(splitText);
  if (row.splitText) row.speedText = copyText(speedText);
  if (row.speedText) return true;
  releaseRow(row);
  return false;
}

// An unknown column gives null, on which onLapListNotify leaves the list's request unanswered.
const WCHAR* rowText(const LapRow& row, int column) {
  switch (column) {
    case 0:
      return row.racerText;
    case 1:
      return row.lapText;
    case 2:
      return row.splitText;
    case 3:
      return row.speedText;
    default:
      return nullptr;
  }
}

void addRacerLaps(HWND list, RacerRecord& racer, int number) {
  WCHAR racerText[kNumberUnits];
  _itow(number, racerText, 10);
  int lapNumber = 0;
  for (LapNode* lap = racer.firstLap; lap; lap = lap->next) {
    WCHAR lapText[kNumberUnits];
    _itow(++lapNumber, lapText, 10);
    WCHAR splitText[kTimeTextUnits];
    formatLapTime(splitText, lap->lapTime);
    // Must come before the speed is formatted, because lap->speed is read just below; this way the
    // row follows the current lap length and unit.
    recomputeLapSpeed(racer, *lap, appSettings.track.lapLength, appSettings.track.distanceUnit);
    char speed[kSpeedTextBytes];
    _gcvt(lap->speed, kSpeedDigits, speed);
    WCHAR speedText[kSpeedTextBytes];
    widenWholeText(speed, speedText, kSpeedTextBytes);
    addLapRow(list, racerText, lapText, splitText, speedText);
  }
}

// The racer (from 0) and lap (from 1) of the selected row; false when none is selected.
bool selectedLap(int& racer, int& lap) {
  // Starting from -1 searches from the first item, and -1 comes back when nothing is selected. The
  // index is a position in the list, which after a sort no longer matches the table, so the row is
  // fetched through the item's lParam.
  const auto index =
      static_cast<int>(SendMessageW(lapList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (index < 0 || !SendMessageW(lapList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return false;
  const auto* row = reinterpret_cast<const LapRow*>(item.lParam);
  if (!row) return false;
  // The text counts racers from 1 and the callers from 0: "3" becomes racer 2. The lap number
  // stays as shown.
  racer = static_cast<int>(_wtol(row->racerText)) - 1;
  lap = static_cast<int>(_wtol(row->lapText));
  return true;
}

// Searches by number because sorting may have put the lap anywhere in the list. Racer 2 and lap 5
// match the row reading "3" and "5"; if no row matches, the selection is left alone.
void selectLap(int racer, int lap) {
  const auto count = static_cast<int>(SendMessageW(lapList, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    SendMessageW(lapList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    const auto* row = reinterpret_cast<const LapRow*>(item.lParam);
    if (!row || _wtol(row->racerText) != racer + 1 || _wtol(row->lapText) != lap) continue;
    LVITEMW state{};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(lapList, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&state));
    SendMessageW(lapList, LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), FALSE);
    return;
  }
}

void takeBackSelectedLap() {
  int racer = 0, lap = 0;
  if (selectedLap(racer, lap)) tellMend(takeBackLapPress(currentRaceSetup(), racer, lap));
}

// The mends of the selected lap, and Undo; without a selected row only Undo can be chosen.
void showLapMenu(HWND dialog, LPARAM where) {
  // The -1 matches no racer in the loop below, so without a selection every shown racer is listed,
  // greyed.
  int racer = -1, lap = 0;
  const bool selected = selectedLap(racer, lap);
  const UINT onRow = MF_STRING | (selected ? 0 : MF_GRAYED);
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuW(menu, onRow, kLapTakeBack, u"&Take Back Lap Press");
  AppendMenuW(menu, onRow, kLapSplit, u"&Split Lap...");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (int i = 0; i < shownRacerCount(); ++i) {
    if (i == racer) continue;
    WCHAR text[32];
    wsprintfW(text, u"Give to Racer &%d", i + 1);
    AppendMenuW(menu, onRow, kLapGiveToRacer + static_cast<UINT>(i), text);
  }
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | (canUndo() ? 0 : MF_GRAYED), kLapUndo, u"&Undo");
  // From the keyboard: below the selected row's racer and lap, or at the list's corner.
  POINT at{static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
  if (where == -1) {
    const auto index =
        static_cast<int>(SendMessageW(lapList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // LVM_GETITEMRECT reads the wanted part of the item from the left field before it overwrites
    // the rectangle.
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    if (index < 0 ||
        !SendMessageW(lapList, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row)))
      row = RECT{0, 0, 0, 0};
    // The item's rectangle is in the list's client coordinates, while TrackPopupMenu expects
    // screen coordinates.
    at = POINT{row.left + 60, row.bottom};
    ClientToScreen(lapList, &at);
  }
  // TPM_RETURNCMD hands back the chosen id instead of sending WM_COMMAND. A dismissed menu gives
  // 0, which matches no branch below.
  const auto chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, dialog, nullptr));
  DestroyMenu(menu);
  if (chosen == kLapTakeBack)
    tellMend(takeBackLapPress(currentRaceSetup(), racer, lap));
  else if (chosen == kLapSplit)
    askSplitLap(dialog, racer, lap);
  else if (chosen == kLapUndo)
    tellMend(undoLastChange(currentRaceSetup()));
  else if (chosen >= kLapGiveToRacer && chosen < kLapGiveToRacer + kMaxRacers)
    tellMend(giveLapPress(currentRaceSetup(), racer, lap, static_cast<int>(chosen - kLapGiveToRacer)));
}

// The note's place: two lines beside "Save Data...".
void createLapNote(HWND dialog) {
  // In dialog units, which MapDialogRect turns into pixels for the dialog's font. The last two
  // values are edges, so the note is 92 - 10 = 82 units wide.
  RECT place{10, 1, 92, 19};
  MapDialogRect(dialog, &place);
  HWND note = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_LEFT, place.left, place.top,
                              place.right - place.left, place.bottom - place.top, dialog,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(kLapNoteText)), nullptr, nullptr);
  // A control created at run time doesn't take over the dialog's font by itself.
  SendMessageW(note, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
}

BOOL lapDataCommand(HWND dialog, WORD id) {
  switch (id) {
    case IDCANCEL:
      // WM_DESTROY clears again, but finds rowCount at 0 and so releases nothing twice.
      clearLapRows(lapList);
      EndDialog(dialog, -1);
      return TRUE;
    case kLapSaveDataButton:
      saveLapData(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void showLapData(HWND owner) {
  // One viewer at a time: a second would list its rows into the same table.
  if (lapList) return;
  runDialogResource(kLapDataDialog, owner, lapDataDialogProc);
}

BOOL lapDataDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (static_cast<WORD>(msg)) {
    case WM_INITDIALOG:
      lapList = GetDlgItem(dialog, kLapList);
      // Forgets the previous viewer's order; otherwise the first mend would sort the new list by a
      // column nobody clicked in it.
      lapSortColumn = -1;
      initLapColumns(lapList);
      fillLapList(lapList);
      createLapNote(dialog);
      return TRUE;
    case WM_NOTIFY:
      return static_cast<BOOL>(onLapListNotify(dialog, reinterpret_cast<NMHDR*>(lParam)));
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) != lapList) return FALSE;
      showLapMenu(dialog, lParam);
      return TRUE;
    case WM_COMMAND:
      return lapDataCommand(dialog, LOWORD(wParam));
    case WM_DESTROY:
      // However the dialog ends, no text outlives it.
      clearLapRows(lapList);
      // Comes after the clearing, which needs the handle. From here on showLapData may open a new
      // viewer and showMendInLapViewer does nothing.
      lapList = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

void initLapColumns(HWND list) {
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  for (int i = 0; i < kLapColumnCount; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_RIGHT;
    column.cx = kLapColumns[i].width;
    column.pszText = const_cast<LPWSTR>(kLapColumns[i].header);
    column.iSubItem = i;
    if (SendMessageW(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)) < 0)
      return;
  }
}

void fillLapList(HWND list) {
  // The count bounds the index into racers, so a value outside 0 to kMaxRacers is cut to that
  // range.
  const int shown = std::clamp(appSettings.timerCount, 0, kMaxRacers);
  for (int i = 0; i < shown; ++i) addRacerLaps(list, racers[i], i + 1);
}

void addLapRow(HWND list, LPCWSTR racerText, LPCWSTR lapText, LPCWSTR splitText, LPCWSTR speedText) {
  if (!list) return;
  const auto n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  if (rowCount >= kMaxLapRows) return;
  // The next free slot, whatever the list holds: the table and rowCount move only together with
  // an item that is in the list.
  LapRow& row = lapRows[rowCount];
  if (!copyRow(row, racerText, lapText, splitText, speedText)) return;
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  item.iItem = n;
  item.pszText = const_cast<LPWSTR>(racerText ? racerText : u"");
  // The address travels with the item when the list is sorted, and stays valid because lapRows is
  // a fixed array.
  item.lParam = reinterpret_cast<LPARAM>(&row);
  const auto index = static_cast<int>(SendMessageW(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
  // rowCount hasn't moved yet, so the slot is free for the next row once its texts are released.
  if (index < 0) {
    releaseRow(row);
    return;
  }
  ++rowCount;
  for (int subItem = 1; subItem < kLapColumnCount; ++subItem) {
    LVITEMW text{};
    text.iSubItem = subItem;
    // Makes the list ask through LVN_GETDISPINFO whenever it draws columns 1 to 3, instead of
    // keeping copies of its own.
    text.pszText = LPSTR_TEXTCALLBACK;
    SendMessageW(list, LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text));
  }
}

void clearLapRows(HWND list) {
  // The list lets go of the texts before they go.
  if (list) SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (int i = 0; i < rowCount; ++i) releaseRow(lapRows[i]);
  rowCount = 0;
}

LRESULT onLapListNotify(HWND, NMHDR* notification) {
  if (!notification) return 0;
  switch (notification->code) {
    case LVN_GETDISPINFO: {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(notification);
      const auto* row = reinterpret_cast<const LapRow*>(info->item.lParam);
      const WCHAR* text = row ? rowText(*row, info->item.iSubItem) : nullptr;
      // The list gets the table's own text, not a copy, so that text must outlive the drawing.
      if (text) info->item.pszText = const_cast<LPWSTR>(text);
      break;
    }
    case LVN_COLUMNCLICK: {
      const auto* click = reinterpret_cast<const NMLISTVIEW*>(notification);
      // Remembered because a mend lists the rows anew, and showMendInLapViewer has to restore this
      // order.
      lapSortColumn = click->iSubItem;
      // The column number reaches compareLapRows as its third argument. No direction is kept, so a
      // second click on the same header sorts the same way again.
      SendMessageW(notification->hwndFrom, LVM_SORTITEMS, static_cast<WPARAM>(click->iSubItem),
                   reinterpret_cast<LPARAM>(compareLapRows));
      break;
    }
    case LVN_KEYDOWN: {
      // The notification names only the key, so the state of Ctrl is asked for separately;
      // GetKeyState is negative while it is down.
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(notification)->wVKey;
      if (key == VK_DELETE)
        takeBackSelectedLap();
      else if (key == 'Z' && GetKeyState(VK_CONTROL) < 0)
        tellMend(undoLastChange(currentRaceSetup()));
      break;
    }
    default:
      break;
  }
  return 0;
}

int compareLapRows(LPARAM row1, LPARAM row2, LPARAM column) {
  const auto* a = reinterpret_cast<const LapRow*>(row1);
  const auto* b = reinterpret_cast<const LapRow*>(row2);
  if (!a || !b) return 0;
  switch (column) {
    case 0:
      // Compared as numbers, so that racer 9 comes before racer 10; as text, "10" would come
      // first.
      return static_cast<int>(_wtol(a->racerText) - _wtol(b->racerText));
    case 1:
      return static_cast<int>(_wtol(a->lapText) - _wtol(b->lapText));
    case 2:
      return lstrcmpiW(a->splitText, b->splitText);
    case 3: {
      const double x = wcstod(a->speedText, nullptr);
      const double y = wcstod(b->speedText, nullptr);
      // Only the sign is returned: a difference such as 12.4 - 12.1 cast to int would be 0 and
      // make unequal speeds look equal.
      return x == y ? 0 : x > y ? 1 : -1;
    }
    default:
      return 0;
  }
}

void showMendInLapViewer(const MendResult& result) {
  if (!lapList) return;
  HWND dialog = GetParent(lapList);
  // Set before the test for a change, so the note also tells of a mend that changed nothing; the
  // rows and the selection then stay as they are.
  SetDlgItemTextW(dialog, kLapNoteText, mendSentence(result).c_str());
  if (!result.changed) return;
  // The rows hold copies of the race's data, so they are rebuilt as a whole rather than patched.
  clearLapRows(lapList);
  fillLapList(lapList);
  if (lapSortColumn >= 0)
    SendMessageW(lapList, LVM_SORTITEMS, static_cast<WPARAM>(lapSortColumn),
                 reinterpret_cast<LPARAM>(compareLapRows));
  // Comes after the sort, since the lap is scrolled to where it finally stands. Racers count from
  // 0 and laps from 1, hence the different tests.
  if (result.racer >= 0 && result.lap > 0) selectLap(result.racer, result.lap);
}
