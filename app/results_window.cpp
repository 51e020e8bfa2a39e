// The results window: the race's board above the lap chart. Each band's running display is a static
// of the window's, given the text of its racer's page at every tick; the rest is painted once per
// change of the race, from the standings taken then.
#include "app/results_window.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "app/lap_chart_view.h"
#include "app/results_board.h"
#include "app/shell.h"
#include "res/resource.h"
#include "stopwatch/race_changes.h"

namespace {

constexpr WCHAR kResultsClass[] = u"KalvoraResults";
constexpr int kFirstTimeId = 100;  // the running displays' statics, by row

// All the state of the one results window. standings is in row order and rowOf leads back from a
// racer to its row, so the two are set together, in rankAndShow. A window handle that is not null
// means the board is open.
struct Board {
  HWND window = nullptr;
  HWND times[kMaxRacers] = {};  // by row
  HBRUSH bands[3] = {};         // even, odd, selected: the statics' faces
  std::vector<Standing> standings;
  int rowOf[kMaxRacers] = {};  // the row of each shown racer
  int selectedRacer = 0;
};
Board board;

// Measures the same font that paintResults draws with; a different one would put the running
// displays and the clicked rows out of line with the painted bands.
BoardLayout layoutOf(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  HDC dc = GetDC(hwnd);
  HGDIOBJ before = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, before);
  ReleaseDC(hwnd, dc);
  return boardLayout(client.right, metrics.tmHeight);
}

int clientWidthOf(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return client.right;
}

// What the racer's page shows in its running display; a racer without a page, its record's time.
void pageRunningTime(int racer, WCHAR (&text)[kTimeTextUnits]) {
  // The text stays empty if the page's control yields none.
  text[0] = 0;
  if (racers[racer].page)
    GetDlgItemTextW(racers[racer].page, kRunningTimeControl, text, kTimeTextUnits);
  else
    formatRunningTime(text, racers[racer].elapsed);
}

void showTimeOf(int racer) {
  // A racer outside the standings has row -1. The upper bound also covers the time before the
  // first ranking, when rowOf is all 0 and standings is empty.
  const int row = board.rowOf[racer];
  if (row < 0 || row >= static_cast<int>(board.standings.size())) return;
  WCHAR text[kTimeTextUnits];
  pageRunningTime(racer, text);
  SetWindowTextW(board.times[row], text);
}

