#include "stopwatch/lap_statistics.h"

// The speeds come with the lap statistics.
void refreshSpeeds(HWND, RacerRecord&) {}
