// Libraries the program opens itself when first needed: opened once whichever threads ask, and a
// library or function that is missing ends the program with a message naming it. This program's
// registry and journal tests run through the program's own SQLite entry points.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/system/late_library.h"

namespace {

std::atomic<int> resolved{0};
double (*cosine)(double) = nullptr;

void findCosine(void* handle) {
  ++resolved;
  device::resolveLate(cosine, handle, "libm.so.6", "cos");
}

void findMissingFunction(void* handle) {
  void (*missing)() = nullptr;
  device::resolveLate(missing, handle, "libm.so.6", "kalvora_no_such_function");
}

TEST(LateLibrary, IsOpenedOnceWhicheverThreadsAskAndItsFunctionsWork) {
  device::LateLibrary library{"libm.so.6", findCosine, {}};
  std::vector<std::thread> askers;
  for (int i = 0; i < 4; ++i) askers.emplace_back([&library] { device::openLateLibrary(library); });
  for (auto& asker : askers) asker.join();
  device::openLateLibrary(library);
  EXPECT_EQ(resolved, 1);
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

TEST(LateLibraryDeathTest, AMissingLibraryOrFunctionEndsTheProgramNamingIt) {
  device::LateLibrary absent{"libkalvora-absent.so.7", findCosine, {}};
  EXPECT_EXIT(device::openLateLibrary(absent), testing::ExitedWithCode(127),
              "cannot load the shared library libkalvora-absent.so.7");
  device::LateLibrary incomplete{"libm.so.6", findMissingFunction, {}};
  EXPECT_EXIT(device::openLateLibrary(incomplete), testing::ExitedWithCode(127),
              "libm.so.6: .*kalvora_no_such_function");
}

}  // namespace
