// A racer shown on its page: the one place that writes a page's timing controls, from the racer's
// record alone.
#pragma once

#include "stopwatch/race_shell.h"
#include "stopwatch/racer.h"

// One item of the racer's page from its record; nothing when the racer has no page. The race
// model hands its items here (RaceShell::showItem).
void showRacerItem(const RacerRecord& racer, PageItem item);
// The whole page as the record says it stands, as a page that timed the racer had been given it:
// the statistics it was given (pageShown), the running time, the buttons and the counter in the
// form it was last written in; what it was not given is blank, as on a new page.
void showRacer(const RacerRecord& racer);
// The page's speed-unit combo shows the racer's unit.
void showSpeedUnit(const RacerRecord& racer);