// The standings taken anew, each row's static given its racer's display, and the board repainted.
void rankAndShow(Centiseconds now) {
  board.standings = raceStandings(now, shownRacerCount());
  const int rows = static_cast<int>(board.standings.size());
  // Cleared first, or a racer no longer in the standings would keep its old row and write into
  // another racer's display.
  for (int& row : board.rowOf) row = -1;
  for (int r = 0; r < rows; ++r) board.rowOf[board.standings[static_cast<size_t>(r)].racer] = r;
  // The selection belongs to the racer, not to the row: a selected leader who falls to third stays
  // selected there. Only when its racer has left the standings does it pass to the new leader.
  if (rows > 0 && board.rowOf[board.selectedRacer] < 0) board.selectedRacer = board.standings[0].racer;
  const BoardLayout layout = layoutOf(board.window);
  for (int r = 0; r < kMaxRacers; ++r) {
    HWND time = board.times[r];
    if (r >= rows) {
      ShowWindow(time, SW_HIDE);
      continue;
    }
    const RECT box = boardTimeBox(layout, r);
    SetWindowPos(time, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    showTimeOf(board.standings[static_cast<size_t>(r)].racer);
    // Shown without being activated, so that a new ranking does not take the focus from where the
    // operator is working.
    ShowWindow(time, SW_SHOWNA);
  }
  InvalidateRect(board.window, nullptr, FALSE);
}

void select(int racer) {
  if (racer == board.selectedRacer || board.rowOf[racer] < 0) return;
  const BoardLayout layout = layoutOf(board.window);
  const int width = clientWidthOf(board.window);
  // Only the band that loses the selection and the one that gains it are repainted. The old one is
  // found through selectedRacer, which is therefore changed after the loop.
  for (int row : {board.rowOf[board.selectedRacer], board.rowOf[racer]}) {
    const RECT band = boardBand(layout, row, width);
    InvalidateRect(board.window, &band, FALSE);
  }
  board.selectedRacer = racer;
}

void selectRow(int row) {
  const int rows = static_cast<int>(board.standings.size());
  if (rows == 0) return;
  // Rows beyond either end stop at it, so keyDown can pass row - 1 or row + 1 unchecked: Up on the
  // leader asks for -1 and stays at 0.
  row = std::clamp(row, 0, rows - 1);
  select(board.standings[static_cast<size_t>(row)].racer);
}

// Closing shows the selected racer's page.
void closeBoard() {
  // Read before the window goes: DestroyWindow runs WM_DESTROY before it returns, and that resets
  // the board and its selection to 0.
  const int racer = board.selectedRacer;
  DestroyWindow(board.window);
  if (shell.sheetWindow && racer < shownRacerCount())
    SendMessageW(shell.sheetWindow, PSM_SETCURSEL, static_cast<WPARAM>(racer), 0);
}

void paintResults(HWND hwnd) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client{};
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ fontBefore = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const BoardLayout layout = boardLayout(client.right, metrics.tmHeight);
  paintBoard(dc, layout, board.standings, client.right, board.selectedRacer);
  // The chart takes what the bands leave. With a font 13 high and four racers, a landscape board
  // ends at 19 + 4 * 19 = 95 and the chart starts at 101; a narrow one ends at 14 + 4 * 42 = 182
  // and the chart starts at 188.
  const int boardEnd = boardBottom(layout, static_cast<int>(board.standings.size()));
  // On the narrow screen the board's markers beside the names are the chart's legend.
  paintLapChart(dc, RECT{0, boardEnd + 6, client.right, client.bottom - 2}, board.standings,
                !isNarrowBoard(client.right));
  SelectObject(dc, fontBefore);
  EndPaint(hwnd, &ps);
}

// The face of a running display: its band's.
LRESULT timeColours(HDC dc, HWND time) {
  // The control's number gives its row: 103 is row 3, an odd band unless its racer is selected.
  // The brush handed back stays the board's own and must live as long as the statics do.
  const int row = GetDlgCtrlID(time) - kFirstTimeId;
  if (row < 0 || row >= static_cast<int>(board.standings.size())) return 0;
  const bool selected = board.standings[static_cast<size_t>(row)].racer == board.selectedRacer;
  SetTextColor(dc, RGB(0, 0, 0));
  return reinterpret_cast<LRESULT>(board.bands[selected ? 2 : row % 2]);
}

void keyDown(WPARAM key) {
  const int row = board.rowOf[board.selectedRacer];
  switch (key) {
    case VK_ESCAPE:
    case VK_RETURN:
      closeBoard();
      break;
    case VK_UP:
      selectRow(row - 1);
      break;
    case VK_DOWN:
      selectRow(row + 1);
      break;
    case VK_HOME:
      selectRow(0);
      break;
    case VK_END:
      selectRow(static_cast<int>(board.standings.size()) - 1);
      break;
    default:
      break;
  }
}

// One static for each possible racer, hidden and without size until rankAndShow places it; a
// change in the number of racers then only shows or hides statics.
void createTimes(HWND hwnd) {
  for (int r = 0; r < kMaxRacers; ++r) {
    board.times[r] = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | SS_RIGHT | SS_CENTERIMAGE, 0, 0, 0, 0,
                                     hwnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kFirstTimeId + r)),
                                     shell.instance, nullptr);
    SendMessageW(board.times[r], WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
  }
  // k = 0 and 1 give the plain even and odd colours, k = 2 the selected one: the order in which
  // timeColours picks them.
  for (int k = 0; k < 3; ++k) board.bands[k] = CreateSolidBrush(boardBandColour(k % 2, k == 2));
}

