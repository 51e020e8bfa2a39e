// The lap data viewer: fills its list once when it opens, hands the list each row's texts as it
// draws them, sorts on a header click, exports on "Save Data..." and releases every text when it
// closes.
#include "app/lap_viewer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/shell.h"
#include "output/csv_export.h"
#include "res/resource.h"
#include "store/settings.h"

LapRow lapRows[kMaxLapRows];
int rowCount = 0;
HWND lapList = nullptr;
LapTextHeap lapTextHeap = {[](size_t bytes) { return std::malloc(bytes); },
                           [](void* block) { std::free(block); }};

namespace {

struct LapColumn {
  const WCHAR* header;
  int width;  // pixels
};
constexpr LapColumn kLapColumns[] = {{u"Rcr", 30}, {u"Lap", 30}, {u"Split", 60}, {u"Speed", 60}};
constexpr int kLapColumnCount = 4;

constexpr int kSpeedDigits = 6;
constexpr int kSpeedTextBytes = 24;
constexpr int kNumberUnits = 16;  // any int in decimal

WCHAR* copyText(LPCWSTR text) {
  if (!text) text = u"";
  const size_t bytes = (static_cast<size_t>(lstrlenW(text)) + 1) * sizeof(WCHAR);
  auto* copy = static_cast<WCHAR*>(lapTextHeap.allocate(bytes));
  if (copy) std::memcpy(copy, text, bytes);
  return copy;
}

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
  row = LapRow{copyText(racerText), nullptr, nullptr, nullptr};
  if (row.racerText) row.lapText = copyText(lapText);
  if (row.lapText) row.splitText = copyText(splitText);
  if (row.splitText) row.speedText = copyText(speedText);
  if (row.speedText) return true;
  releaseRow(row);
  return false;
}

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
    recomputeLapSpeed(racer, *lap);
    char speed[kSpeedTextBytes];
    _gcvt(lap->speed, kSpeedDigits, speed);
    WCHAR speedText[kSpeedTextBytes];
    widenWholeText(speed, speedText, kSpeedTextBytes);
    addLapRow(list, racerText, lapText, splitText, speedText);
  }
}

BOOL lapDataCommand(HWND dialog, WORD id) {
  switch (id) {
    case IDCANCEL:
      clearLapRows(lapList);
      EndDialog(dialog, -1);
      return TRUE;
    case kLapSaveDataButton:
      exportLaps(dialog);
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
      initLapColumns(lapList);
      fillLapList(lapList);
      return TRUE;
    case WM_NOTIFY:
      return static_cast<BOOL>(onLapListNotify(dialog, reinterpret_cast<NMHDR*>(lParam)));
    case WM_COMMAND:
      return lapDataCommand(dialog, LOWORD(wParam));
    case WM_DESTROY:
      // However the dialog ends, no text outlives it.
      clearLapRows(lapList);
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
  item.lParam = reinterpret_cast<LPARAM>(&row);
  const auto index = static_cast<int>(SendMessageW(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
  if (index < 0) {
    releaseRow(row);
    return;
  }
  ++rowCount;
  for (int subItem = 1; subItem < kLapColumnCount; ++subItem) {
    LVITEMW text{};
    text.iSubItem = subItem;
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
      if (text) info->item.pszText = const_cast<LPWSTR>(text);
      break;
    }
    case LVN_COLUMNCLICK: {
      const auto* click = reinterpret_cast<const NMLISTVIEW*>(notification);
      SendMessageW(notification->hwndFrom, LVM_SORTITEMS, static_cast<WPARAM>(click->iSubItem),
                   reinterpret_cast<LPARAM>(compareLapRows));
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
      return static_cast<int>(_wtol(a->racerText) - _wtol(b->racerText));
    case 1:
      return static_cast<int>(_wtol(a->lapText) - _wtol(b->lapText));
    case 2:
      return lstrcmpiW(a->splitText, b->splitText);
    case 3: {
      const double x = wcstod(a->speedText, nullptr);
      const double y = wcstod(b->speedText, nullptr);
      return x == y ? 0 : x > y ? 1 : -1;
    }
    default:
      return 0;
  }
}
