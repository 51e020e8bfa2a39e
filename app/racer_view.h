// A racer shown on its page: the one place that writes a page's timing controls, from the racer's
// record alone.
#pragma once

#include "stopwatch/race_changes.h"
#include "stopwatch/racer.h"

// The racer's page, its two timers and the device's idle timer brought up to what the race model
// left for it (its page steps), in their order; then it has none left. The only code that writes
// a page's timing controls, and the race's listener that does it for every racer a change names.
void showRacerChanges(const RacerRecord& racer);
void showRaceChange(const RaceChange& change);
// One item of the racer's page from its record; nothing when the racer has no page.
void showRacerItem(const RacerRecord& racer, PageItem item);
// The whole page as the record says it stands, as a page that timed the racer had been given it:
// the statistics it was given (pageShown), the running time, the buttons and the counter in the
// form it was last written in; what it was not given is blank, as on a new page.
void showRacer(const RacerRecord& racer);
// The page's speed-unit combo shows the racer's unit.
void showSpeedUnit(const RacerRecord& racer);
// The minutes of the running time a page was last given, any racer's: when they change, the
// device's idle timer is reset, so the screen stays on during a race.
extern int32_t lastShownMinutes;
