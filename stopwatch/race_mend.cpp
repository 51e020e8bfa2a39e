// The racers' starts, their presses as their laps remember them, the replay that makes a racer
// anew from them, the three mends and the undo steps.
#include "stopwatch/race_mend.h"

#include <utility>

#include "stopwatch/race_changes.h"
#include "stopwatch/state_machine.h"
#include "store/settings.h"

namespace {

// The starting point of a racer's replay. The presses are not kept here: racerPresses reads them
// back from the lap list, and replayRacer applies them to a copy of this record. While known is
// false the racer's mends are refused.
struct RaceBase {
  bool known = false;
  RacerRecord record{};
};
RaceBase raceBases[kMaxRacers];
std::vector<UndoStep> steps;

int indexOf(const RacerRecord& racer) {
  return static_cast<int>(&racer - racers);
}

bool endsLap(LapPress kind) {
  return kind == LapPress::Lap || kind == LapPress::Stop || kind == LapPress::StopAll;
}

// ---- the facts ----

MendResult refused(MendFact fact, int racer = 0, int lap = 0) {
  MendResult result;
  result.facts.fact = fact;
  result.facts.racer = racer;
  result.facts.lap = lap;
  return result;
}

// ---- the presses ----

// The index of the press that ends the lap (from 1), or -1.
int lapEnd(const std::vector<RacerPress>& presses, int lap) {
  // Only ends are counted, so a pause makes no lap: in Start, Lap, Stop, Resume, Lap, the third
  // lap ends at index 4. A lap of 0 or past the last gives -1.
  int count = 0;
  for (size_t i = 0; i < presses.size(); ++i)
    if (endsLap(presses[i].kind) && ++count == lap) return static_cast<int>(i);
  return -1;
}

int lapCount(const std::vector<RacerPress>& presses) {
  int count = 0;
  for (const RacerPress& press : presses) count += endsLap(press.kind) ? 1 : 0;
  return count;
}

// Every lap begins at the press before the one that ends it.
Centiseconds lapLength(const std::vector<RacerPress>& presses, int end) {
  // end must be at least 1, which racerPresses ensures by accepting only lists whose first lap
  // begins with a start of some kind. After a pause the press before is the Resume, so the pause
  // is not counted.
  return presses[end].clock - presses[end - 1].clock;
}

bool validRacer(int racer, const RaceSetup& setup) {
  return racer >= 0 && racer < setup.shownRacers;
}

// Whether the racer was running at clock reading `at`, and where a press at that reading goes in
// its presses. Readings are compared by their age at now, so that the clock may wrap.
bool runningAt(const RacerRecord& racer, const std::vector<RacerPress>& presses, Centiseconds at,
               Centiseconds now, size_t& insertAt) {
  // Starts from the base's state and plays the presses forward up to that reading. With now 1000
  // and at 700 the age is 300, and presses of age 300 or more are passed, so one at exactly 700
  // stays ahead of the new press. insertAt is left unset when the reading lies before the base's
  // startTime.
  const RaceBase& base = raceBases[indexOf(racer)];
  const Centiseconds age = now - at;
  if (age > now - base.record.startTime) return false;  // before its latest reset
  RacerState state = base.record.state;
  insertAt = 0;
  for (; insertAt < presses.size() && now - presses[insertAt].clock >= age; ++insertAt) {
    switch (presses[insertAt].kind) {
      case LapPress::Start:
      case LapPress::Resume:
      case LapPress::StartAll:
        state = Running;
        break;
      case LapPress::Stop:
      case LapPress::StopAll:
        state = Stopped;
        break;
      default:
        break;
    }
  }
  return state == Running;
}

void pushStep(UndoStep step) {
  if (steps.size() >= kMostUndoSteps) steps.erase(steps.begin());
  steps.push_back(std::move(step));
}

// The mended racers made anew at one clock reading, and the change reported.
void remake(unsigned racerBits, const std::vector<RacerPress>* presses[], Centiseconds now,
            const RaceSetup& setup) {
  // Each racer in racerBits needs its entry in presses. The Mend report follows once all are done,
  // so a press moved between two racers is one change.
  for (int i = 0; i < kMaxRacers; ++i)
    if (racerBits & (1u << i)) replayRacer(racers[i], *presses[i], now, setup);
  reportRecordsChanged(RaceEvent::Mend, now, racerBits);
}

void remakeOne(int racer, const std::vector<RacerPress>& presses, Centiseconds now, const RaceSetup& setup) {
  const std::vector<RacerPress>* all[kMaxRacers] = {};
  all[racer] = &presses;
  remake(1u << racer, all, now, setup);
}

MendResult done(int racer, int lap, const MendFacts& facts) {
  MendResult result;
  result.changed = true;
  result.racer = racer;
  result.lap = lap;
  result.facts = facts;
  return result;
}

// The step undone: what it had done.
MendResult undone(const UndoStep& step, int racer, int lap) {
  MendResult result = done(racer, lap, step.done);
  result.undone = true;
  result.toldNote = step.note;
  return result;
}

// The racer's presses, or why there are none to mend.
bool pressesToMend(int racer, std::vector<RacerPress>& presses, MendResult& refusal, const RaceSetup& setup) {
  if (!validRacer(racer, setup)) {
    refusal = refused(MendFact::NoSuchRacer, racer);
    return false;
  }
  if (racerPresses(racers[racer], presses)) return true;
  refusal = refused(MendFact::PressesUnknown, racer);
  return false;
}

// The lap's end press, or why it cannot be taken.
bool lapPressToMove(int racer, const std::vector<RacerPress>& presses, int& lap, int& end,
                    MendResult& refusal) {
  const int laps = lapCount(presses);
  if (laps == 0) {
    refusal = refused(MendFact::NoLaps, racer);
    return false;
  }
  // 0 asks for the latest lap; the number found goes back to the caller through lap.
  if (lap == 0) lap = laps;
  end = lapEnd(presses, lap);
  if (end < 0) {
    refusal = refused(MendFact::NoSuchLap, racer, lap);
    return false;
  }
  // A stop also changes whether the racer is running, so only a plain Lap press may be taken out
  // of the sequence.
  if (presses[end].kind != LapPress::Lap) {
    refusal = refused(MendFact::LapEndsAtStop, racer, lap);
    return false;
  }
  return true;
}

MendResult undoMend(const UndoStep& step, Centiseconds now, const RaceSetup& setup) {
  std::vector<RacerPress> from, to;
  MendResult refusal;
  // All work happens on copies until the racers are remade, so a refusal at any point leaves them
  // as they were.
  if (!pressesToMend(step.racer, from, refusal, setup)) return refusal;
  const auto at = static_cast<size_t>(step.index);
  // An index alone proves nothing once the list has changed, so the press there must still have
  // the clock and kind noted in the step.
  const auto matches = [&step](const std::vector<RacerPress>& list, size_t i) {
    return i < list.size() && list[i].clock == step.press.clock && list[i].kind == step.press.kind;
  };
  int lap = 0;
  if (step.kind == UndoKind::Split) {
    if (!matches(from, at)) return refused(MendFact::SplitChangedSince);
    from.erase(from.begin() + step.index);
    // Counts the laps that end before the removed press, plus one: with Start, Lap, Lap split at
    // index 1 none does, so lap 1 is whole again.
    lap = lapCount(std::vector<RacerPress>(from.begin(), from.begin() + step.index)) + 1;
    remakeOne(step.racer, from, now, setup);
    return undone(step, step.racer, lap);
  }
  // An index equal to the size is allowed: the press was the last one and goes back at the end.
  if (at > from.size()) return refused(MendFact::MendChangedSince);
  if (step.kind == UndoKind::Give) {
    if (!pressesToMend(step.toRacer, to, refusal, setup)) return refusal;
    if (!matches(to, static_cast<size_t>(step.toIndex))) return refused(MendFact::GiveChangedSince);
    to.erase(to.begin() + step.toIndex);
  }
  from.insert(from.begin() + step.index, step.press);
  lap = lapCount(std::vector<RacerPress>(from.begin(), from.begin() + step.index + 1));
  const std::vector<RacerPress>* all[kMaxRacers] = {};
  all[step.racer] = &from;
  unsigned bits = 1u << step.racer;
  if (step.kind == UndoKind::Give) {
    all[step.toRacer] = &to;
    bits |= 1u << step.toRacer;
  }
  remake(bits, all, now, setup);
  return undone(step, step.racer, lap);
}

// Every racer is checked before the first base is replaced, so if one has been started again, none
// of the others is brought back without it.
MendResult undoReset(const UndoStep& step, Centiseconds now, const RaceSetup& setup) {
  // The racers must be as the reset left them.
  for (const ResetRacer& kept : step.reset) {
    std::vector<RacerPress> since;
    if (!validRacer(kept.racer, setup) || !kept.known)
      return refused(MendFact::ResetPressesUnknown, kept.racer);
    if (!racerPresses(racers[kept.racer], since) || !since.empty() || racers[kept.racer].state != Ready)
      return refused(MendFact::StartedAgain, kept.racer);
  }
  const std::vector<RacerPress>* all[kMaxRacers] = {};
  unsigned bits = 0;
  for (const ResetRacer& kept : step.reset) {
    // replayRacer starts from the base, so the one from before the reset must be in place before
    // remake.
    raceBases[kept.racer].record = kept.base;
    all[kept.racer] = &kept.presses;
    bits |= 1u << kept.racer;
  }
  remake(bits, all, now, setup);
  const int racer = step.reset.empty() ? -1 : step.reset.front().racer;
  return undone(step, racer, 0);
}

}  // namespace

