// The racer sheet's pages: their captions, their controls, and the running-time font's height.
// The operations themselves are declared with the rest of the shell in app/shell.h.
#pragma once

#include "platform/api.h"
#include "res/resource.h"
#include "stopwatch/racer.h"

// Page i's caption: "Racer 1" to "Racer 8".
extern const WCHAR* const kPageCaptions[kMaxRacers];

// String-table texts of the speed units: 101 "min/100 yrd" to 106 "min/kil".
constexpr WORD kFirstSpeedUnitString = 101;
constexpr int kSpeedUnitCount = 6;

// The running-time font's character height in pixels, negative as a font request wants it:
// -(points x pixelsPerInch / 72) in integers.
int timerFontHeight(int points, int pixelsPerInch);
