// File > Save Data (the lap viewer's "Save Data..." too) and File > Save Report...: the operator
// picks the file in the Save dialog, output/ writes it, and what went wrong is told here.
#pragma once

#include "platform/api.h"

// The CSV export: the Save dialog offers the track's name with ".csv" in the documents folder.
// owner owns the dialog and the messages.
void saveLapData(HWND owner);
// The race report, offered with ".html", as Save Data is.
void saveRaceReport(HWND owner);
