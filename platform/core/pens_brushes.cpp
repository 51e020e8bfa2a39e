/*
 * Keeps pens and brushes in two handle tables, one per kind, each filled with its stock objects on
 * first use. Creation adds an entry and hands out its handle, the lookups turn a handle back into
 * its object, and deletion tries the pen table before the brush table. Stock objects are told from
 * made ones by handle value alone, so the order in which a table is filled has to follow the stock
 * indices.
 */
#include "platform/core/pens_brushes.h"

#include "platform/core/handle_table.h"
#include "platform/core/paint.h"

namespace device {
namespace {

// Each kind numbers its handles from its own start; the stock objects come first, in index order,
// so that a handle below the first made one is a stock one.
constexpr uintptr_t kFirstBrush = 0xB0000000, kFirstPen = 0xC0000000;
constexpr int kStockBrushes = NULL_BRUSH + 1;  // WHITE_BRUSH .. NULL_BRUSH
constexpr int kFirstStockPen = WHITE_PEN, kStockPens = NULL_PEN - WHITE_PEN + 1;

HandleTable<Brush, HBRUSH>& brushes() {
  static HandleTable<Brush, HBRUSH>* all = [] {
    auto* table = new HandleTable<Brush, HBRUSH>(kFirstBrush);
    for (COLORREF c :
         {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), RGB(0, 0, 0)})
      table->create().second->color = c;
    table->create().second->hollow = true;
    return table;
  }();
  return *all;
}

HandleTable<Pen, HPEN>& pens() {
  static HandleTable<Pen, HPEN>* all = [] {
    auto* table = new HandleTable<Pen, HPEN>(kFirstPen);
    table->create().second->color = RGB(255, 255, 255);
    table->create().second->color = RGB(0, 0, 0);
    table->create().second->style = PS_NULL;
    return table;
  }();
  return *all;
}

bool isStock(HGDIOBJ object, uintptr_t first, int count) {
  auto value = reinterpret_cast<uintptr_t>(object);
  return value >= first && value < first + count;
}

}  // namespace

const Pen* penOf(HPEN pen) {
  return pens().find(pen);
}

const Brush* brushOf(HBRUSH brush) {
  return brushes().find(brush);
}

// The colour pointer may be null when the caller only asks whether the brush fills anything; on
// false it is left untouched.
bool brushColor(HBRUSH brush, COLORREF* color) {
  const Brush* b = brushOf(brush);
  if (!b || b->hollow) return false;
  if (color) *color = b->color;
  return true;
}

HGDIOBJ stockPenOrBrush(int index) {
  // The handle is worked out from the index without touching the table, which relies on the table
  // numbering its entries one by one from kFirstBrush.
  if (index >= 0 && index < kStockBrushes) return reinterpret_cast<HGDIOBJ>(kFirstBrush + index);
  if (index >= kFirstStockPen && index < kFirstStockPen + kStockPens)
    return reinterpret_cast<HGDIOBJ>(kFirstPen + index - kFirstStockPen);
  return nullptr;
}

bool deletePenOrBrush(HGDIOBJ object) {
  // A stock object is reported as deleted but stays, because isStock ends the test before erase
  // runs.
  if (penOf(static_cast<HPEN>(object)))
    return isStock(object, kFirstPen, kStockPens) || pens().erase(static_cast<HPEN>(object));
  if (brushOf(static_cast<HBRUSH>(object)))
    return isStock(object, kFirstBrush, kStockBrushes) || brushes().erase(static_cast<HBRUSH>(object));
  return false;
}

}  // namespace device

using namespace device;

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_NULL) return nullptr;
  auto [handle, pen] = pens().create();
  // A styled pattern is a one-pixel pen's; a wider pen draws it solid.
  pen->style = width > 1 && style != PS_NULL ? PS_SOLID : style;
  pen->width = width > 1 ? width : 1;
  pen->color = color;
  return handle;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto [handle, brush] = brushes().create();
  brush->color = color;
  return handle;
}
