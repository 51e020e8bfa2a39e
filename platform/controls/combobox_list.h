// The drop-down list of a combo box: a pop-up on top of the row list that shows the box's items
// (asked for with CB_GETCOUNT and CB_GETLBTEXT), holds the mouse while it is open and tells the
// box what the user did with the messages below. The box moves its highlight for the keys, which
// stay with the box or its edit part.
#pragma once

#include "platform/api.h"

namespace device {

// From the list to its combo box; lParam is the list, so a message from a list that the box has
// already let go is recognised and ignored.
constexpr UINT kMsgComboListPick = WM_USER + 0x7B00;    // wParam: the item the user took
constexpr UINT kMsgComboListCancel = WM_USER + 0x7B01;  // a click elsewhere, or the mouse taken away
constexpr UINT kMsgComboListGone = WM_USER + 0x7B02;    // destroyed by its owner, not by the box

// Opens the list over the screen rectangle at, rows rowHeight high, with row hot highlighted and
// in view; the list takes the mouse. nullptr when the window could not be made.
HWND openComboList(HWND combo, const RECT& at, int rowHeight, int hot);
// The highlighted row, or -1.
int comboListHot(HWND list);
// Highlights row and scrolls it into view.
void setComboListHot(HWND list, int row);
// Up, Down, Page Up, Page Down, Home and End move the highlight; false for any other key.
bool comboListKey(HWND list, UINT vk);
// The box's items changed while the list is open: one inserted or deleted at, or all removed.
void comboListInserted(HWND list, int at);
void comboListDeleted(HWND list, int at);
void comboListEmptied(HWND list);

void registerComboListClass();

}  // namespace device
