// A test body run in a forked child, for what must not touch the test process: a private mount
// table, another user id. The child's assertions are printed by GoogleTest in the child; its exit
// status carries the outcome back.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

namespace testing_device {

enum class ChildOutcome { Passed, Failed, Skipped, Crashed };

inline constexpr int kChildSkipped = 77;

inline void PrintTo(ChildOutcome outcome, std::ostream* os) {
  const char* names[] = {"passed", "failed (its failures are printed above)", "skipped", "crashed"};
  *os << names[static_cast<int>(outcome)];
}

inline ChildOutcome runInChild(const std::function<void()>& body, std::string* why = nullptr) {
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t child = fork();
  if (child < 0) {
    if (why) *why = "fork failed";
    return ChildOutcome::Crashed;
  }
  if (child == 0) {
    // Only what the child adds counts: the test may have failed before the fork.
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int before = result->total_part_count();
    body();
    bool failed = false, skipped = false;
    for (int i = before; i < result->total_part_count(); ++i) {
      failed = failed || result->GetTestPartResult(i).failed();
      skipped = skipped || result->GetTestPartResult(i).skipped();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // No exit handlers: the parent's registry, folders and GoogleTest state are not the child's.
    _exit(failed ? 1 : skipped ? kChildSkipped : 0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return ChildOutcome::Crashed;
  if (WIFSIGNALED(status)) {
    if (why) *why = "the child was ended by signal " + std::to_string(WTERMSIG(status));
    return ChildOutcome::Crashed;
  }
  int code = WEXITSTATUS(status);
  return code == 0               ? ChildOutcome::Passed
         : code == kChildSkipped ? ChildOutcome::Skipped
                                 : ChildOutcome::Failed;
}

}  // namespace testing_device
