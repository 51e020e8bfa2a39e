// The program's start: the platform's own options, the device folders, the screen, then the
// application's WinMain, whose command line holds the application's own options.
#include "platform/device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/core/device_state.h"
#include "platform/core/input.h"
#include "platform/core/paint_pass.h"
#include "platform/display/headless/headless_display.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/help_viewer.h"
#include "platform/system/app_options.h"
#include "platform/system/paths.h"
#include "platform/system/save_file.h"
#include "platform/system/text.h"

namespace device {
namespace {

struct Options {
  int width = 640;
  int height = 480;
  int zoom = 0;
  std::string screenshot;  // a PNG of the screen, taken screenshotDelay ms after start
  int screenshotDelay = 1500;
  bool quitAfterScreenshot = false;
  std::u16string commandLine;  // the application's options, as WinMain gets them
  bool withoutScreen = false;
};

const char kUsage[] =
    "Usage: kalvora [OPTION]...\n"
    "A lap stopwatch: times up to eight racers at once.\n"
    "\n"
    "  --screen=WxH             size of the device screen in device pixels (default 640x480;\n"
    "                           240x320 gives the narrow layout)\n"
    "  --zoom=N                 whole zoom factor of the window, 1 to 16 (default: fit the desktop)\n"
    "  --screenshot=FILE        write a PNG of the device screen after start-up\n"
    "  --screenshot-delay=MS    when to take it (default 1500)\n"
    "  --quit-after-screenshot  close the program once the screenshot is written\n"
    "  -h, --help               show this help and exit\n"
    "  --version                show the version and exit\n";
const char kUsageEnd[] =
    "\n"
    "F12 writes a screenshot into the documents folder. Settings and tracks are kept in the\n"
    "registry database of the device folder (KALVORA_DEVICE_DIR, default ~/.local/share/kalvora);\n"
    "exports go to the documents folder (KALVORA_DOCUMENTS_DIR, default the desktop's Documents\n"
    "folder). See kalvora(1) for the other environment variables and folders.\n";

bool parseInt(const char* text, int minimum, int maximum, int* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end || v < minimum || v > maximum) return false;
  *out = static_cast<int>(v);
  return true;
}

int usageError(const std::string& message) {
  std::fprintf(stderr, "kalvora: %s\nTry 'kalvora --help' for more information.\n", message.c_str());
  return 2;
}

// Returns 0 to go on, -1 after printing the help or the version, else the exit status of a usage
// error (2, told on the error output).
int parseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    const ApplicationOption* own = applicationOption(arg);
    bool takesValue =
        own || arg == "--screen" || arg == "--zoom" || arg == "--screenshot" || arg == "--screenshot-delay";
    bool flag = arg == "--help" || arg == "-h" || arg == "--version" || arg == "--quit-after-screenshot";
    if (!takesValue && !flag) {
      if (arg.empty() || arg[0] != '-') return usageError("unexpected argument '" + arg + "'");
      return usageError("unknown option '" + arg + "'");
    }
    if (flag && hasValue) return usageError("option '" + arg + "' takes no value");
    if (takesValue && !hasValue) {
      if (i + 1 >= argc) return usageError("option '" + arg + "' needs a value");
      value = argv[++i];
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(applicationOptionsHelp().c_str(), stdout);
      std::fputs(kUsageEnd, stdout);
      return -1;
    }
    if (arg == "--version") {
      std::printf("kalvora %s\n", KALVORA_VERSION);
      return -1;
    }
    bool ok = true;
    if (own) {
      ok = !value.empty();
      if (!o.commandLine.empty()) o.commandLine += u' ';
      o.commandLine += std::u16string(arg.begin(), arg.end()) + u"=";
      // "-" stays "-", the device's name for the standard output.
      o.commandLine += own->fileValue && value != "-" ? devicePathForHostFile(value)
                                                      : std::u16string(value.begin(), value.end());
      o.withoutScreen = o.withoutScreen || own->withoutScreen;
    } else if (arg == "--screen") {
      size_t x = value.find('x');
      ok = x != std::string::npos && parseInt(value.substr(0, x).c_str(), 160, 4096, &o.width) &&
           parseInt(value.substr(x + 1).c_str(), 160, 4096, &o.height);
    } else if (arg == "--zoom") {
      ok = parseInt(value.c_str(), 1, 16, &o.zoom);
    } else if (arg == "--screenshot") {
      ok = !value.empty();
      o.screenshot = value;
    } else if (arg == "--screenshot-delay") {
      ok = parseInt(value.c_str(), 0, 3600000, &o.screenshotDelay);
    } else {
      o.quitAfterScreenshot = true;
    }
    if (!ok) return usageError("bad value for " + arg + ": '" + value + "'");
  }
  return 0;
}

