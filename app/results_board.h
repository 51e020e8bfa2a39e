// The race's board in the results window: a grey header, then a band per shown racer in the
// standings' order, each with the racer's colour and marker, its position, name, running display,
// laps, last lap, gap and best lap; one line a racer on a landscape screen, three on the narrow one,
// where the second and third lines name their cells beside their texts.
// The running displays are the window's own statics (results_window.cpp), so that a tick repaints
// only the glyph cells that changed; this file lays the bands out and paints all the rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/api.h"
#include "stopwatch/standings.h"

enum class BoardColumn : uint8_t { Position, Racer, Time, Laps, LastLap, Gap, BestLap };

struct BoardCell {
  BoardColumn column;
  int line;  // of the racer's band
  int left, width;
  bool labelled;  // below the first line: the header is not above it, but in the cell beside its text
};

struct BoardLayout {
  const BoardCell* cells;
  int count;
  int lines;       // a band's lines; the header has one
  int lineHeight;  // in pixels
  int bandHeight() const { return lines * lineHeight; }
  int bandTop(int row) const { return lineHeight + row * bandHeight(); }
};

// The narrow screen's window is under the chart's width for a legend beside it.
bool isNarrowBoard(int clientWidth);
// The layout for a client area this wide, in a font of this height.
BoardLayout boardLayout(int clientWidth, int fontHeight);
// Where the text of a cell goes in the band whose top is at top.
RECT boardCellBox(const BoardLayout& layout, const BoardCell& cell, int top);
// Where the racer's running display goes in band `row` (0 the leader's): its cell of the band.
RECT boardTimeBox(const BoardLayout& layout, int row);
// The band of a row, or the header's for row -1, across the whole width.
RECT boardBand(const BoardLayout& layout, int row, int clientWidth);
// The row a point of the client area lies on, or -1 outside every racer's band.
int boardRowAt(const BoardLayout& layout, int y, int rows);
// Where the board ends: below the header and every racer's band.
inline int boardBottom(const BoardLayout& layout, int rows) {
  return layout.bandTop(rows);
}

// "Pos", "Racer", "Time", "Laps", "Last lap", "Gap", "Best lap".
const char16_t* boardHeader(BoardColumn column);
// The band's colour: the selected row's, else alternating.
COLORREF boardBandColour(int row, bool selected);
// The header and the bands of these standings, the running displays left to the statics over them.
void paintBoard(HDC dc, const BoardLayout& layout, const std::vector<Standing>& standings, int clientWidth,
                int selectedRacer);
