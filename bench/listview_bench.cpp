// The lap viewer's list at its largest: 2000 rows inserted with the racer as item text and the
// other three columns as callback texts, then sorted by a numeric comparison of a row text, as a
// header click does. Also one painting pass of the shown rows, which asks for their texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/core/device_state.h"
#include "platform/core/paint_pass.h"
#include "platform/display/display.h"
#include "platform/display/headless/headless_display.h"

namespace {

constexpr int kRows = 2000;

// The list holds pointers to these rows as item parameters, so the vector must neither reallocate
// nor die while the list can still ask for texts.
struct Row {
  std::u16string racer, lap, split, speed;
};

std::vector<Row> makeRows() {
  std::vector<Row> rows(kRows);
  // Row 251 becomes racer 2, lap 2, with speed 1000 + 648 = 1648, as 251 * 7919 leaves 648 modulo
  // 997.
  for (int i = 0; i < kRows; ++i) {
    auto text = [](int v) {
      std::string s = std::to_string(v);
      return std::u16string(s.begin(), s.end());
    };
    // Laps of eight racers, listed racer by racer; the sort by lap number interleaves them.
    rows[i] = {text(i / 250 + 1), text(i % 250 + 1), u"01:30.00", text(1000 + (i * 7919) % 997)};
  }
  return rows;
}

// The list view passes the two items' lParams, here Row pointers. Laps run from 1 to 250, so the
// difference can't overflow; the eight racers' rows of one lap compare equal.
int compareLaps(LPARAM a, LPARAM b, LPARAM) {
  return _wtol(reinterpret_cast<const Row*>(a)->lap.c_str()) -
         _wtol(reinterpret_cast<const Row*>(b)->lap.c_str());
}

LRESULT ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
    // The row comes from the item's lParam, not its index, so after a sort each item still gets
    // its own texts.
    const Row* row = reinterpret_cast<const Row*>(info->item.lParam);
    const std::u16string* texts[] = {&row->racer, &row->lap, &row->split, &row->speed};
    if (info->item.iSubItem >= 0 && info->item.iSubItem < 4)
      info->item.pszText = const_cast<LPWSTR>(texts[info->item.iSubItem]->c_str());
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

struct ListFixture {
  // As a member the screen outlives the destructor's body, which resets the device state while the
  // screen is still installed.
  device::HeadlessDisplay screen;
  HWND owner = nullptr;
  HWND list = nullptr;

  ListFixture() {
    device::resetDeviceState();
    device::setDisplay(&screen);
    InitCommonControls();
    WNDCLASSW wc{};
    wc.lpfnWndProc = ownerProc;
    wc.lpszClassName = u"lap-owner";
    RegisterClassW(&wc);
    owner =
        CreateWindowExW(0, u"lap-owner", u"", WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, 15, 32, 205,
                           149, owner, reinterpret_cast<HMENU>(1000), nullptr, nullptr);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    const char16_t* headers[] = {u"Rcr", u"Lap", u"Split", u"Speed"};
    const int widths[] = {30, 30, 60, 60};
    for (int i = 0; i < 4; ++i) {
      LVCOLUMNW c{};
      c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
      c.fmt = LVCFMT_RIGHT;
      c.cx = widths[i];
      c.pszText = const_cast<LPWSTR>(headers[i]);
      c.iSubItem = i;
      SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&c));
    }
  }
  ~ListFixture() {
    device::resetDeviceState();
    device::setDisplay(nullptr);
  }

  // Needs an emptied list and at least kRows rows. Item n is inserted at index n, so the texts set
  // next by the same index land on it.
  void fill(const std::vector<Row>& rows) {
    for (int n = 0; n < kRows; ++n) {
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
      item.iItem = n;
      item.pszText = const_cast<LPWSTR>(rows[n].racer.c_str());
      item.lParam = reinterpret_cast<LPARAM>(&rows[n]);
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      for (int sub = 1; sub <= 3; ++sub) {
        LVITEMW text{};
        text.iSubItem = sub;
        // The callback marker stores no text: the list asks ownerProc with LVN_GETDISPINFOW when
        // it needs one.
        text.pszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(list, LVM_SETITEMTEXTW, n, reinterpret_cast<LPARAM>(&text));
      }
    }
  }
};

void BM_InsertAndSort2000Rows(benchmark::State& state) {
  // Declared before the fixture and so destroyed after it, since the items point into these rows.
  std::vector<Row> rows = makeRows();
  ListFixture f;
  for (auto _ : state) {
    // Emptying and refilling inside the timing gives every sort the racer-by-racer order again.
    SendMessageW(f.list, LVM_DELETEALLITEMS, 0, 0);
    f.fill(rows);
    SendMessageW(f.list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(compareLaps));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertAndSort2000Rows)->Unit(benchmark::kMillisecond);

void BM_Insert2000Rows(benchmark::State& state) {
  std::vector<Row> rows = makeRows();
  ListFixture f;
  for (auto _ : state) {
    state.PauseTiming();
    SendMessageW(f.list, LVM_DELETEALLITEMS, 0, 0);
    state.ResumeTiming();
    f.fill(rows);
  }
}
BENCHMARK(BM_Insert2000Rows)->Unit(benchmark::kMillisecond);

void BM_Sort2000Rows(benchmark::State& state) {
  std::vector<Row> rows = makeRows();
  ListFixture f;
  // Filled once, untimed; from the second pass on the sort meets rows already in lap order.
  f.fill(rows);
  for (auto _ : state) SendMessageW(f.list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(compareLaps));
}
BENCHMARK(BM_Sort2000Rows)->Unit(benchmark::kMillisecond);

void BM_Paint2000RowList(benchmark::State& state) {
  std::vector<Row> rows = makeRows();
  ListFixture f;
  f.fill(rows);
  // Index 1500 is racer 7's lap 1 (1500 / 250 + 1 = 7), so the painted rows lie far from the top.
  SendMessageW(f.list, LVM_ENSUREVISIBLE, 1500, 0);
  for (auto _ : state) {
    // Without a fresh invalidation the next pass would find nothing to draw.
    InvalidateRect(f.list, nullptr, FALSE);
    device::paintInvalidWindows();
  }
}
BENCHMARK(BM_Paint2000RowList)->Unit(benchmark::kMicrosecond);

}  // namespace
