// Lap statistics and speeds of a racer, shown on its page.
#pragma once

#include "platform/api.h"
#include "stopwatch/racer.h"

// Recomputes and shows one racer's speeds in the unit selected on its page.
void refreshSpeeds(HWND page, RacerRecord& racer);
