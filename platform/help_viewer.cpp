// The device's help viewer on the desktop: the page goes to the desktop's opener, and when nothing
// there can show it (no opener, no browser) the user is told in a message box, with the page's
// path, instead of a help button that seems to do nothing. An opener that fails does so within a
// second or two; one still running by then has handed the page to a browser.
#include "platform/help_viewer.h"

#include <cstdio>
#include <string>

#include "platform/api.h"
#include "platform/system/process.h"
#include "platform/system/text.h"

namespace device {
namespace {

constexpr UINT_PTR kWatchTimer = 0x4E1F;
constexpr UINT kWatchPeriodMs = 100;
constexpr int kWatchTicks = 50;  // five seconds

pid_t watched = 0;
int ticksLeft = 0;
std::string watchedPage;

void tellNotOpened(const std::string& page) {
  std::fprintf(stderr, "kalvora: no program on this desktop could open the help page %s\n", page.c_str());
  std::u16string text =
      u"The help page could not be opened: no web browser or other program to show it was found.\n\n"
      u"Install a web browser, or open this file in one:\n" +
      toUtf16(page);
  MessageBoxW(nullptr, text.c_str(), u"Help", MB_OK | MB_ICONEXCLAMATION);
}

void watchOpener(HWND, UINT, UINT_PTR id, DWORD) {
  OpenerState state = openerState(watched);
  if (state == OpenerState::Running && --ticksLeft > 0) return;
  KillTimer(nullptr, id);
  watched = 0;
  if (state == OpenerState::Failed) tellNotOpened(watchedPage);
}

void openerStarted(pid_t pid, const std::string& page) {
  if (pid == 0) {
    KillTimer(nullptr, kWatchTimer);
    watched = 0;
    tellNotOpened(page);
    return;
  }
  watched = pid;
  watchedPage = page;
  ticksLeft = kWatchTicks;
  SetTimer(nullptr, kWatchTimer, kWatchPeriodMs, watchOpener);
}

}  // namespace

void startHelpViewer() {
  setOpenerListener(openerStarted);
}

}  // namespace device
