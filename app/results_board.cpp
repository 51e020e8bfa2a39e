/*
 * Lays out and paints the board of standings. The client width picks one of two fixed cell tables,
 * and with the font's height that makes a layout from which the cell boxes, the bands and the row
 * under a point are all worked out. paintBoard goes over the header and then band by band, leaving
 * the running display's cell to the control that boardTimeBox places there. Nothing is kept
 * between calls, so painting, placing and hit-testing agree only while their layouts come from the
 * same width and font height.
 */
#include "app/results_board.h"

#include <iterator>

#include "app/lap_chart_view.h"
#include "output/lap_chart.h"
#include "output/standings_text.h"

namespace {

constexpr COLORREF kHeaderBack = RGB(224, 224, 224), kOddBand = RGB(244, 244, 244),
                   kSelectedBand = RGB(204, 228, 247), kSelectedFrame = RGB(0, 84, 153), kText = RGB(0, 0, 0);
constexpr int kStripe = 4;       // the racer's colour down the left of its band
constexpr int kMarkerRoom = 10;  // before a racer's name: its marker

using C = BoardColumn;
// 636 pixels of client width on a landscape screen.
constexpr BoardCell kLandscape[] = {
    {C::Position, 0, 6, 26, false},   {C::Racer, 0, 34, 140, false},    {C::Time, 0, 176, 90, false},
    {C::Laps, 0, 268, 36, false},     {C::LastLap, 0, 306, 128, false}, {C::Gap, 0, 436, 80, false},
    {C::BestLap, 0, 518, 116, false},
};
// 236 pixels on the narrow one, in three lines.
constexpr BoardCell kNarrow[] = {
    {C::Position, 0, 2, 26, false},  {C::Racer, 0, 28, 122, false},  {C::Time, 0, 150, 86, false},
    {C::Laps, 1, 16, 54, true},      {C::LastLap, 1, 72, 164, true}, {C::Gap, 2, 16, 84, true},
    {C::BestLap, 2, 102, 134, true},
};
constexpr COLORREF kLabel = RGB(96, 96, 96);
// In the order of BoardColumn, whose value is the index here; a column added or moved there must
// be added or moved here and in cellText's table.
constexpr const char16_t* kHeaders[] = {u"Pos", u"Racer", u"Time", u"Laps", u"Last lap", u"Gap", u"Best lap"};

bool isTextCell(BoardColumn column) {
  return column == C::Racer;
}

// The standings' text of each column but the running display, which is the static's.
std::u16string cellText(const Standing& s, BoardColumn column) {
  // Indexed by BoardColumn. The third entry only holds the place of Time, so that Laps and the
  // columns after it keep their index; it is never read, as Time returns an empty text.
  constexpr StandingColumn kTextOf[] = {
      StandingColumn::Position, StandingColumn::Racer, StandingColumn::Position, StandingColumn::Laps,
      StandingColumn::LastLap,  StandingColumn::Gap,   StandingColumn::BestLap};
  return column == C::Time ? u"" : standingText(s, kTextOf[static_cast<int>(column)]);
}

// The column decides nothing but the side the text is set to. DT_NOPREFIX keeps an "&" in a name
// as it is, and a text too wide for its box ends in an ellipsis.
void writeCell(HDC dc, const std::u16string& text, RECT box, BoardColumn column) {
  const UINT align = isTextCell(column) ? DT_LEFT : DT_RIGHT;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
            align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void fill(HDC dc, const RECT& box, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &box, brush);
  DeleteObject(brush);
}

void frame(HDC dc, const RECT& box, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &box, brush);
  DeleteObject(brush);
}

// x and y are the marker's centre. The null pen leaves the shape without an outline.
void drawRacerMarker(HDC dc, int racer, int x, int y) {
  const RacerLook& look = kRacerLooks[racer];
  HBRUSH brush = CreateSolidBrush(look.colour);
  HGDIOBJ penBefore = SelectObject(dc, GetStockObject(NULL_PEN)), brushBefore = SelectObject(dc, brush);
  if (look.marker == ChartMarker::Circle) {
    Ellipse(dc, x - 3, y - 3, x + 4, y + 4);
  } else {
    const std::vector<POINT> corners = markerCorners(look.marker, x, y, 3);
    Polygon(dc, corners.data(), static_cast<int>(corners.size()));
  }
  // The brush must be out of the device context before it is deleted; the stock pen needs no
  // deleting.
  SelectObject(dc, penBefore);
  SelectObject(dc, brushBefore);
  DeleteObject(brush);
}

}  // namespace

