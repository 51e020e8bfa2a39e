// Mending from the menu, the keys and the Split Lap dialog, and the note that tells what happened.
#include "app/race_mends.h"

#include <cstdint>
#include <string>

#include "app/lap_viewer.h"
#include "app/shell.h"
#include "res/resource.h"
#include "store/settings.h"

namespace {

constexpr UINT kNoteMilliseconds = 6000;
constexpr int kNoteMargin = 4;

// The racer and lap the Split Lap dialog is about, and what it did.
struct SplitRequest {
  int racer = 0;
  int lap = 0;
  Centiseconds length = 0;
  MendResult result;
};
// Shared by askSplitLap and the dialog's handlers: the first fills it before the dialog opens,
// initSplitLap and confirmSplitLap read it, and the result travels back in it. It holds one
// request at a time.
SplitRequest splitRequest;

// The note: a small window of its own over the main window, above the sheet (which is a window of its
// own too), taking neither the focus nor the keys; made when a note is to be shown.
HWND noteWindow() {
  // The window is reused for later notes until endMendNote destroys it and clears the handle. The
  // result is null if creation fails, which tellMend checks for.
  if (!shell.mendNote)
    shell.mendNote = CreateWindowExW(WS_EX_TOPMOST, u"STATIC", u"", WS_POPUP | SS_CENTER, 0, 0, 0, 0,
                                     shell.mainWindow, nullptr, shell.instance, nullptr);
  return shell.mendNote;
}

// Right below the sheet where there is room, else at the foot of the window over the sheet's edge;
// two lines high, for a note too long for one on a narrow screen.
void placeNote(HWND window) {
  RECT client{}, sheet{};
  GetClientRect(shell.mainWindow, &client);
  const int height = 30;
  // Starts from the fallback at the foot, in client coordinates: with a client height of 240 the
  // top edge is at 240 - 30 - 1 = 209.
  POINT at{kNoteMargin, client.bottom - height - 1};
  if (shell.sheetWindow && GetWindowRect(shell.sheetWindow, &sheet)) {
    // The sheet's rectangle is in screen coordinates, so its lower edge is converted before it is
    // compared with the client height. With a height of 240, the note goes below the sheet when
    // below.y is at most 210.
    POINT below{0, sheet.bottom + kNoteMargin};
    ScreenToClient(shell.mainWindow, &below);
    if (below.y + height <= client.bottom) at.y = below.y;
  }
  // A popup is positioned in screen coordinates, so the chosen client point has to be converted
  // back.
  ClientToScreen(shell.mainWindow, &at);
  SetWindowPos(window, HWND_TOP, at.x, at.y, client.right - 2 * kNoteMargin, height,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

BOOL initSplitLap(HWND dialog) {
  const SplitRequest& request = splitRequest;
  WCHAR length[kTimeTextUnits], half[kTimeTextUnits], text[256];
  formatSplitTime(length, request.length);
  // Integer division drops an odd hundredth: a lap of 6231 offers 3115.
  formatSplitTime(half, request.length / 2);
  wsprintfW(
      text,
      u"Lap %d of racer %d lasted %s. The missed press came this long into it (minutes:seconds.hundredths):",
      request.lap, request.racer + 1, length);
  SetDlgItemTextW(dialog, kSplitLapText, text);
  SetDlgItemTextW(dialog, kSplitTimeEdit, half);
  HWND edit = GetDlgItem(dialog, kSplitTimeEdit);
  SetFocus(edit);
  // Selects the whole offered time, so that typing replaces it.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  return FALSE;  // the focus is set
}

// A time that is no time, or outside the lap, is told and asked again; nothing is changed.
BOOL confirmSplitLap(HWND dialog) {
  WCHAR text[kTimeTextUnits] = {};
  GetDlgItemTextW(dialog, kSplitTimeEdit, text, kTimeTextUnits);
  Centiseconds into = 0;
  // Only the form of the text is checked here; whether the time lies inside the lap is left to
  // splitLap.
  if (!readSplitTime(text, into)) {
    MessageBoxW(dialog, u"Type the time into the lap as minutes:seconds.hundredths, for example 00:31.15.",
                u"Split Lap", MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
  }
  MendResult result = splitLap(currentRaceSetup(), splitRequest.racer, splitRequest.lap, into);
  // The dialog stays open after a refusal, and splitRequest keeps its racer and lap for the next
  // try.
  if (!result.changed) {
    MessageBoxW(dialog, mendSentence(result).c_str(), u"Split Lap", MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
  }
  // Stored before the dialog ends, because askSplitLap tells the result only after the dialog has
  // closed.
  splitRequest.result = std::move(result);
  EndDialog(dialog, IDOK);
  return TRUE;
}

BOOL splitLapDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      return initSplitLap(dialog);
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) return confirmSplitLap(dialog);
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Sixteen units are enough for the longest 32-bit value, "-2147483648", with its terminator.
std::u16string number(int value) {
  WCHAR text[16];
  wsprintfW(text, u"%d", value);
  return text;
}

// Racers are counted from 0 in the code and from 1 in the texts, so racer 0 reads "Racer 1". Laps
// already count from 1 and are printed as they are.
std::u16string racerName(int racer) {
  return u"Racer " + number(racer + 1);
}

constexpr char16_t kNothingChanged[] = u": nothing was changed.";

// The meaning of the facts' fields depends on the fact: time and time2 are the two parts of a
// split lap, but the bounds of the allowed range when a split is refused.
std::u16string sentenceOf(const MendFacts& f, const std::u16string& told) {
  const std::u16string racer = racerName(f.racer), lap = number(f.lap);
  switch (f.fact) {
    case MendFact::LapsJoined:
      return racer + u": laps " + lap + u" and " + number(f.lap + 1) + u" joined: " + lapTimeText(f.time);
    case MendFact::LapIntoRunningLap:
      return racer + u": lap " + lap + u" taken back into the running lap";
    case MendFact::LapSplit:
      return racer + u": lap " + lap + u" split into " + lapTimeText(f.time) + u" and " +
             lapTimeText(f.time2);
    case MendFact::PressGiven:
      return racer + u"'s lap " + lap + u" press given to racer " + number(f.toRacer + 1) + u" (lap " +
             number(f.toLap) + u")";
    case MendFact::RacerReset:
      return racer + u" reset";
    case MendFact::AllReset:
      return u"Reset All";
    // The sentence was already worded elsewhere and comes in with the result.
    case MendFact::Told:
      return told;
    case MendFact::NoSuchRacer:
      return u"There is no racer " + number(f.racer + 1) + u".";
    case MendFact::PressesUnknown:
      return racer + u" came back from an older race journal without its presses" + kNothingChanged;
    case MendFact::NoLaps:
      return racer + u" has no lap" + kNothingChanged;
    case MendFact::NoSuchLap:
      return racer + u" has no lap " + lap + kNothingChanged;
    case MendFact::LapEndsAtStop:
      return racer + u": lap " + lap + u" ends at a stop, not at a lap press" + kNothingChanged;
    case MendFact::PressAlreadyThere:
      return racer + u" has that lap press already" + kNothingChanged;
    case MendFact::NotRunningThen:
      return racerName(f.toRacer) + u" was not running when lap " + lap + u" of " + racer + u" was pressed" +
             kNothingChanged;
    case MendFact::SplitOutsideLap:
      return u"The missed press must lie inside lap " + lap + u", from " + splitTimeText(f.time) + u" to " +
             splitTimeText(f.time2) + kNothingChanged;
    case MendFact::SplitChangedSince:
      return u"The race changed since: the split cannot be undone.";
    case MendFact::MendChangedSince:
      return u"The race changed since: the mend cannot be undone.";
    case MendFact::GiveChangedSince:
      return u"The race changed since: the lap press cannot be given back.";
    case MendFact::ResetPressesUnknown:
      return racer + u"'s presses before the reset are not known: it cannot be undone.";
    case MendFact::StartedAgain:
      return racer + u" was started again after the reset: it cannot be undone.";
    case MendFact::NothingToUndo:
      return u"There is nothing to undo.";
  }
  // Reached only by a fact without a case above. The empty sentence makes tellMend return early,
  // unless the result is an undo, which gets its prefix first.
  return {};
}

// Digits from text on, at least one; false when there are none or too many to be a time.
bool readNumber(const WCHAR*& text, uint32_t& value, int& digits) {
  value = 0;
  digits = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text, ++digits) {
    // An eighth digit is refused, so value never exceeds 9999999 and the multiplication cannot
    // overflow 32 bits.
    if (digits == 7) return false;
    value = value * 10 + static_cast<uint32_t>(*text - u'0');
  }
  return digits > 0;
}

}  // namespace

void takeBackShownRacersLap() {
  auto* page = reinterpret_cast<HWND>(SendMessageW(shell.sheetWindow, PSM_GETCURRENTPAGEHWND, 0, 0));
  RacerRecord* racer = page ? racerFromPage(page) : nullptr;
  if (!racer) return;
  // The racer's index is its record's distance from the start of the racers array.
  tellMend(takeBackLapPress(currentRaceSetup(), static_cast<int>(racer - racers), 0));
}

void takeBackLastLapOf(int racer) {
  tellMend(takeBackLapPress(currentRaceSetup(), racer, 0));
}

void undoRaceChange() {
  tellMend(undoLastChange(currentRaceSetup()));
}

void askSplitLap(HWND owner, int racer, int lap) {
  Centiseconds length = 0;
  // Without a time for this lap there is nothing to split, and no dialog opens.
  if (!lapTimeOf(racer, lap, length)) return;
  splitRequest = SplitRequest{racer, lap, length, {}};
  // By the time IDOK comes back, confirmSplitLap has already mended the race; only the telling is
  // left. Cancel tells nothing.
  if (runDialogResource(kSplitLapDialog, owner, splitLapDialogProc) == IDOK) tellMend(splitRequest.result);
}

std::u16string mendSentence(const MendResult& result) {
  const std::u16string sentence = sentenceOf(result.facts, result.toldNote);
  return result.undone ? u"Undone: " + sentence : sentence;
}

void tellMend(const MendResult& result) {
  const std::u16string note = mendSentence(result);
  if (note.empty()) return;
  if (HWND window = noteWindow()) {
    SetWindowTextW(window, note.c_str());
    placeNote(window);
    // Setting a timer whose id is already running restarts it, so a note that replaces another
    // gets its full six seconds.
    SetTimer(shell.mainWindow, kMendNoteTimer, kNoteMilliseconds, nullptr);
  }
  // Done even when the note window could not be made.
  showMendInLapViewer(result);
}

HWND mendNote() {
  return shell.mendNote;
}

void endMendNote() {
  // A window timer repeats until it is killed, so it must be stopped here.
  KillTimer(shell.mainWindow, kMendNoteTimer);
  if (shell.mendNote) DestroyWindow(shell.mendNote);
  // Clearing the handle lets noteWindow make a new window for the next note, and makes a second
  // call here harmless.
  shell.mendNote = nullptr;
}

// Spaces around the time are allowed, and time is written only on success. For example, "1:05.3"
// gives 1 minute, 5 seconds and 30 hundredths: 6530.
bool readSplitTime(const WCHAR* text, Centiseconds& time) {
  if (!text) return false;
  while (*text == u' ') ++text;
  uint32_t first = 0, seconds = 0, minutes = 0, hundredths = 0;
  int digits = 0;
  if (!readNumber(text, first, digits)) return false;
  // The first number counts as seconds unless a colon follows. Without minutes it may exceed 59:
  // "95" is 9500 hundredths.
  seconds = first;
  if (*text == u':') {
    ++text;
    minutes = first;
    // After a colon the seconds need exactly two digits, so "1:5" is refused.
    if (!readNumber(text, seconds, digits) || digits != 2 || seconds > 59) return false;
  }
  if (*text == u'.') {
    ++text;
    if (!readNumber(text, hundredths, digits) || digits > 2) return false;
    // A single digit means tenths: ".3" is 30 hundredths.
    if (digits == 1) hundredths *= 10;
  }
  while (*text == u' ') ++text;
  // Calculated in 64 bits because seven digits of minutes can exceed 32: 9999999 minutes are
  // 59999994000 hundredths, which the next check refuses.
  const uint64_t total = (uint64_t{minutes} * 60 + seconds) * 100 + hundredths;
  // Any character left over makes the whole text invalid.
  if (*text || total > UINT32_MAX) return false;
  time = static_cast<Centiseconds>(total);
  return true;
}
