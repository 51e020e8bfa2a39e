// The real program started where it can show no window: a display number with no X server, a
// Wayland name no compositor answers, both, neither. It must say what it tried and end with
// status 1 at once, before it makes or opens any file of the user's; it must not go on unseen,
// waiting at a question no one can answer while it holds the race journal. A live X server beside
// a stale Wayland name still gets the window.
#include <filesystem>

#include "tests/e2e/program_test.h"

namespace {

namespace fs = std::filesystem;
using kalvora_e2e::freeDisplay;
using kalvora_e2e::ProgramTest;

constexpr int kBoundSeconds = 15;  // a program that waits unseen is ended here, and fails

struct Unseen {
  const char* name;
  bool x;                         // DISPLAY names a display with no server
  bool wayland;                   // WAYLAND_DISPLAY names no compositor
  const char* driver;             // SDL_VIDEODRIVER, or null for unset
  std::vector<std::string> said;  // on the error output; "%x" stands for the X display's name
};

void PrintTo(const Unseen& c, std::ostream* os) {
  *os << c.name;
}
std::string caseName(const ::testing::TestParamInfo<Unseen>& param) {
  return param.param.name;
}

const char kStaleWayland[] = "kalvora-test-no-compositor";

class NoVisibleDisplay : public ProgramTest, public ::testing::WithParamInterface<Unseen> {
 protected:
  // No X server is needed: the shared one's absence does not skip these.
  void SetUp() override {
    makeFolder();
    fs::remove(folder_ + "/device");
    fs::remove(folder_ + "/documents");
    // A session's runtime folder, as a desktop leaves it: only the Wayland name is stale.
    fs::create_directories(folder_ + "/runtime");
    fs::permissions(folder_ + "/runtime", fs::perms::owner_all);
  }
};

TEST_P(NoVisibleDisplay, SaysWhatItTriedAndEndsWithStatus1TouchingNoFile) {
  const Unseen& c = GetParam();
  const std::string x = freeDisplay();
  ASSERT_FALSE(x.empty()) << "no free X display number";
  const std::string home = folder_ + "/home";
  std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                  "HOME=" + home,
                                  "KALVORA_DEVICE_DIR=" + folder_ + "/device",
                                  "KALVORA_DOCUMENTS_DIR=" + folder_ + "/documents",
                                  "XDG_RUNTIME_DIR=" + folder_ + "/runtime",
                                  "SDL_AUDIODRIVER=dummy"};
  if (c.x) env.push_back("DISPLAY=" + x);
  if (c.wayland) env.push_back(std::string("WAYLAND_DISPLAY=") + kStaleWayland);
  if (c.driver) env.push_back(std::string("SDL_VIDEODRIVER=") + c.driver);

  ASSERT_NO_FATAL_FAILURE(spawnProgram(env, {}));
  const int status = waitForExit(kBoundSeconds);
  const std::string said = programErrors();
  ASSERT_NE(status, -1) << "still running " << kBoundSeconds << " s after its start, with no window; said:\n"
                        << said;
  EXPECT_EQ(status, 1) << said;
  EXPECT_EQ(said.rfind("kalvora: ", 0), 0u) << said;
  for (std::string part : c.said) {
    if (size_t at = part.find("%x"); at != std::string::npos) part.replace(at, 2, x);
    EXPECT_NE(said.find(part), std::string::npos) << "\"" << part << "\" not in:\n" << said;
  }
  // libwayland's complaint comes only from looking for a compositor no one named.
  if (!c.wayland) {
    EXPECT_EQ(said.find("XDG_RUNTIME_DIR"), std::string::npos) << said;
  }
  EXPECT_FALSE(fs::exists(folder_ + "/device")) << "the device folder was made";
  EXPECT_FALSE(fs::exists(folder_ + "/documents")) << "the documents folder was made";
  for (const char* untouched : {"/home", "/runtime"})
    EXPECT_TRUE(fs::is_empty(folder_ + untouched)) << untouched << " holds what the program made";
}

INSTANTIATE_TEST_SUITE_P(
    Environments, NoVisibleDisplay,
    ::testing::Values(
        Unseen{"AnXDisplayWithNoServer", true, false, nullptr, {"cannot open the display %x"}},
        Unseen{"AWaylandNameWithNoCompositor", false, true, nullptr, {"Wayland display", kStaleWayland}},
        Unseen{"BothStale", true, true, nullptr, {"display %x", "Wayland display", kStaleWayland}},
        // An empty driver variable is no choice of the user's.
        Unseen{"AnEmptyDriverVariable", true, false, "", {"cannot open the display %x"}},
        Unseen{"TheUsersOwnDriverFails", true, false, "x11", {"video driver x11"}},
        Unseen{"NeitherIsSet", false, false, nullptr, {"neither DISPLAY nor WAYLAND_DISPLAY"}}),
    caseName);

// SDL's own order is kept: X first, and a Wayland name nothing answers does not stand in its way.
class LiveXBesideAStaleWaylandName : public ProgramTest {
 protected:
  void SetUp() override {
    makeFolder();
    useOwnServer(1024, 768, false);
  }
};

TEST_F(LiveXBesideAStaleWaylandName, OpensTheWindowOnX) {
  extraEnv_ = {std::string("WAYLAND_DISPLAY=") + kStaleWayland, "XDG_RUNTIME_DIR=" + folder_ + "/home"};
  start();
  expectShown("the racer count question");
  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  EXPECT_EQ(waitForExit(10), 0) << programErrors();
  EXPECT_TRUE(fs::exists(folder_ + "/device/registry.db"));
}

}  // namespace
