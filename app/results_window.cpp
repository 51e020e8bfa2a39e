// The standings as a board: a grey header and one band per racer, each cell in its place of the
// layout (one line per racer on a landscape screen, three on the narrow one), the racer's colour and
// marker beside its name as in the chart below.
#include "app/results_window.h"

#include <vector>

#include "app/lap_chart_view.h"
#include "app/shell.h"
#include "output/lap_chart.h"
#include "output/standings_text.h"
#include "stopwatch/race_changes.h"

namespace {

constexpr WCHAR kResultsClass[] = u"KalvoraResults";
constexpr COLORREF kHeaderBack = RGB(224, 224, 224), kOddBand = RGB(244, 244, 244), kText = RGB(0, 0, 0);
constexpr int kMarkerRoom = 10;  // before a racer's name: its marker

HWND window = nullptr;

struct Cell {
  StandingColumn column;
  int line;  // of the racer's band
  int left, width;
};
using C = StandingColumn;
// 636 pixels of client width on a landscape screen.
constexpr Cell kLandscape[] = {
    {C::Position, 0, 2, 24},  {C::Racer, 0, 30, 96},       {C::Vehicle, 0, 128, 68},
    {C::Laps, 0, 198, 30},    {C::Total, 0, 230, 64},      {C::Gap, 0, 296, 60},
    {C::BestLap, 0, 358, 92}, {C::AverageLap, 0, 452, 52}, {C::BestSpeed, 0, 506, 128},
};
// 236 pixels on the narrow one, in three lines.
constexpr Cell kNarrow[] = {
    {C::Position, 0, 0, 24},     {C::Racer, 0, 22, 114},  {C::Laps, 0, 136, 30},
    {C::Gap, 0, 166, 70},        {C::Vehicle, 1, 16, 88}, {C::Total, 1, 104, 66},
    {C::AverageLap, 1, 170, 66}, {C::BestLap, 2, 16, 96}, {C::BestSpeed, 2, 112, 124},
};

struct Layout {
  const Cell* cells;
  int count;
  int lines;
};

// The narrow screen's window is under the chart's width for a legend beside it.
bool isNarrow(int clientWidth) {
  return clientWidth < kChartLegendRightWidth;
}

Layout layoutFor(int clientWidth) {
  if (isNarrow(clientWidth)) return Layout{kNarrow, static_cast<int>(std::size(kNarrow)), 3};
  return Layout{kLandscape, static_cast<int>(std::size(kLandscape)), 1};
}

RECT cellBox(const Cell& cell, int top, int lineHeight) {
  return RECT{cell.left + 2, top + cell.line * lineHeight, cell.left + cell.width - 2,
              top + (cell.line + 1) * lineHeight};
}

void writeCell(HDC dc, const std::u16string& text, RECT box, StandingColumn column) {
  const UINT align = isTextColumn(column) ? DT_LEFT : DT_RIGHT;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
            align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void fillBand(HDC dc, const RECT& band, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &band, brush);
  DeleteObject(brush);
}

void drawRacerMarker(HDC dc, int racer, int x, int y) {
  const RacerLook& look = kRacerLooks[racer];
  HBRUSH fill = CreateSolidBrush(look.colour);
  HGDIOBJ penBefore = SelectObject(dc, GetStockObject(NULL_PEN)), brushBefore = SelectObject(dc, fill);
  if (look.marker == ChartMarker::Circle) {
    Ellipse(dc, x - 3, y - 3, x + 4, y + 4);
  } else {
    const std::vector<POINT> corners = markerCorners(look.marker, x, y, 3);
    Polygon(dc, corners.data(), static_cast<int>(corners.size()));
  }
  SelectObject(dc, penBefore);
  SelectObject(dc, brushBefore);
  DeleteObject(fill);
}

// The board from the top of the client area; returns where it ends.
int paintStandings(HDC dc, const std::vector<Standing>& standings, int clientWidth, int lineHeight) {
  const Layout layout = layoutFor(clientWidth);
  const int bandHeight = layout.lines * lineHeight;
  fillBand(dc, RECT{0, 0, clientWidth, bandHeight}, kHeaderBack);
  for (int i = 0; i < layout.count; ++i) {
    const Cell& cell = layout.cells[i];
    RECT box = cellBox(cell, 0, lineHeight);
    if (cell.column == C::Racer) box.left += kMarkerRoom;
    writeCell(dc, standingHeader(cell.column), box, cell.column);
  }
  int top = bandHeight;
  for (size_t r = 0; r < standings.size(); ++r, top += bandHeight) {
    if (r % 2) fillBand(dc, RECT{0, top, clientWidth, top + bandHeight}, kOddBand);
    for (int i = 0; i < layout.count; ++i) {
      const Cell& cell = layout.cells[i];
      RECT box = cellBox(cell, top, lineHeight);
      if (cell.column == C::Racer) {
        drawRacerMarker(dc, standings[r].racer, box.left + 3, (box.top + box.bottom) / 2);
        box.left += kMarkerRoom;
      }
      writeCell(dc, standingText(standings[r], cell.column), box, cell.column);
    }
  }
  return top;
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
  const bool narrow = isNarrow(client.right);
  const int lineHeight = metrics.tmHeight + (narrow ? 1 : 3);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kText);
  const std::vector<Standing> standings = raceStandings(readClock(), shownRacerCount());
  const int boardEnd = paintStandings(dc, standings, client.right, lineHeight);
  // On the narrow screen the board's markers beside the names are the chart's legend.
  paintLapChart(dc, RECT{0, boardEnd + 6, client.right, client.bottom - 2}, standings, !narrow);
  SelectObject(dc, fontBefore);
  EndPaint(hwnd, &ps);
}

LRESULT resultsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      paintResults(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers all of it
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (window == hwnd) window = nullptr;
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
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
  if (window) {
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetFocus(window);
    return;
  }
  RECT main{};
  GetClientRect(shell.mainWindow, &main);
  const int barHeight = shell.commandBar ? CommandBar_Height(shell.commandBar) : 0;
  POINT corner{0, barHeight};
  ClientToScreen(shell.mainWindow, &corner);
  window = CreateWindowExW(0, kResultsClass, u"Results", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                           corner.x, corner.y, main.right, main.bottom - barHeight, shell.mainWindow, nullptr,
                           shell.instance, nullptr);
  if (window) SetFocus(window);
}

void refreshResults() {
  if (window) InvalidateRect(window, nullptr, FALSE);
}

void showResultsChange(const RaceChange&) {
  refreshResults();
}

HWND resultsWindow() {
  return window;
}
