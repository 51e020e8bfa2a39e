// F12's screenshot names: the next number no file has, so an earlier run's picture is never replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/system/paths.h"
#include "tests/platform/system_test_helpers.h"

namespace {

class ScreenshotNames : public system_test::FolderTest {};

TEST_F(ScreenshotNames, TakeTheNextFreeNumberAndNeverReplaceAFile) {
  std::string folder = root + "/documents";
  for (int n : {1, 2, 4})
    writeAll(folder + "/kalvora-screenshot-" + std::to_string(n) + ".png", "earlier run");
  std::string first = device::claimScreenshotPath(folder);
  std::string second = device::claimScreenshotPath(folder);
  std::string third = device::claimScreenshotPath(folder);
  // The counter lives as long as the process; other tests may have moved it on.
  for (const std::string& path : {first, second, third}) {
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(readAll(path), "") << path;
  }
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  for (int n : {1, 2, 4})
    EXPECT_EQ(readAll(folder + "/kalvora-screenshot-" + std::to_string(n) + ".png"), "earlier run");
  EXPECT_TRUE(device::claimScreenshotPath(root + "/missing").empty());
}

}  // namespace
