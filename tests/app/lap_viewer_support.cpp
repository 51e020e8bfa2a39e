/*
 * Finds the open viewer and reads its list through window messages, so the tests see what the
 * control answers and not only what the table holds. Screen points are worked out from fixed pixel
 * sizes and then converted from the list's client area, so they hold wherever the dialog stands.
 * The counting heap works by swapping the two functions the viewer calls for its row texts, and
 * its counters are shared static state that install sets back to zero.
 */
#include "tests/app/lap_viewer_support.h"

#include <cstdlib>

#include "tests/support/device_test.h"

namespace viewer_testing {

namespace {

constexpr int kColumnWidths[] = {30, 30, 60, 60};
constexpr int kBorder = 2;
constexpr int kHeaderHeight = 19;
constexpr int kRowHeight = 17;

LapTextHeap originalHeap{};

void* countedAllocate(size_t bytes) {
  // The request is counted before it is compared, so numbers start at 1 and a refuseAt of 0 never
  // matches. A refused request does not count as handed out, which keeps live() right.
  if (++CountingHeap::requests == CountingHeap::refuseAt) return nullptr;
  void* block = std::malloc(bytes);
  if (block) ++CountingHeap::handedOut;
  return block;
}

void countedRelease(void* block) {
  ++CountingHeap::givenBack;
  std::free(block);
}

std::u16string itemText(HWND list, int item, int column) {
  WCHAR buffer[64] = {};
  LVITEMW it{};
  it.iSubItem = column;
  it.pszText = buffer;
  it.cchTextMax = 64;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
  return buffer;
}

int itemCount(HWND list) {
  return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

POINT onScreen(HWND list, int x, int y) {
  POINT p{x, y};
  ClientToScreen(list, &p);
  return p;
}

// Adds the border, the widths of the columns to the left and half of its own. Column 2 gives 2 +
// 30 + 30 + 30 = 92.
int columnMiddle(int column) {
  int x = kBorder;
  for (int i = 0; i < column; ++i) x += kColumnWidths[i];
  return x + kColumnWidths[column] / 2;
}

}  // namespace

// While another window such as the Save dialog is active this gives null, even though the viewer
// still exists behind it.
HWND viewer() {
  HWND active = GetActiveWindow();
  return active && testing_device::windowText(active) == u"Lap Data" ? active : nullptr;
}

HWND viewerList() {
  return GetDlgItem(viewer(), kLapList);
}

std::vector<std::u16string> listedRows(HWND list) {
  std::vector<std::u16string> rows;
  for (int i = 0; i < itemCount(list); ++i) {
    std::u16string row;
    for (int column = 0; column < 4; ++column) row += (column ? u" " : u"") + itemText(list, i, column);
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::u16string> listedColumn(HWND list, int column) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < itemCount(list); ++i) texts.push_back(itemText(list, i, column));
  return texts;
}

// Looks at every slot and not just the first rowCount, so a text left behind past the last row is
// found too.
bool noTextsHeld() {
  for (const LapRow& row : lapRows)
    if (row.racerText || row.lapText || row.splitText || row.speedText) return false;
  return true;
}

std::vector<const LapRow*> itemRows(HWND list) {
  std::vector<const LapRow*> data;
  for (int i = 0; i < itemCount(list); ++i) {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = i;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    data.push_back(reinterpret_cast<const LapRow*>(it.lParam));
  }
  return data;
}

POINT headerPoint(HWND list, int column) {
  return onScreen(list, columnMiddle(column), kBorder + kHeaderHeight / 2);
}

// Counts rows from the top one shown, not from item 0. Row 3 has its middle at 2 + 19 + 51 + 8 =
// 80.
POINT rowPoint(HWND list, int shownRow, int column) {
  return onScreen(list, columnMiddle(column),
                  kBorder + kHeaderHeight + shownRow * kRowHeight + kRowHeight / 2);
}

// Also zeroes refuseAt, so a test has to choose the request to refuse after this call.
void CountingHeap::install() {
  requests = handedOut = givenBack = refuseAt = 0;
  originalHeap = lapTextHeap;
  lapTextHeap = LapTextHeap{countedAllocate, countedRelease};
}

void CountingHeap::remove() {
  lapTextHeap = originalHeap;
}

}  // namespace viewer_testing
