// Mending a race. A racer's race is its presses since its latest reset, on the one clock: every
// mend edits that list (a lap press taken back, a missed one added, one given to the racer it was
// meant for), and the racer is made anew from its record at that reset with the mended presses, as
// if they had been made so. The mends, and the resets, can be undone, latest first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stopwatch/racer.h"

// One press of a racer that changed it.
struct RacerPress {
  Centiseconds clock;
  LapPress kind;
};

// The racer's start for mends: its record right after its latest reset, or after its page was made.
void keepRaceBase(const RacerRecord& racer);
// The racer came back from a journal that did not hold its start: it cannot be mended until reset.
void forgetRaceBase(const RacerRecord& racer);
bool hasRaceBase(const RacerRecord& racer);
const RacerRecord& raceBaseOf(const RacerRecord& racer);
void setRaceBase(const RacerRecord& racer, const RacerRecord& base);

// The racer's presses since its start, as its laps and the lap being run remember them; false
// when its start is not known or a lap does not say how it began or ended.
bool racerPresses(const RacerRecord& racer, std::vector<RacerPress>& presses);
// The racer made anew from its start with these presses, up to clock reading now: its record, laps,
// statistics and timers as if the presses had been made so, and then its whole page.
void replayRacer(RacerRecord& racer, const std::vector<RacerPress>& presses, Centiseconds now,
                 const RaceSetup& setup);

// What a mend did, or why it did nothing: the facts its sentence tells (the program writes it).
// Racers count from 0, laps from 1.
enum class MendFact : uint8_t {
  LapsJoined,           // racer's laps `lap` and lap + 1 joined, into a lap of `time`
  LapIntoRunningLap,    // racer's lap `lap` taken back into the lap being run
  LapSplit,             // racer's lap `lap` split into `time` and `time2`
  PressGiven,           // the press of racer's lap `lap` given to toRacer, whose lap `toLap` it ends
  RacerReset,           // (what an undo step undoes) racer's RESET
  AllReset,             // (what an undo step undoes) Reset All
  Told,                 // (an undo step of an older journal) its own sentence says it
  NoSuchRacer,          // racer is not shown
  PressesUnknown,       // racer came back from an older race journal without its presses
  NoLaps,               // racer has no lap
  NoSuchLap,            // racer has no lap `lap`
  LapEndsAtStop,        // racer's lap `lap` ends at a stop, not at a lap press
  PressAlreadyThere,    // a press given to the racer it is of
  NotRunningThen,       // toRacer was not running when racer's lap `lap` was pressed
  SplitOutsideLap,      // the missed press must lie inside lap `lap`, from `time` to `time2`
  SplitChangedSince,    // the race changed since: the split cannot be undone
  MendChangedSince,     // the race changed since: the mend cannot be undone
  GiveChangedSince,     // the race changed since: the lap press cannot be given back
  ResetPressesUnknown,  // racer's presses before the reset are not known: it cannot be undone
  StartedAgain,         // racer was started again after the reset: it cannot be undone
  NothingToUndo,
};
struct MendFacts {
  MendFact fact = MendFact::NothingToUndo;
  int racer = 0;
  int lap = 0;
  int toRacer = 0;
  int toLap = 0;
  Centiseconds time = 0;
  Centiseconds time2 = 0;
};

// What a mend or an undo did: the racer and lap (from 1) a list of laps shows afterwards, and the
// facts that tell the user what happened, or why nothing did; an undo's are those of what it
// undid (undone), with the sentence of a step of an older journal.
struct MendResult {
  bool changed = false;
  int racer = -1;
  int lap = 0;
  MendFacts facts;
  bool undone = false;
  std::u16string toldNote;  // MendFact::Told
};

// The press that ended the lap (from 1; 0: the racer's last lap) is taken back: the lap joins the
// next one, or the lap being run. A lap that ends at a stop is left as it is.
MendResult takeBackLapPress(const RaceSetup& setup, int racer, int lap);
// A missed press added: the lap splits in two, `into` hundredths after it began (inside the lap).
MendResult splitLap(const RaceSetup& setup, int racer, int lap, Centiseconds into);
// The press that ended lap `lap` of racer `from` was meant for racer `to`: it moves to that racer at
// its clock reading, which must find `to` running.
MendResult giveLapPress(const RaceSetup& setup, int from, int lap, int to);
// The latest mend, reset or Reset All undone.
MendResult undoLastChange(const RaceSetup& setup);
bool canUndo();
// Before RESET or Reset All resets these racers: what they were, so that the reset can be undone.
void keepRaceBeforeReset(unsigned racerBits, bool resetAll);
// The lap's time, from 1; false when the racer has no such lap.
bool lapTimeOf(int racer, int lap, Centiseconds& time);

// The undo steps, latest last, as the race journal keeps them.
enum class UndoKind : uint8_t {
  TakeBack,  // press, taken from racer's presses at index
  Split,     // press, put into racer's presses at index
  Give,      // press, taken from racer's presses at index and put into toRacer's at toIndex
  Reset,     // the racers' starts and presses before the reset
};
struct ResetRacer {
  int racer;
  bool known;  // whether its presses were known: a reset of a racer whose presses were not cannot be undone
  RacerRecord base;
  std::vector<RacerPress> presses;
};
struct UndoStep {
  UndoKind kind = UndoKind::TakeBack;
  int racer = 0;
  int index = 0;
  RacerPress press{};
  int toRacer = 0;
  int toIndex = 0;
  MendFacts done;       // what the step did, for what its undo says
  std::u16string note;  // what a step of an older journal said it did (done: MendFact::Told)
  std::vector<ResetRacer> reset;
};
constexpr size_t kMostUndoSteps = 32;
const std::vector<UndoStep>& undoSteps();
// Steps read back from the journal; at most kMostUndoSteps of the latest are kept.
void setUndoSteps(std::vector<UndoStep> steps);
// No starts and no steps: the state at process start.
void clearRaceMends();