void keepRaceBase(const RacerRecord& racer) {
  if (indexOf(racer) < 0 || indexOf(racer) >= kMaxRacers) return;  // a replay's record is no racer's
  RaceBase& base = raceBases[indexOf(racer)];
  base.known = true;
  copyTiming(racer, base.record);
  base.record.timersSet = 0;
}

void forgetRaceBase(const RacerRecord& racer) {
  raceBases[indexOf(racer)].known = false;
}

bool hasRaceBase(const RacerRecord& racer) {
  return raceBases[indexOf(racer)].known;
}

const RacerRecord& raceBaseOf(const RacerRecord& racer) {
  return raceBases[indexOf(racer)].record;
}

void setRaceBase(const RacerRecord& racer, const RacerRecord& base) {
  RaceBase& kept = raceBases[indexOf(racer)];
  kept.known = true;
  copyTiming(base, kept.record);
}

// Rebuilds the presses in clock order from the lap list. A lap of 300 ended by a Lap at 1300 and
// one of 400 ended by a Stop at 1700 become Start 1000, Lap 1300, Stop 1700. On false the vector
// may be partly filled and must not be used.
bool racerPresses(const RacerRecord& racer, std::vector<RacerPress>& presses) {
  presses.clear();
  if (!hasRaceBase(racer)) return false;
  // A lap begun by a LAP begins at the end of the lap before it, which there must be.
  const auto begins = [](LapPress kind, bool afterALap) {
    return kind == LapPress::Start || kind == LapPress::Resume || kind == LapPress::StartAll ||
           (kind == LapPress::Lap && afterALap);
  };
  for (const LapNode* node = racer.firstLap; node; node = node->next) {
    if (!begins(node->begunBy, node->prev != nullptr) || !endsLap(node->endedBy)) return false;
    // A lap begun by a Lap adds no beginning, since that press is already there as the end of the
    // lap before.
    if (node->begunBy != LapPress::Lap) presses.push_back({node->pressClock - node->lapTime, node->begunBy});
    presses.push_back({node->pressClock, node->endedBy});
  }
  // The running lap has no node yet, so its beginning comes from the record. With startTime 1000,
  // pausedTotal 500 and lapMark 700 it is 2200.
  if (racer.state == Running) {
    if (!begins(racer.lapBegunBy, racer.lastLapNode != nullptr)) return false;
    // The lap being run has no pause in it.
    if (racer.lapBegunBy != LapPress::Lap)
      presses.push_back({racer.startTime + racer.pausedTotal + racer.lapMark, racer.lapBegunBy});
  }
  return true;
}