Options options;

// Saved as every file is (save_file.h), so a failure (a full disk) never leaves a cut picture, nor
// destroys the file it was to replace, and a link at the name keeps being the link. Returns why it
// failed, or "" once it is written.
std::string writeScreenshot(const std::string& path) {
  SavedFile file;
  if (!beginSave(file, path)) return std::strerror(errno);
  // A stream of its own over the file already made: nothing is opened by name again, and the
  // save's descriptor keeps its lock until the file is in its place.
  errno = 0;
  std::FILE* png = nullptr;
  if (const int stream = fcntl(file.fd, F_DUPFD_CLOEXEC, 0); stream >= 0 && !(png = fdopen(stream, "wb")))
    close(stream);
  bool written = png && display().writeScreenshot(png);
  int error = errno;
  if (png && std::fclose(png) != 0 && written) {
    written = false;
    error = errno;
  }
  file.writeError = error;
  if (finishSave(file, written)) return "";
  return written || error ? std::strerror(errno) : "the picture could not be written";
}

// Written and said on the error output; returns why it failed, or "".
std::string takeScreenshot(const std::string& path) {
  const std::string why = writeScreenshot(path);
  if (why.empty())
    std::fprintf(stderr, "kalvora: screenshot written to %s\n", path.c_str());
  else
    std::fprintf(stderr, "kalvora: could not write the screenshot %s: %s\n", path.c_str(), why.c_str());
  return why;
}

// F12 is pressed at the screen: what goes wrong is said there, as a failed export is.
void tellScreenshotFailure(const std::string& folder, const std::string& why) {
  const std::u16string text =
      u"The screenshot could not be saved in " + toUtf16(folder) + u":\n" + toUtf16(why);
  MessageBoxW(mainWindow(), text.c_str(), u"Screenshot", MB_OK | MB_ICONEXCLAMATION);
}

void screenshotTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  takeScreenshot(options.screenshot);
  if (options.quitAfterScreenshot)
    if (HWND main = mainWindow()) PostMessageW(main, WM_CLOSE, 0, 0);
}

void screenshotKey() {
  const std::string folder = documentsFolder();
  makeDocumentsFolder();
  errno = 0;
  std::string path = claimScreenshotPath(folder);
  if (path.empty()) {
    const std::string why = errno ? std::strerror(errno) : "no free name for it";
    std::fprintf(stderr, "kalvora: no screenshot in %s: %s\n", folder.c_str(), why.c_str());
    tellScreenshotFailure(folder, why);
    return;
  }
  const std::string why = takeScreenshot(path);
  if (why.empty()) return;
  unlink(path.c_str());  // the name it claimed, still empty
  tellScreenshotFailure(folder, why);
}

}  // namespace

int runDevice(int argc, char** argv) {
  int status = parseOptions(argc, argv, options);
  if (status == -1) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "kalvora: could not write to the standard output: %s\n", std::strerror(errno));
    return 1;
  }
  if (status != 0) return status;
  std::vector<WCHAR> commandLine(options.commandLine.begin(), options.commandLine.end());
  commandLine.push_back(0);
  // The application does its work without a window: no desktop is needed.
  if (options.withoutScreen) {
    prepareDeviceFolders();
    HeadlessDisplay none(SIZE{options.width, options.height});
    setDisplay(&none);
    InitCommonControls();
    const int result = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, commandLine.data(), SW_HIDE);
    resetDeviceState();
    setDisplay(nullptr);
    return result;
  }
  SdlDisplayOptions sdl;
  sdl.width = options.width;
  sdl.height = options.height;
  sdl.zoom = options.zoom;
  sdl.paintAfresh = paintWholeScreen;
  std::string error;
  std::unique_ptr<Display> screen = createSdlDisplay(sdl, &error);
  if (!screen) {
    std::fprintf(stderr, "kalvora: %s\n",
                 error.empty() ? "no desktop display to show the window on" : error.c_str());
    return 1;
  }
  // Only now: a program that can show no window leaves the user's folders as they were.
  prepareDeviceFolders();
  setDisplay(screen.get());
  setScreenshotKeyHandler(screenshotKey);
  startHelpViewer();
  if (!options.screenshot.empty()) SetTimer(nullptr, 0x5C5C, options.screenshotDelay, screenshotTimer);
  // The device's controls are there before the application starts, as in its ROM.
  InitCommonControls();
  WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, commandLine.data(), SW_SHOW);
  resetDeviceState();
  setDisplay(nullptr);
  // The program ended through its own exit steps: that is a success, whatever WinMain returned.
  return 0;
}

}  // namespace device