bool isNarrowBoard(int clientWidth) {
  return clientWidth < kChartLegendRightWidth;
}

BoardLayout boardLayout(int clientWidth, int fontHeight) {
  if (isNarrowBoard(clientWidth))
    return BoardLayout{kNarrow, static_cast<int>(std::size(kNarrow)), 3, fontHeight + 1};
  return BoardLayout{kLandscape, static_cast<int>(std::size(kLandscape)), 1, fontHeight + 6};
}

RECT boardCellBox(const BoardLayout& layout, const BoardCell& cell, int top) {
  return RECT{cell.left + 2, top + cell.line * layout.lineHeight, cell.left + cell.width - 2,
              top + (cell.line + 1) * layout.lineHeight};
}

RECT boardTimeBox(const BoardLayout& layout, int row) {
  for (int i = 0; i < layout.count; ++i)
    if (layout.cells[i].column == C::Time) {
      // Clear of the band's edges, where the selected band has its frame.
      RECT box = boardCellBox(layout, layout.cells[i], layout.bandTop(row));
      box.top += 1;
      box.bottom -= 1;
      return box;
    }
  return RECT{};
}

RECT boardBand(const BoardLayout& layout, int row, int clientWidth) {
  if (row < 0) return RECT{0, 0, clientWidth, layout.lineHeight};
  return RECT{0, layout.bandTop(row), clientWidth, layout.bandTop(row + 1)};
}

int boardRowAt(const BoardLayout& layout, int y, int rows) {
  // Tested before the division, which rounds towards zero: with lines and bands of 19, y = 15
  // would give -4 / 19 = 0 and pass for the leader's row. y = 40 gives 21 / 19 = 1, the second
  // row.
  if (y < layout.bandTop(0)) return -1;
  const int band = (y - layout.bandTop(0)) / layout.bandHeight();
  return band < rows ? band : -1;
}

const char16_t* boardHeader(BoardColumn column) {
  return kHeaders[static_cast<int>(column)];
}

COLORREF boardBandColour(int row, bool selected) {
  if (selected) return kSelectedBand;
  return row % 2 ? kOddBand : RGB(255, 255, 255);
}

void paintBoard(HDC dc, const BoardLayout& layout, const std::vector<Standing>& standings, int clientWidth,
                int selectedRacer) {
  // The texts are drawn without a background of their own, so the band's colour shows behind them.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kText);
  fill(dc, boardBand(layout, -1, clientWidth), kHeaderBack);
  for (int i = 0; i < layout.count; ++i) {
    const BoardCell& cell = layout.cells[i];
    if (cell.labelled) continue;
    RECT box = boardCellBox(layout, cell, 0);
    if (cell.column == C::Racer) box.left += kMarkerRoom;
    writeCell(dc, boardHeader(cell.column), box, cell.column);
  }
  for (size_t r = 0; r < standings.size(); ++r) {
    const int row = static_cast<int>(r);
    const Standing& standing = standings[r];
    const bool selected = standing.racer == selectedRacer;
    const RECT band = boardBand(layout, row, clientWidth);
    fill(dc, band, boardBandColour(row, selected));
    fill(dc, RECT{band.left, band.top, band.left + kStripe, band.bottom}, kRacerLooks[standing.racer].colour);
    // After the fill and the stripe, which would otherwise cover the frame's left edge.
    if (selected) frame(dc, band, kSelectedFrame);
    for (int i = 0; i < layout.count; ++i) {
      const BoardCell& cell = layout.cells[i];
      if (cell.column == C::Time) continue;
      RECT box = boardCellBox(layout, cell, band.top);
      if (cell.column == C::Racer) {
        drawRacerMarker(dc, standing.racer, box.left + 3, (box.top + box.bottom) / 2);
        box.left += kMarkerRoom;
      }
      // Label and value share one box, the label at its left and the value at its right. The text
      // colour is put back at once, since every later cell counts on it.
      if (cell.labelled) {
        SetTextColor(dc, kLabel);
        writeCell(dc, boardHeader(cell.column), box, C::Racer);  // on the left, as a name is
        SetTextColor(dc, kText);
      }
      writeCell(dc, cellText(standing, cell.column), box, cell.column);
    }
  }
}