LRESULT resultsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      createTimes(hwnd);
      return 0;
    case WM_PAINT:
      paintResults(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers all of it
    case WM_CTLCOLORSTATIC:
      return timeColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      const int row = boardRowAt(layoutOf(hwnd), static_cast<short>(HIWORD(lParam)),
                                 static_cast<int>(board.standings.size()));
      // A click on the header or the chart gives -1, which selectRow would turn into the leader's
      // row.
      if (row >= 0) selectRow(row);
      return 0;
    }
    case WM_KEYDOWN:
      keyDown(wParam);
      return 0;
    case WM_CLOSE:
      closeBoard();
      return 0;
    case WM_DESTROY:
      if (board.window == hwnd) {
        // The statics go with their parent window, but the brushes are the board's to delete. The
        // fresh Board also clears the window handle, so race changes are ignored again and
        // showResults makes a new window.
        for (HBRUSH& brush : board.bands) DeleteObject(brush);
        board = Board{};
      }
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// The racer whose page the sheet shows.
int shownPageRacer() {
  // The racer's number is its record's place in the racers array; without a page or a record the
  // first racer is taken.
  auto* page = reinterpret_cast<HWND>(SendMessageW(shell.sheetWindow, PSM_GETCURRENTPAGEHWND, 0, 0));
  RacerRecord* racer = page ? racerFromPage(page) : nullptr;
  return racer ? static_cast<int>(racer - racers) : 0;
}

}  // namespace

bool registerResultsClass(HINSTANCE instance) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = resultsProc;
  wc.hInstance = instance;
  wc.lpszClassName = kResultsClass;
  return RegisterClassW(&wc) != 0;
}

void showResults() {
  if (board.window) {
    SetWindowPos(board.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetFocus(board.window);
    return;
  }
  RECT main{};
  GetClientRect(shell.mainWindow, &main);
  const int barHeight = shell.commandBar ? CommandBar_Height(shell.commandBar) : 0;
  // A popup is placed in screen coordinates, so the corner below the command bar is converted.
  // With a client area 480 high and a bar of 26, the window is 454 high.
  POINT corner{0, barHeight};
  ClientToScreen(shell.mainWindow, &corner);
  const int selected = shownPageRacer();
  board.window = CreateWindowExW(0, kResultsClass, u"Results", WS_POPUP | WS_CAPTION | WS_SYSMENU, corner.x,
                                 corner.y, main.right, main.bottom - barHeight, shell.mainWindow, nullptr,
                                 shell.instance, nullptr);
  if (!board.window) return;
  // Set before the ranking, which keeps this racer selected if it is in the standings; and the
  // ranking comes before the window is shown, so the first paint has its standings and displays.
  board.selectedRacer = selected;
  rankAndShow(readClock());
  ShowWindow(board.window, SW_SHOW);
  SetFocus(board.window);
}

void refreshResults() {
  if (board.window) rankAndShow(readClock());
}

void showResultsChange(const RaceChange& change) {
  if (!board.window) return;
  // Every event but a display tick may change the order or the painted texts, so it ranks anew at
  // the change's own time. A tick only rewrites the displays of the racers it names.
  if (change.event != RaceEvent::Display) {
    rankAndShow(change.now);
    return;
  }
  // The mask keeps the bits within the arrays. Each round takes the lowest bit and clears it: 20
  // (binary 10100) gives racer 2, then 20 & 19 = 16 gives racer 4, then 0 ends the loop.
  for (unsigned bits = change.racers & ((1u << kMaxRacers) - 1); bits; bits &= bits - 1)
    showTimeOf(std::countr_zero(bits));
}

HWND resultsWindow() {
  return board.window;
}

int resultsSelectedRacer() {
  return board.window ? board.selectedRacer : -1;
}

// The row is checked against kMaxRacers, not the standings, so a row below the last racer gives
// its hidden static rather than null.
HWND resultsRowTime(int row) {
  return board.window && row >= 0 && row < kMaxRacers ? board.times[row] : nullptr;
}