void replayRacer(RacerRecord& racer, const std::vector<RacerPress>& presses, Centiseconds now,
                 const RaceSetup& setup) {
  // The presses are made on a fresh record, which is no racer's: its page is given nothing of them.
  RacerRecord fresh{};
  copyTiming(raceBaseOf(racer), fresh);
  fresh.speedUnit = racer.speedUnit;
  fresh.timersSet = 0;
  for (const RacerPress& press : presses) {
    endHoldBefore(fresh, press.clock);
    if (applyPress(fresh, press.kind, press.clock, setup))
      noteRaceChange(raceEventOf(fresh.pressKind), fresh);
  }
  endHoldBefore(fresh, now);
  // The old nodes are freed before the pointers to them are overwritten; the racer then takes over
  // the nodes built on fresh. presses is a separate vector, so it outlives the old list.
  freeLapList(racer);
  copyTiming(fresh, racer);
  racer.firstLap = fresh.firstLap;
  racer.lastLapNode = fresh.lastLapNode;
  setRacerTimers(racer, racer.timersSet);
  // As the refresh timer's next tick would show it.
  if (racer.timersSet & kRefreshTimerSet) updateRunningTime(racer, now);
  giveWholePage(racer);
}

MendResult takeBackLapPress(const RaceSetup& setup, int racer, int lap) {
  std::vector<RacerPress> presses;
  MendResult refusal;
  int end = 0;
  if (!pressesToMend(racer, presses, refusal, setup) || !lapPressToMove(racer, presses, lap, end, refusal))
    return refusal;
  const Centiseconds now = readClock();
  // Whether another lap ends after this one decides the outcome. With Start 1000, Lap 1300 and
  // Stop 1700, taking back lap 1 joins both laps into 1700 - 1000 = 700. With no later end the
  // time runs on in the unfinished lap.
  const int next = lapEnd(presses, lap + 1);
  MendFacts facts{next >= 0 ? MendFact::LapsJoined : MendFact::LapIntoRunningLap, racer, lap};
  if (next >= 0) facts.time = presses[next].clock - presses[end - 1].clock;
  UndoStep step;
  step.kind = UndoKind::TakeBack;
  step.racer = racer;
  step.index = end;
  step.press = presses[end];
  step.done = facts;
  presses.erase(presses.begin() + end);
  // On the stack before the race is made anew, so that the journal holds it.
  pushStep(std::move(step));
  remakeOne(racer, presses, now, setup);
  // Without a later end the lap is no longer in the list, so the one before it is named, 0 when
  // there is none.
  return done(racer, next >= 0 ? lap : lap - 1, facts);
}

