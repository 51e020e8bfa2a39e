// The lap data viewer (dialog 124): every lap of every shown racer in a four-column list, sorted by
// a click on a column header, with the export a button away and the mends on the selected lap
// (Delete, or the context menu). The row texts live on the heap while
// the dialog is open; the list asks for them as it draws.
#pragma once

#include <cstddef>

#include "platform/api.h"
#include "res/resource.h"

// The texts of one row, each a heap copy owned by the viewer; all null for a free slot.
struct LapRow {
  WCHAR* racerText;
  WCHAR* lapText;
  WCHAR* splitText;
  WCHAR* speedText;
};

constexpr int kMaxLapRows = 2000;
constexpr int kLapNoteText = 1002;  // below the list: what the latest mend did

// The commands of the list's context menu; racer n's "Give to Racer n" is kLapGiveToRacer + n - 1.
constexpr UINT kLapTakeBack = 1;
constexpr UINT kLapSplit = 2;
constexpr UINT kLapUndo = 3;
constexpr UINT kLapGiveToRacer = 10;

// The rows of the open viewer, in the order they were listed (sorting reorders the list's items,
// never the table). rowCount is 0 while the viewer is closed.
extern LapRow lapRows[kMaxLapRows];
extern int rowCount;
// The viewer's list view while the dialog is open, else null.
extern HWND lapList;

// Where the row texts are copied to and released from: the C run-time's heap. A test may put a
// heap in its place that runs out.
struct LapTextHeap {
  void* (*allocate)(size_t bytes);
  void (*release)(void* block);
};
extern LapTextHeap lapTextHeap;

// Runs the viewer modally, owned by owner; returns when it is closed. Does nothing while a viewer
// is already open.
void showLapData(HWND owner);
BOOL lapDataDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Full-row selection and the columns "Rcr", "Lap", "Split" and "Speed".
void initLapColumns(HWND list);
// One row per lap of racers 1 to timerCount, each lap's speed recomputed and stored first.
void fillLapList(HWND list);
// Copies the four texts into the next slot of the table and lists them as item n. A row that finds
// the table full, a text that cannot be copied or an item the list refuses is left out, and
// nothing of it is kept.
void addLapRow(HWND list, LPCWSTR racerText, LPCWSTR lapText, LPCWSTR splitText, LPCWSTR speedText);
// Empties the list, then releases every text of the table.
void clearLapRows(HWND list);
// WM_NOTIFY of the list: texts on request and sorting on a header click. Always 0.
LRESULT onLapListNotify(HWND dialog, NMHDR* notification);
// LVM_SORTITEMS comparison of two rows by column: numbers for the racer, the lap and the speed,
// the split as text.
int compareLapRows(LPARAM row1, LPARAM row2, LPARAM column);
// A mend told while the viewer is open: its rows are listed anew in the order the user sorted
// them, the mended lap selected and in view, and the note shown below them.
struct MendResult;
void showMendInLapViewer(const MendResult& result);
