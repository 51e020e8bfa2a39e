#include "fuzz/support/program_device.h"

#include <sanitizer/allocator_interface.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/racer_view.h"
#include "app/shell.h"
#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/private_folder.h"
#include "journal/race_journal_format.h"
#include "platform/api.h"
#include "platform/core/device_state.h"
#include "platform/device.h"
#include "platform/display/headless/headless_display.h"
#include "platform/system/clock.h"
#include "platform/system/clock_testing.h"
#include "platform/system/journal_testing.h"
#include "platform/system/paths.h"
#include "platform/system/registry_testing.h"
#include "res/resource.h"
#include "stopwatch/racer.h"
#include "store/settings.h"

namespace fuzzing {
namespace {

std::unique_ptr<device::HeadlessDisplay> screen;

// A screen for one run, gone with everything the run left once the device is back at power-on: a
// run that ends holding what it did not hold at its start is a leak to the fuzzer.
void openScreen() {
  screen = std::make_unique<device::HeadlessDisplay>(SIZE{640, 480});
  device::setDisplay(screen.get());
  InitCommonControls();
}

void closeScreen() {
  device::resetDeviceState();
  device::setDisplay(nullptr);
  screen.reset();
}

void clickIn(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The window on top gets its default answer: Yes, else OK.
void answerTopWindow() {
  HWND top = GetActiveWindow();
  if (!top || top == shell.mainWindow) return;
  if (GetDlgItem(top, IDYES))
    clickIn(top, IDYES);
  else if (GetDlgItem(top, IDOK))
    clickIn(top, IDOK);
}

// Called by the sanitizer's allocator for every allocation, whatever thread makes it.
void watchAllocation(const volatile void*, size_t size) {
  if (size <= kLargestAllocation) return;
  std::fprintf(stderr, "an allocation of %zu bytes, past the largest one a case may make\n", size);
  std::abort();  // libFuzzer reports the stack of the allocation and keeps the input
}

void ignoreFree(const volatile void*) {}

}  // namespace

void prepareProgramDevice(int* argc, char*** argv) {
  FUZZ_CHECK(__sanitizer_install_malloc_and_free_hooks(watchAllocation, ignoreFree) != 0);
  static std::vector<char*> arguments;
  static char noRunLeakCheck[] = "-detect_leaks=0";
  arguments.assign(*argv, *argv + *argc);
  arguments.insert(arguments.begin() + 1, noRunLeakCheck);
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();

  device::resetDeviceState();
  device::useVirtualClock(true);
  registerApplication();
  const std::string& folder = privateFolder();
  setenv("KALVORA_DOCUMENTS_DIR", (folder + "/documents").c_str(), 1);
  setenv("KALVORA_WINDOWS_DIR", (folder + "/windows").c_str(), 1);
  setenv("KALVORA_DEVICE_DIR", (folder + "/device").c_str(), 1);
  device::prepareDeviceFolders();
  device::setRegistryPath(folder + "/device/registry.db");
  device::setJournalPath(journalFile());
}

const std::string& journalFile() {
  static const std::string path = privateFolder() + "/journal/journal.db";
  return path;
}

void resetProgramMemory() {
  for (RacerRecord& r : racers) freeLapList(r);
  std::memset(&appSettings, 0, sizeof appSettings);
  std::memset(&shell, 0, sizeof shell);
  std::memset(racers, 0, sizeof racers);
  raceJournal = RaceJournalState{};
  lastShownMinutes = 0;
}

void runProgram(double seconds, const std::function<void()>& midway) {
  openScreen();
  const int64_t origin = device::clockMicros();
  const auto at = [origin](double after) { return origin + static_cast<int64_t>(after * 1e6); };
  for (double t = 0.02; t < seconds + 0.5; t += 0.02) screen->at(at(t), answerTopWindow);
  if (midway) screen->at(at(seconds / 2) + 1, midway);
  screen->at(at(seconds), [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
  // Racers left running keep their timers going: after this the display says nothing more comes.
  screen->setTimeLimit(at(seconds + 1));
  WinMain(nullptr, nullptr, nullptr, SW_SHOW);
  resetProgramMemory();
  closeScreen();
}

}  // namespace fuzzing