MendResult splitLap(const RaceSetup& setup, int racer, int lap, Centiseconds into) {
  std::vector<RacerPress> presses;
  MendResult refusal;
  if (!pressesToMend(racer, presses, refusal, setup)) return refusal;
  const int end = lapEnd(presses, lap);
  if (end < 0) return refused(MendFact::NoSuchLap, racer, lap);
  const Centiseconds length = lapLength(presses, end);
  // Both parts must last at least one hundredth: a lap of 400 can be split at 1 to 399.
  if (into == 0 || into >= length) {
    refusal = refused(MendFact::SplitOutsideLap, racer, lap);
    refusal.facts.time = 1;
    refusal.facts.time2 = length - 1;
    return refusal;
  }
  const Centiseconds now = readClock();
  const RacerPress missed{presses[end - 1].clock + into, LapPress::Lap};
  const MendFacts facts{MendFact::LapSplit, racer, lap, 0, 0, into, length - into};
  // Goes in front of the press that ended the lap, which keeps its kind, so a lap ended by a Stop
  // can be split too. A lap from 1300 to 1700 split at 150 gets a Lap at 1450, giving 150 and 250.
  presses.insert(presses.begin() + end, missed);
  UndoStep step;
  step.kind = UndoKind::Split;
  step.racer = racer;
  step.index = end;
  step.press = missed;
  step.done = facts;
  pushStep(std::move(step));
  remakeOne(racer, presses, now, setup);
  return done(racer, lap, facts);
}

