// kalvora --report=FILE as a user runs it: the built program in a process of its own, on the race
// journal that the headless program left when it was closed during a race. FILE is what a shell
// hands it: a FIFO, "-" or the standard output's link into a pipe, a link to a file elsewhere, the
// full device; and a name whose earlier save was killed half-way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/racer_page.h"
#include "app/shell.h"
#include "res/resource.h"
#include "tests/support/folder_files.h"
#include "tests/support/program_test.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using program_testing::press;
using testing_device::fileBytes;
using testing_device::namesIn;

struct Launch {
  int outputFd = -1;         // the program's standard output; else the file "stdout" of the folder
  rlim_t fileSizeLimit = 0;  // RLIMIT_FSIZE when not 0, with SIGXFSZ ending the program
};

class ReportOption : public program_testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Ann laps twice; the program is closed while she runs, so the journal keeps the race.
    storeEarlierSession();
    at(0.1, [] { testing_device::click(GetDlgItem(top(), IDOK)); });
    at(1, [] { press(0, kStartStopButton); });
    at(11, [] { press(0, kLapResetButton); });
    at(21, [] { press(0, kLapResetButton); });
    at(22, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
    runProgram();
    ASSERT_TRUE(fs::exists(folder() + "/device/journal.db"));
    fs::create_directories(here());
  }

  // The folder the program runs in, where the test puts what FILE names.
  std::string here() const { return folder() + "/here"; }

  // kalvora with these arguments in here(); its exit status, or 128 and the signal that ended it.
  int runKalvora(const std::vector<std::string>& arguments, const Launch& how = {}) {
    std::vector<std::string> args{KALVORA_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env{"KALVORA_DEVICE_DIR=" + folder() + "/device",
                                 "KALVORA_DOCUMENTS_DIR=" + folder() + "/documents", "HOME=" + folder(),
                                 "PATH=/usr/bin:/bin"};
    for (const char* name : {"LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* value = getenv(name)) env.push_back(std::string(name) + "=" + value);
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    const std::string errors = folder() + "/stderr", output = folder() + "/stdout", cwd = here();
    const pid_t child = fork();
    if (child == 0) {
      int out = how.outputFd >= 0 ? how.outputFd : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0) _exit(126);
      if (how.fileSizeLimit) {
        rlimit limit{how.fileSizeLimit, how.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_DFL);
      }
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    if (child < 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string errors() const { return fileBytes(folder() + "/stderr"); }
  // The report of Ann's race, whole.
  static void expectReport(const std::string& page) {
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page.substr(0, 200);
    EXPECT_NE(page.find(">Ann<"), std::string::npos);
    EXPECT_NE(page.find("00:10.00"), std::string::npos);
    EXPECT_EQ(page.substr(std::max<size_t>(page.size(), 8) - 8), "</html>\n");
  }

 private:
  static std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  }
};

// Everything the pipe holds once its writer is gone.
std::string drain(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
  return bytes;
}

TEST_F(ReportOption, TheReportGoesIntoAFifoThatStaysAFifo) {
  const std::string fifo = here() + "/report.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened before the program, so its open does not wait; the report fits the pipe's buffer.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(runKalvora({"--report=report.fifo"}), 0) << errors();
  struct stat after {};
  ASSERT_EQ(lstat(fifo.c_str(), &after), 0);
  EXPECT_TRUE(S_ISFIFO(after.st_mode)) << "the FIFO was replaced by a file";
  expectReport(drain(reader));
  close(reader);
  EXPECT_EQ(namesIn(here()), std::vector<std::string>{"report.fifo"});
}

// "-" and a link to the standard output (the same as /dev/stdout, made here so that no fault can
// replace the machine's own) stream the report into the pipe a shell gives.
TEST_F(ReportOption, TheReportStreamsIntoAPipeThroughDashOrTheStandardOutputsLink) {
  fs::create_symlink("/proc/self/fd/1", here() + "/stdout");
  for (const char* file : {"-", "stdout"}) {
    SCOPED_TRACE(file);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    Launch how;
    how.outputFd = pipeEnds[1];
    // The pipe holds the whole report, so the program ends before it is read.
    const int status = runKalvora({std::string("--report=") + file}, how);
    close(pipeEnds[1]);
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    expectReport(drain(pipeEnds[0]));
    close(pipeEnds[0]);
    EXPECT_EQ(status, 0) << errors();
    EXPECT_EQ(namesIn(here()), std::vector<std::string>{"stdout"}) << "no file was made";
    EXPECT_TRUE(fs::is_symlink(here() + "/stdout"));
  }
}

TEST_F(ReportOption, ALinkAtTheNameHasItsTargetReplacedAndStaysTheLinkItWas) {
  fs::create_directories(folder() + "/kept");
  const std::string target = folder() + "/kept/race.html";
  std::ofstream(target) << "an earlier report";
  chmod(target.c_str(), 0604);
  fs::create_symlink("../kept/race.html", here() + "/race.html");

  EXPECT_EQ(runKalvora({"--report=race.html"}), 0) << errors();

  ASSERT_TRUE(fs::is_symlink(here() + "/race.html"));
  EXPECT_EQ(fs::read_symlink(here() + "/race.html").string(), "../kept/race.html");
  expectReport(fileBytes(target));
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0604));
  EXPECT_EQ(namesIn(here()), std::vector<std::string>{"race.html"});
  EXPECT_EQ(namesIn(folder() + "/kept"), std::vector<std::string>{"race.html"});
}

// A save killed half-way (here by the file size limit, as a full quota would stop it) leaves its
// new file beside the earlier one; the next save of the name takes it away.
TEST_F(ReportOption, WhatASaveKilledHalfWayLeftIsRemovedByTheNextSave) {
  const std::string report = here() + "/race.html";
  std::ofstream(report) << "an earlier report";
  Launch killed;
  killed.fileSizeLimit = 2048;
  ASSERT_EQ(runKalvora({"--report=race.html"}, killed), 128 + SIGXFSZ) << errors();
  EXPECT_EQ(fileBytes(report), "an earlier report");
  ASSERT_EQ(namesIn(here()).size(), 2u) << "the killed save left its new file";

  EXPECT_EQ(runKalvora({"--report=race.html"}), 0) << errors();
  expectReport(fileBytes(report));
  EXPECT_EQ(namesIn(here()), std::vector<std::string>{"race.html"});
}

// The full device (made here as the kernel's /dev/full is, so that no fault can replace the
// machine's own): the write fails, the program says why and ends with status 1, and the device stays.
TEST_F(ReportOption, AFullDeviceIsToldAsAFailedWriteWithStatus1) {
  const std::string full = here() + "/full";
  if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "a device can be made by root only";
  EXPECT_EQ(runKalvora({"--report=full"}), 1);
  EXPECT_NE(errors().find("could not write"), std::string::npos) << errors();
  EXPECT_NE(errors().find("No space left on device"), std::string::npos) << errors();
  struct stat after {};
  ASSERT_EQ(lstat(full.c_str(), &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode)) << "the device was replaced by a file";
  EXPECT_EQ(after.st_rdev, makedev(1, 7));
  EXPECT_EQ(namesIn(here()), std::vector<std::string>{"full"});
}

}  // namespace
