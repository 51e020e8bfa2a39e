// The application shell's process-wide state: the main window, its command bar, the racer sheet,
// the layout chosen from the screen, and the Hot Keys switch.
#pragma once

#include <cstdint>

#include "platform/api.h"
#include "stopwatch/racer.h"

// Private messages of the main window, all posted with wParam and lParam 0.
constexpr UINT WM_APP_BUILD_SHEET = WM_USER + 100;
constexpr UINT WM_APP_STARTUP = WM_USER + 101;
constexpr UINT WM_APP_ASK_TIMERS = WM_USER + 102;
// The race journal could not be written: what the device says about it is shown.
constexpr UINT WM_APP_JOURNAL_TROUBLE = WM_USER + 103;

struct ShellState {
  HINSTANCE instance;
  HWND mainWindow;
  HWND commandBar;
  HWND sheetWindow;         // none until the racer sheet exists
  WORD pageTemplateId;      // 120 landscape, 220 portrait
  int32_t maxRacers;        // 8 or 4
  int32_t timerFontPoints;  // 30 or 20
  int32_t timerFontWeight;  // 400 or 700
  int32_t wideScreen;       // client area larger than 620 x 450
  int32_t hotKeysOn;        // off at every start; never saved
  HACCEL accelerators;      // table 100
  HACCEL editKeys;          // table 102: Ctrl+Z, whether Hot Keys is on or not
  HWND mendNote;            // the note of the latest mend while it is shown
};

extern ShellState shell;

// Main window and start-up (main_window.cpp, winmain.cpp).
// The program follows the race model's changes: the pages (their timers, on the main window),
// the click and the results; the journal joins them later. Once the main window exists.
void followTheRace();
// The settings as the race model takes them: the racers shown and the current track.
RaceSetup currentRaceSetup();
bool registerMainClass(HINSTANCE instance);
bool createMainWindow(HINSTANCE instance, int showCommand);
void createCommandBar(HINSTANCE instance);
LRESULT mainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void chooseLayout(int clientWidth, int clientHeight);
void runTimerCountDialog(HWND owner);
// Runs dialog template id of the resources modally; -1 when the template is not there.
INT_PTR runDialogResource(WORD id, HWND owner, DLGPROC proc);
// Shows what the device says about the settings' file (not read, or not kept), if anything.
void tellSettingsTrouble(HWND owner);
// The same for the race journal's file.
void tellJournalTrouble(HWND owner);
BOOL timerCountDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Before the timer-count question (restore_question.cpp): asks whether to take back a race the
// journal holds that was not reset. Restore when the user said Yes: the number of racers, their
// texts and the track are set, and the timer-count question is not asked. No, or nothing to take
// back, empties the journal. A question the program's end closed (a signal, a logout) is no answer:
// the race stays in the journal for the next start, and nothing more is asked.
enum class RestoreAnswer { Restore, StartAfresh, Unanswered };
RestoreAnswer offerRaceRestore(HWND owner);
// Once the racer sheet is built after a Yes: every racer gets its record, lap list, statistics,
// page and timers back.
void showRestoredRace();
int translateHotKey(HACCEL table, MSG* msg);
// The step of the program's message loop before translation and dispatch: true when the hot keys
// or the sheet took the message. Test loops offer their messages to it as well.
bool preTranslateMessage(MSG* msg);
void setSheetTitle(LPCWSTR text);
void playClickSound();
void showAbout();

// Commands of the main window (commands.cpp): true when the command was handled, false when it
// goes to default processing.
bool runMainCommand(HWND hwnd, int command);
// WM_INITMENUPOPUP: grays Add Racer at the most racers, checks Hot Keys and Sound, and grays Undo
// when there is nothing to undo.
void updateMenuStates(HMENU menu);
// WM_HELP: the help viewer with the help file.
void startHelpViewer();

// The racer sheet and its pages (racer_sheet.cpp, racer_page.cpp).
HWND createRacerSheet(HWND owner);
void addRacer();
int sheetCallback(HWND sheet, UINT message, LPARAM parameter);
BOOL racerPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
struct RacerRecord;
RacerRecord* racerFromPage(HWND window);
void fillComboFromStrings(HWND dialog, WORD firstId, int count, int comboId, int selection);
void createTimerFont(HWND dialog, int controlId, int points, int weight);
void centerSheet(HWND sheet);
void showLapLength(HWND page);
