/*
 * Runs a pop-up window that stores no item text: its state holds the combo box's handle and the
 * rows' count, scroll position and highlight, and painting asks the box for each text it needs.
 * openComboList hands the box's handle to create through the creation parameters, and from then on
 * the window handler and the exported functions work on the same state. The exported functions
 * find it through stateOf and leave a handle that is not a list alone. The row count is read from
 * the box at creation, so later changes have to be reported through comboListInserted,
 * comboListDeleted or comboListEmptied.
 */
#include "platform/controls/combobox_list.h"

#include <algorithm>
#include <string>

#include "platform/controls/controls.h"
#include "platform/controls/row_list.h"
#include "platform/core/paint.h"
#include "platform/core/style.h"
#include "platform/core/window.h"

namespace device {
namespace {

const char16_t kComboListClass[] = u"device.ComboList";

struct ComboListState {
  HWND combo = nullptr;
  RowList rows;  // rows.selection is the highlighted row
};

struct ComboListSetup {
  HWND combo;
  int rowHeight;
};

// The class is checked before the state is fetched, because a live handle may belong to another
// kind of window, whose state has a different type.
ComboListState* stateOf(HWND list) {
  Window* w = windowFromHandle(list);
  return w && w->windowClass && w->windowClass->name == kComboListClass ? controlState<ComboListState>(w)
                                                                        : nullptr;
}

// CB_GETCOUNT answers CB_ERR, which is -1, on failure; that becomes an empty list.
int itemCount(HWND combo) {
  return std::max(0, static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)));
}

// The reported length leaves out the terminator, so a text of 3 gets a buffer of 4 and is cut back
// to 3. An error, or a copied length above the reported one, gives an empty string.
std::u16string itemText(HWND combo, int item) {
  LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0);
  if (length <= 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  LRESULT copied =
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 && copied <= length ? static_cast<size_t>(copied) : 0);
  return text;
}

// Tells the box; the box may destroy the list before this returns.
void tellCombo(HWND list, const ComboListState* s, UINT msg, int item = 0) {
  // Callers return straight after this and read neither s nor the window again.
  SendMessageW(s->combo, msg, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(list));
}

// Only a combo box opens a list: a window of this class made any other way fails to be created.
LRESULT create(Window* w, ComboListState* s, const CREATESTRUCTW* cs) {
  auto* setup = cs ? static_cast<const ComboListSetup*>(cs->lpCreateParams) : nullptr;
  if (!setup || !windowFromHandle(setup->combo)) return -1;
  // The setup lives on openComboList's stack, so its values are taken over here and the pointer is
  // not kept.
  s->combo = setup->combo;
  s->rows.window = w->handle;
  // The inset of 1 keeps the rows off the frame that paint draws round the client area.
  placeRows(s->rows, style::inset(clientRect(w), 1), 0, setup->rowHeight);
  setRowCount(s->rows, itemCount(s->combo));
  return 0;
}

void paint(Window* w, const ComboListState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w->handle, &ps);
  frameRect(dc, clientRect(w), style::kDarkShadow);
  TextRowLook look;
  look.font = fontOf(s->combo);
  paintRowList(dc, s->rows, ps.rcPaint, true, [&](HDC rowDc, int row, const RECT& rect) {
    look.selected = row == s->rows.selection;
    paintTextRow(rowDc, rect, itemText(s->combo, row), look);
    return true;
  });
  EndPaint(w->handle, &ps);
}

LRESULT handleComboList(Window* w, ComboListState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->handle;
  // The words are read as signed because the captured mouse also reports points left of or above
  // the list: 0xFFFB is -5, not 65531.
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (msg) {
    case WM_PAINT:
      paint(w, s);
      return 0;
    case WM_MOUSEMOVE:
      // While a part of the scroll bar is held, moves belong to it and the highlight stays.
      // Otherwise the highlight follows the pointer, and keeps its last row where there is none
      // under it.
      if (s->rows.bar.pressed != ScrollPart::None)
        dragRowsBar(s->rows, p);
      else if (int row = rowAt(s->rows, p); row >= 0)
        setSelectedRow(s->rows, row);
      return 0;
    case WM_LBUTTONDOWN:
      if (!contains(clientRect(w), p)) {
        tellCombo(hwnd, s, kMsgComboListCancel);  // a click outside closes the list and changes nothing
      } else if (!pressRowsBar(s->rows, p)) {
        // A press just highlights. The choice is made on release, so the user can press on one row
        // and slide to another.
        if (int row = rowAt(s->rows, p); row >= 0) setSelectedRow(s->rows, row);
      }
      return 0;
    case WM_LBUTTONUP:
      // The release of the click that opened the list lands outside it and is no choice.
      if (!releaseRowsBar(s->rows))
        if (int row = rowAt(s->rows, p); row >= 0) tellCombo(hwnd, s, kMsgComboListPick, row);
      return 0;
    case WM_MOUSEWHEEL:
      return wheelRows(s->rows, wParam, lParam);
    case WM_CAPTURECHANGED:
      tellCombo(hwnd, s, kMsgComboListCancel);  // another window took the mouse
      return 0;
    case WM_DESTROY:
      tellCombo(hwnd, s, kMsgComboListGone);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

constexpr ControlProc<ComboListState> kComboList{create, nullptr, handleComboList};

LRESULT comboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return runControl(kComboList, hwnd, msg, wParam, lParam);
}

}  // namespace

HWND openComboList(HWND combo, const RECT& at, int rowHeight, int hot) {
  Window* box = windowFromHandle(combo);
  if (!box) return nullptr;
  ComboListSetup setup{combo, rowHeight};
  HWND list = CreateWindowExW(WS_EX_TOPMOST, kComboListClass, u"", WS_POPUP | WS_VISIBLE, at.left, at.top,
                              width(at), height(at), topLevelOf(box)->handle, nullptr, nullptr, &setup);
  // No state means that creation failed, so there is nothing to highlight and the mouse is not
  // captured.
  ComboListState* s = stateOf(list);
  if (!s) return nullptr;
  setComboListHot(list, hot);
  SetCapture(list);
  return list;
}

int comboListHot(HWND list) {
  ComboListState* s = stateOf(list);
  return s ? s->rows.selection : -1;
}

void setComboListHot(HWND list, int row) {
  if (ComboListState* s = stateOf(list)) {
    setSelectedRow(s->rows, row);
    // Scrolls to the stored selection rather than to row, so the view follows what setSelectedRow
    // settled on.
    showRow(s->rows, s->rows.selection);
  }
}

bool comboListKey(HWND list, UINT vk) {
  ComboListState* s = stateOf(list);
  if (!s) return false;
  int to = rowForKey(vk, s->rows.selection, rowCount(s->rows), pageRows(s->rows));
  // A negative row means the key does not move the highlight; false leaves it to the caller.
  if (to < 0) return false;
  setComboListHot(list, to);
  return true;
}

void comboListInserted(HWND list, int at) {
  if (ComboListState* s = stateOf(list)) rowInserted(s->rows, at);
}

void comboListDeleted(HWND list, int at) {
  if (ComboListState* s = stateOf(list)) rowDeleted(s->rows, at);
}

void comboListEmptied(HWND list) {
  if (ComboListState* s = stateOf(list)) {
    // Cleared along with the count, so that comboListHot does not report a row that is gone.
    s->rows.selection = -1;
    setRowCount(s->rows, 0);
  }
}

void registerComboListClass() {
  registerControlClass(kComboListClass, comboListProc);
}

}  // namespace device
