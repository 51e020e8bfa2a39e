// Starting programs. The device knows one: its help viewer, which here becomes the desktop's opener
// (xdg-open) on the installed help file. No shell is involved, and the opener is not waited for:
// a SIGCHLD handler reaps exactly the openers this file started, so none is left a zombie.
#include "platform/system/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/api.h"
#include "platform/system/desktop.h"
#include "platform/system/paths.h"
#include "platform/system/text.h"

extern char** environ;

namespace {

constexpr int kMaxChildren = 16;
constexpr int kRunning = -1;
// The openers started, each with how it ended: kRunning, or its exit status (256 for a signal).
struct Child {
  std::atomic<pid_t> pid{0};  // 0: never used
  std::atomic<int> status{kRunning};
};
Child children[kMaxChildren];
struct sigaction previousHandler;
std::function<void(pid_t, const std::string&)> openerListener;

// The exit status when pid has ended and is gone (reaped now, or already by someone else), else
// kRunning.
int reaped(pid_t pid) {
  int status = 0;
  pid_t result = waitpid(pid, &status, WNOHANG);
  if (result == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 256;
  return result < 0 && errno == ECHILD ? 256 : kRunning;
}

// Async-signal-safe: only waitpid on our own children, then the handler that was there before.
void onChildEnded(int signal, siginfo_t* info, void* context) {
  int savedErrno = errno;
  for (Child& child : children) {
    pid_t pid = child.pid.load();
    if (pid > 0 && child.status.load() == kRunning) child.status.store(reaped(pid));
  }
  errno = savedErrno;
  if (previousHandler.sa_flags & SA_SIGINFO) {
    if (previousHandler.sa_sigaction) previousHandler.sa_sigaction(signal, info, context);
  } else if (previousHandler.sa_handler != SIG_DFL && previousHandler.sa_handler != SIG_IGN) {
    previousHandler.sa_handler(signal);
  }
}

void installReaper() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action = {};
  action.sa_sigaction = onChildEnded;
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
  sigemptyset(&action.sa_mask);
  sigaction(SIGCHLD, &action, &previousHandler);
}

Child* freeSlot() {
  for (Child& child : children)
    if (child.status.load() != kRunning || child.pid.load() == 0) return &child;
  return nullptr;
}

// Records a started child in a free slot; a child that ended before it was recorded is reaped here.
void remember(Child* slot, pid_t pid) {
  slot->status.store(kRunning);
  slot->pid.store(pid);
  if (int status = reaped(pid); status != kRunning) slot->status.store(status);
}

// A copy of the help file that the desktop's opener takes for an HTML page; the file itself when
// the copy cannot be made.
std::string viewableCopy(const std::string& helpFile) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::path(device::deviceFolder()) / "help";
  std::filesystem::create_directories(folder, error);
  std::filesystem::path copy = folder / std::filesystem::path(helpFile).filename();
  copy.replace_extension(".html");
  std::filesystem::copy_file(helpFile, copy, std::filesystem::copy_options::overwrite_existing, error);
  return error ? helpFile : copy.string();
}

bool isHelpViewer(std::u16string name) {
  name = device::foldCase(name);
  if (name.rfind(u"\\windows\\", 0) == 0) name = name.substr(9);
  return name == u"peghelp.exe" || name == u"peghelp";
}

std::u16string trimmed(std::u16string_view text) {
  size_t start = text.find_first_not_of(u" \t");
  if (start == std::u16string_view::npos) return {};
  size_t end = text.find_last_not_of(u" \t");
  std::u16string_view inner = text.substr(start, end - start + 1);
  if (inner.size() >= 2 && inner.front() == u'"' && inner.back() == u'"')
    inner = inner.substr(1, inner.size() - 2);
  return std::u16string(inner);
}

// A help file is named plainly: no folder, no way out of the data folder.
bool isPlainFileName(const std::u16string& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return name.find_first_of(u"/\\\"") == std::u16string::npos && name.find(u"..") == std::u16string::npos &&
         name.find(u'\0') == std::u16string::npos;
}

}  // namespace

BOOL CreateProcessW(LPCWSTR application, LPWSTR commandLine, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*, BOOL,
                    DWORD, LPVOID, LPCWSTR, STARTUPINFOW*, PROCESS_INFORMATION* processInfo) {
  if (processInfo) *processInfo = PROCESS_INFORMATION{};
  std::u16string program = application ? trimmed(application) : std::u16string();
  std::u16string argument = commandLine ? trimmed(commandLine) : std::u16string();
  if (program.empty()) {  // the program given as the command line's first word
    size_t space = argument.find(u' ');
    program = argument.substr(0, space);
    argument = space == std::u16string::npos ? std::u16string() : trimmed(argument.substr(space + 1));
  }
  if (!isHelpViewer(program) || !isPlainFileName(argument) || !device::desktopShowsPages()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::string helpFile = device::hostPath(u"\\windows\\" + argument);
  struct stat info;
  if (helpFile.empty() || stat(helpFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }

  installReaper();
  Child* slot = freeSlot();
  if (!slot) {  // many openers still running: one more could not be reaped
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The device's help files are HTML pages; the desktop opens a page by its extension, so it gets
  // a copy named .html in the device folder.
  std::string page = viewableCopy(helpFile);
  char opener[] = "xdg-open";
  char* argv[] = {opener, page.data(), nullptr};
  pid_t pid = 0;
  // The slot is taken before the child can end, so the reaper finds it there.
  slot->status.store(kRunning);
  slot->pid.store(0);
  if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
    slot->status.store(256);
    if (openerListener) openerListener(0, page);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  remember(slot, pid);
  if (processInfo) processInfo->dwProcessId = DWORD(pid);
  if (openerListener) openerListener(pid, page);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

namespace device {

OpenerState openerState(pid_t pid) {
  for (Child& child : children)
    if (pid > 0 && child.pid.load() == pid) {
      int status = child.status.load();
      return status == kRunning ? OpenerState::Running
             : status == 0      ? OpenerState::Opened
                                : OpenerState::Failed;
    }
  return OpenerState::Opened;  // long forgotten: nothing to tell
}

void setOpenerListener(std::function<void(pid_t pid, const std::string& page)> listener) {
  openerListener = std::move(listener);
}

}  // namespace device
