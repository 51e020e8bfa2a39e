// The racer sheet's pages: their captions, their controls, and the running-time font's height.
// The operations themselves are declared with the rest of the shell in app/shell.h.
#pragma once

#include "platform/api.h"
#include "stopwatch/racer.h"

// Page i's caption: "Racer 1" to "Racer 8".
extern const WCHAR* const kPageCaptions[kMaxRacers];

// Controls of a racer page.
constexpr int kRunningTimeControl = 3000;
constexpr int kLapCounterControl = 2500;
constexpr int kStartStopButton = 1004;
constexpr int kLapResetButton = 1002;
constexpr int kSpeedUnitCombo = 4001;
constexpr int kLastLapList = 5003;  // row 0 the last lap's time, row 1 its speed
constexpr int kPrevLapList = 5002;  // the same for the lap before
constexpr int kBestLapControl = 2000;
constexpr int kBestSpeedControl = 2001;
constexpr int kAvgLapControl = 2002;
constexpr int kAvgSpeedControl = 2003;
constexpr int kDriverEdit = 101;
constexpr int kVehicleEdit = 102;
constexpr int kCommentsEdit = 103;
constexpr int kLapLengthControl = 1033;
constexpr int kDistanceUnitControl = 1077;

// String-table texts of the speed units: 101 "min/100 yrd" to 106 "min/kil".
constexpr WORD kFirstSpeedUnitString = 101;
constexpr int kSpeedUnitCount = 6;

// The running-time font's character height in pixels, negative as a font request wants it:
// -(points x pixelsPerInch / 72) in integers.
int timerFontHeight(int points, int pixelsPerInch);
