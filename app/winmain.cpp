// The process: start-up in its fixed order, the message loop with the hot keys, and the exit steps.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/racer_view.h"
#include "app/results_window.h"
#include "app/shell.h"
#include "journal/race_journal.h"
#include "journal/race_restore.h"
#include "output/race_report.h"
#include "platform/device.h"
#include "platform/system/app_options.h"
#include "res/resource.h"
#include "stopwatch/race_changes.h"
#include "stopwatch/racer.h"
#include "store/settings.h"
#include "store/track_library.h"

ShellState shell;

namespace {

const device::ApplicationOption kOptions[] = {
    {"--report", "FILE", "write the report of the race in the race journal to FILE and exit", true, true},
};
const device::ApplicationOptions kOptionTable{kOptions, 1};
constexpr char16_t kReportOption[] = u"--report=";

void loadStartSettings() {
  std::memset(&appSettings, 0, sizeof appSettings);
  appSettings.timerCount = 1;
  loadSettings(appSettings, racerTexts());
}

// A write the journal's device could not take: the main window shows what the device says.
void journalTroubleSeen() {
  PostMessageW(shell.mainWindow, WM_APP_JOURNAL_TROUBLE, 0, 0);
}

void runMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) == 1) {
    if (preTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Closes the race journal, frees the lap lists (of racers kept past the shown ones too) and
// writes the settings.
void keepRaceAndSettings() {
  closeRaceJournal();
  for (RacerRecord& racer : racers) freeLapList(racer);
  saveSettings(appSettings, racerTexts());
}

// When the settings or the race were not kept the user is told, but a close by a signal never
// waits for anyone: the device has said it on the error output already.
void runExitSteps() {
  keepRaceAndSettings();
  if (DeviceClosedBySignal()) return;
  tellSettingsTrouble(nullptr);
  tellJournalTrouble(nullptr);
}

// The screen is gone for good: what the exit steps keep is kept, without a window to tell anyone.
void keepWhatTheScreenCannotShow() {
  // Before the sheet the settings are not all read yet: writing them would put defaults in their place.
  if (shell.sheetWindow)
    keepRaceAndSettings();
  else
    closeRaceJournal();
}

// --report=FILE: the race the journal holds, read as a restart would take it back, written as a
// report; nothing is shown and nothing is changed, neither the journal nor the settings.
int writeJournaledReport(LPCWSTR path) {
  initRacers();
  loadStartSettings();
  prepareClock();
  openRaceJournal(nullptr, JournalUse::ReadOnly);
  if (!journaledRaceFault().empty()) {
    std::fprintf(stderr, "kalvora: the race journal cannot be used: %s\n", journaledRaceFault().c_str());
    closeRaceJournal();
    return 1;
  }
  if (!hasRaceToRestore()) {
    std::fputs("kalvora: the race journal holds no race to report\n", stderr);
    closeRaceJournal();
    return 1;
  }
  takeBackRaceSettings(kMaxRacers);
  loadTrack(appSettings.track.name, appSettings.track);
  const Centiseconds now = readClock();
  takeBackRaceForReport(now);
  SYSTEMTIME today{};
  GetLocalTime(&today);
  const bool written = writeRaceReport(path, today, now).written == FileWritten::Whole;
  closeRaceJournal();
  for (RacerRecord& racer : racers) freeLapList(racer);
  if (written) return 0;
  std::fputs("kalvora: could not write the report\n", stderr);
  return 1;
}

// Every press clicks, once its clock is read.
void clickAtPress(const RaceChange&) {
  playClickSound();
}

}  // namespace

RaceSetup currentRaceSetup() {
  return raceSetupOf(appSettings);
}

void followTheRace() {
  clearRaceListeners();
  listenToRace(showRaceChange);
  listenToRace(clickAtPress, raceEventBit(RaceEvent::Press));
  listenToRace(showResultsChange,
               kEveryRaceEvent & ~raceEventBit(RaceEvent::Press) & ~raceEventBit(RaceEvent::HotKeys));
  // The race journal listens once it holds this run's race (race_restore.cpp).
}

// Ctrl+Z first, then the hot keys, then the sheet's keyboard handling (Tab, Enter, ...). Before the
// sheet exists the send reaches no window and reports 0.
bool preTranslateMessage(MSG* msg) {
  if (shell.editKeys && TranslateAcceleratorW(shell.mainWindow, shell.editKeys, msg)) return true;
  if (translateHotKey(shell.accelerators, msg)) return true;
  return SendMessageW(shell.sheetWindow, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}

void tellSettingsTrouble(HWND owner) {
  WCHAR text[1024];
  while (DeviceTakeRegistryNotice(text, 1024))
    MessageBoxW(owner, text, u"Settings", MB_OK | MB_ICONEXCLAMATION);
}

void tellJournalTrouble(HWND owner) {
  WCHAR text[1024];
  while (DeviceTakeJournalNotice(text, 1024))
    MessageBoxW(owner, text, u"Race journal", MB_OK | MB_ICONEXCLAMATION);
}

int translateHotKey(HACCEL table, MSG* msg) {
  if (!shell.hotKeysOn) return 0;
  for (int i = 0; i < appSettings.timerCount && i < kMaxRacers; ++i) {
    HWND page = racers[i].page;
    if (!page) return 0;
    if (TranslateAcceleratorW(page, table, msg)) return 1;
  }
  return TranslateAcceleratorW(shell.mainWindow, table, msg) ? 1 : 0;
}

void registerApplication() {
  registerResourceScript();
  device::registerApplicationOptions(&kOptionTable);
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand) {
  const std::u16string_view options = commandLine ? commandLine : u"";
  if (options.rfind(kReportOption, 0) == 0)
    return writeJournaledReport(commandLine + std::char_traits<char16_t>::length(kReportOption));
  initRacers();
  InitCommonControls();
  DeviceSetScreenLostHandler(keepWhatTheScreenCannotShow);
  shell.instance = instance;
  if (!previous && !registerMainClass(instance)) return 0;
  // Nothing has been loaded yet, so a failure here saves nothing.
  if (!createMainWindow(instance, showCommand)) return 0;
  followTheRace();
  loadStartSettings();
  prepareClock();
  openRaceJournal(journalTroubleSeen);
  HICON smallIcon = LoadIconW(instance, MAKEINTRESOURCEW(kSmallIcon));
  SendMessageW(shell.mainWindow, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  shell.accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(kHotKeyTable));
  shell.editKeys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(kEditKeyTable));
  runMessageLoop();
  runExitSteps();
  return 1;
}
