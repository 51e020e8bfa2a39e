// The question at start whether to take back the race the journal holds, and the race shown again
// on the new sheet.
#include <string>
#include <vector>

#include "app/racer_view.h"
#include "app/shell.h"
#include "journal/race_journal.h"
#include "journal/race_restore.h"
#include "stopwatch/state_machine.h"
#include "store/settings.h"

namespace {

// The buffer takes the longest int, "-2147483648" and its terminator: 12 of the 16 units.
std::u16string numberText(int value) {
  WCHAR text[16];
  _itow(value, text, 10);
  return text;
}

// Keeps only the last two digits, so a four-digit year takes two calls: for 2031, 2031 / 100 gives
// "20" and 2031 itself gives "31".
std::u16string twoDigits(int value) {
  return {static_cast<char16_t>(u'0' + value / 10 % 10), static_cast<char16_t>(u'0' + value % 10)};
}

// A journal that missed writes is never offered as the whole race: where it stops is said.
std::u16string missedWritesNote(const SYSTEMTIME& lastKept) {
  SYSTEMTIME today{};
  GetLocalTime(&today);
  std::u16string when =
      twoDigits(lastKept.wHour) + u":" + twoDigits(lastKept.wMinute) + u":" + twoDigits(lastKept.wSecond);
  // A journal last kept today is dated by its time alone, "14:05:09"; one from another day gets
  // the date in front, "2031-04-02 14:05:09".
  if (lastKept.wYear != today.wYear || lastKept.wMonth != today.wMonth || lastKept.wDay != today.wDay)
    when = twoDigits(lastKept.wYear / 100) + twoDigits(lastKept.wYear) + u"-" + twoDigits(lastKept.wMonth) +
           u"-" + twoDigits(lastKept.wDay) + u" " + when;
  std::u16string upTo = u"up to " + when + u", before any lap";
  int racer = 0, lap = 0;
  // The racer comes back counted from 0 and is shown counted from 1: racer 5 with lap 12 reads "up
  // to lap 12 of Racer 6". Without such a lap the text above stands.
  if (latestJournaledLap(racer, lap))
    upTo = u"up to lap " + numberText(lap) + u" of Racer " + numberText(racer + 1) + u", at " + when;
  return u"Its journal could not be written to the end: the race is kept only " + upTo + u".";
}

}  // namespace

// A Yes takes back only the settings and the Hot Keys switch here; the racers themselves wait for
// showRestoredRace, which writes to their pages.
RestoreAnswer offerRaceRestore(HWND owner) {
  if (!hasRaceToRestore()) {
    discardJournaledRace();
    return RestoreAnswer::StartAfresh;
  }
  std::u16string question = u"Restore the race that was running when kalvora last stopped?";
  SYSTEMTIME lastKept{};
  if (DeviceJournalMissedWrites(&lastKept)) question += u"\n\n" + missedWritesNote(lastKept);
  switch (MessageBoxW(owner, question.c_str(), u"Kalvora", MB_YESNO | MB_ICONQUESTION)) {
    case IDYES:
      takeBackRaceSettings(shell.maxRacers);
      shell.hotKeysOn = journaledHotKeys();  // an operator timing by keys goes on by keys
      return RestoreAnswer::Restore;
    case IDNO:
      discardJournaledRace();
      return RestoreAnswer::StartAfresh;
    default:  // the box went with the program: only an explicit No gives the race up
      return RestoreAnswer::Unanswered;
  }
}

namespace {

// "Racer 6", "Racers 5 and 7", "Racers 5, 6 and 8", "Racers 5 to 8".
std::u16string racersNamed(unsigned racerBits) {
  std::vector<int> numbers;
  for (int i = 0; i < kMaxRacers; ++i)
    if (racerBits & (1u << i)) numbers.push_back(i + 1);
  if (numbers.size() == 1) return u"Racer " + numberText(numbers[0]);
  // The numbers are ascending and distinct, so they have no gap just when the span equals the
  // count: 5, 6, 7, 8 span 4 and become "5 to 8", while 5, 6, 8 span 4 with 3 numbers and are
  // listed. Two neighbours are listed as well.
  if (numbers.size() > 2 && numbers.back() - numbers.front() + 1 == static_cast<int>(numbers.size()))
    return u"Racers " + numberText(numbers.front()) + u" to " + numberText(numbers.back());
  std::u16string list = u"Racers ";
  for (size_t i = 0; i < numbers.size(); ++i)
    list += (i == 0 ? u"" : i + 1 == numbers.size() ? u" and " : u", ") + numberText(numbers[i]);
  return list;
}

void tellRacersNotShown(unsigned racerBits) {
  const std::u16string text = racersNamed(racerBits) +
                              u" of the race taken back cannot be shown: this screen shows " +
                              numberText(shell.maxRacers) +
                              u" racers. They are kept in the race journal as they were, and come back when "
                              u"kalvora starts on a larger screen.";
  MessageBoxW(shell.mainWindow, text.c_str(), u"Kalvora", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

// One clock reading serves the taking back, each racer's restart and the finish, so all of them
// count from the same moment.
void showRestoredRace() {
  const Centiseconds now = readClock();
  const RestoredRace restored = takeBackRace(now);
  for (int i = 0; i < shownRacerCount(); ++i) {
    RacerRecord& racer = racers[i];
    // The lap length goes to the page of a racer with nothing restored too, so this stands before
    // the skip.
    if (restored.lapLength && racer.page) showLapLength(racer.page);
    if (!(restored.racers & racerBit(racer))) continue;
    showSpeedUnit(racer);
    showRacer(racer);
    restartRestoredRacer(racer, now);
  }
  finishRaceRestore(now);
  // Last, because the message box holds this function until it is answered; the racers have been
  // restarted by then.
  if (restored.notShown) tellRacersNotShown(restored.notShown);
}
