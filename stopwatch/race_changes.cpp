// The change channel and the steps each racer's page is to be given.
#include "stopwatch/race_changes.h"

#include <algorithm>
#include <array>

namespace {

struct Listener {
  RaceListener hears;
  uint32_t events;
};
constexpr size_t kMostListeners = 8;
std::array<Listener, kMostListeners> listeners{};
size_t listenerCount = 0;

// Searches only the first listenerCount entries; those behind are leftovers. The pointer holds
// until the array is next shifted.
Listener* listenerOf(RaceListener listener) {
  auto end = listeners.begin() + listenerCount;
  auto found =
      std::find_if(listeners.begin(), end, [listener](const Listener& l) { return l.hears == listener; });
  return found == end ? nullptr : &*found;
}

}  // namespace

PendingPageSteps pendingPageSteps[kMaxRacers];

void givePageStep(const RacerRecord& racer, const PageStep& step) {
  const ptrdiff_t index = &racer - racers;
  if (index < 0 || index >= kMaxRacers) return;
  PendingPageSteps& steps = pendingPageSteps[index];
  if (steps.count == kMostPageSteps) {
    // Nobody takes them: the whole page says everything the dropped ones would.
    steps.steps[0] = PageStep{PageStepKind::WholePage, PageItem::RunningTime, 0, 0, 0};
    // The step that found the queue full still goes in behind the whole page, so count is 2 on
    // return.
    steps.count = 1;
  }
  steps.steps[steps.count++] = step;
}

void listenToRace(RaceListener listener, uint32_t events) {
  // A null listener, one already subscribed and a ninth are dropped without a sign; subscribing
  // again does not change the events first asked for.
  if (!listener || listenerOf(listener) || listenerCount == kMostListeners) return;
  listeners[listenerCount++] = Listener{listener, events};
}

void stopListeningToRace(RaceListener listener) {
  Listener* found = listenerOf(listener);
  if (!found) return;
  // Closing the gap by shifting keeps the others in the order they subscribed.
  std::move(found + 1, listeners.begin() + listenerCount, found);
  --listenerCount;
}

void clearRaceListeners() {
  listenerCount = 0;
}

void reportRaceChange(const RaceChange& change) {
  // A listener may subscribe another meanwhile: it hears the next change.
  const size_t count = listenerCount;
  // The event's number is its bit position in each listener's mask: Lap is 3, so its bit is 8.
  const uint32_t event = raceEventBit(change.event);
  for (size_t i = 0; i < count; ++i)
    if (listeners[i].events & event) listeners[i].hears(change);
}

void reportRaceChange(RaceEvent event, Centiseconds now, unsigned racerBits, int32_t field) {
  reportRaceChange(RaceChange{event, now, racerBits, field});
}

void giveWholePage(const RacerRecord& racer) {
  givePageStep(racer, PageStep{PageStepKind::WholePage, PageItem::RunningTime, 0, 0, racer.elapsed});
}

void setRacerTimer(RacerRecord& racer, uint32_t timer) {
  // timersSet changes together with the queued step, and also on a record without a page, where
  // givePageStep drops the step.
  racer.timersSet |= timer;
  givePageStep(racer, PageStep{PageStepKind::SetTimer, PageItem::RunningTime, 0, timer, 0});
}

void killRacerTimer(RacerRecord& racer, uint32_t timer) {
  racer.timersSet &= ~timer;
  givePageStep(racer, PageStep{PageStepKind::KillTimer, PageItem::RunningTime, 0, timer, 0});
}
