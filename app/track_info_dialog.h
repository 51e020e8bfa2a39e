// The Track Info dialog (123): shows the current track, lets the operator pick, edit, save and
// delete library entries, and with OK makes the edited track the current one on every page.
#pragma once

#include "platform/api.h"
#include "store/settings.h"

// Adds every library entry's name to the dialog's name combo (in its sorted place).
void listTracks(HWND dialog);
// Runs the dialog modally, owned by owner.
void showTrackInfo(HWND owner);
// Puts a record into the dialog's controls, the name last.
void showTrackFields(HWND dialog, const TrackInfo& track);
BOOL trackInfoDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