MendResult giveLapPress(const RaceSetup& setup, int from, int lap, int to) {
  std::vector<RacerPress> given, taken;
  MendResult refusal;
  int end = 0;
  if (!pressesToMend(from, given, refusal, setup) || !lapPressToMove(from, given, lap, end, refusal))
    return refusal;
  if (from == to) return refused(MendFact::PressAlreadyThere, from, lap);
  if (!pressesToMend(to, taken, refusal, setup)) return refusal;
  const Centiseconds now = readClock();
  const RacerPress press = given[end];
  size_t at = 0;
  if (!runningAt(racers[to], taken, press.clock, now, at)) {
    refusal = refused(MendFact::NotRunningThen, from, lap);
    refusal.facts.toRacer = to;
    return refusal;
  }
  // With Start 1000 and Lap 1500, a press at 1800 goes in at index 2 with one lap ended before it,
  // so it ends lap 2.
  const int splitLapNumber = lapCount(std::vector<RacerPress>(taken.begin(), taken.begin() + at)) + 1;
  given.erase(given.begin() + end);
  taken.insert(taken.begin() + static_cast<ptrdiff_t>(at), press);
  const MendFacts facts{MendFact::PressGiven, from, lap, to, splitLapNumber};
  UndoStep step;
  step.kind = UndoKind::Give;
  step.racer = from;
  step.index = end;
  step.press = press;
  step.toRacer = to;
  step.toIndex = static_cast<int>(at);
  step.done = facts;
  pushStep(std::move(step));
  const std::vector<RacerPress>* all[kMaxRacers] = {};
  all[from] = &given;
  all[to] = &taken;
  remake((1u << from) | (1u << to), all, now, setup);
  return done(to, splitLapNumber, facts);
}

MendResult undoLastChange(const RaceSetup& setup) {
  if (steps.empty()) return refused(MendFact::NothingToUndo);
  const Centiseconds now = readClock();
  // Off the stack before the race is made anew: the journal then holds the steps that are left.
  UndoStep step = std::move(steps.back());
  steps.pop_back();
  MendResult result = step.kind == UndoKind::Reset ? undoReset(step, now, setup) : undoMend(step, now, setup);
  // A refused undo goes back on top, so it can be tried again and the steps below stay out of
  // reach.
  if (!result.changed) steps.push_back(std::move(step));
  return result;
}

bool canUndo() {
  return !steps.empty();
}

// Must run before the records are reset, since the presses are read from the lap lists. All racers
// of one reset share one step and come back together.
void keepRaceBeforeReset(unsigned racerBits, bool resetAll) {
  UndoStep step;
  step.kind = UndoKind::Reset;
  int count = 0;
  for (int i = 0; i < kMaxRacers; ++i) {
    if (!(racerBits & (1u << i))) continue;
    ResetRacer kept{i, false, raceBaseOf(racers[i]), {}};
    // A racer whose presses cannot be told is kept with known false, and undoReset then refuses
    // the whole step.
    kept.known = racerPresses(racers[i], kept.presses);
    step.reset.push_back(std::move(kept));
    ++count;
  }
  if (!count) return;
  step.done = MendFacts{resetAll ? MendFact::AllReset : MendFact::RacerReset, step.reset.front().racer};
  pushStep(std::move(step));
}

bool lapTimeOf(int racer, int lap, Centiseconds& time) {
  if (racer < 0 || racer >= kMaxRacers || lap < 1) return false;
  int number = 0;
  for (const LapNode* node = racers[racer].firstLap; node; node = node->next)
    if (++number == lap) {
      time = node->lapTime;
      return true;
    }
  return false;
}

const std::vector<UndoStep>& undoSteps() {
  return steps;
}

void setUndoSteps(std::vector<UndoStep> kept) {
  // Drops the oldest when more are handed in than the stack may hold.
  if (kept.size() > kMostUndoSteps) kept.erase(kept.begin(), kept.end() - kMostUndoSteps);
  steps = std::move(kept);
}

void clearRaceMends() {
  for (RaceBase& base : raceBases) base = RaceBase{};
  steps.clear();
}
