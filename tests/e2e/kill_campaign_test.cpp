// A kill campaign against the real program: three racers timed with the hot keys (starts, stops,
// laps, resets, Start All, Stop All, Reset All, lap presses taken back and undone, saves), and
// SIGKILL at a random moment of it: amid the presses, right after a mend or an undo, during a
// save, while the restore question is shown, or just after its Yes. A model of what was pressed
// says what every racer must be; after each kill the journal's own records are compared with it
// (only the last press, when the kill came within kFreshMs of it, may be either way), and after
// each Yes the file Save Data writes. KALVORA_KILL_ROUNDS sets the number of kills (a few by
// default; a campaign is a hundred or more), KALVORA_KILL_SEED the random seed; the figures are
// printed at the end.
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>

#include "journal/race_journal_format.h"
#include "tests/e2e/program_test.h"

namespace {

using kalvora_e2e::ProgramTest;

constexpr int kRacers = 3;
// A press this long before the kill must be in the journal: it is on disk within a few tens of
// milliseconds of the loop's next wait.
constexpr int kFreshMs = 120;

enum class End { Lap, Stop };
struct ModelRacer {
  RacerState state = Ready;
  std::vector<End> ends;  // how each lap since the racer's reset ended
  bool operator==(const ModelRacer&) const = default;
};
using Race = std::array<ModelRacer, kRacers>;

bool anyTimed(const Race& race) {
  for (const ModelRacer& r : race)
    if (r.state != Ready) return true;
  return false;
}

std::string describe(const Race& race) {
  std::string text;
  const char* states[] = {"blank", "ready", "running", "stopped"};
  for (const ModelRacer& r : race)
    text += std::string(states[r.state]) + "/" + std::to_string(r.ends.size()) + " ";
  return text;
}

// What the model says each hot key does.
struct Press {
  std::string keys;  // for xdotool
  const char* name;
};

class KillCampaign : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (const char* seed = getenv("KALVORA_KILL_SEED")) random_.seed(std::strtoul(seed, nullptr, 10));
  }

  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  // One key chord through X, without the fixture's settling pause.
  void press(const std::string& keys) { x("key " + keys); }

  // The journal's records as the race they say: each racer's state and lap count (the ends are
  // not recorded per lap in the record, so lap counts are compared). Read with python3's sqlite3
  // while no program holds the file.
  std::vector<std::pair<int, int>> journaled() {
    const std::string rows = kalvora_e2e::run(
        "python3 -c \"import sqlite3, sys\n"
        "db = sqlite3.connect(sys.argv[1])\n"
        "for row in db.execute('SELECT subject, kind, hex(data) FROM entries ORDER BY seq'):\n"
        "    print(*row, sep='|')\n\" '" +
        folder_ + "/device/journal.db' 2>/dev/null");
    std::vector<std::pair<int, int>> racers(kRacers, {Ready, 0});
    std::istringstream lines(rows);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> fields;
      std::istringstream parts(line);
      for (std::string field; std::getline(parts, field, '|');) fields.push_back(field);
      if (fields.size() != 3) continue;
      const int subject = std::atoi(fields[0].c_str());
      const std::string& kind = fields[1];
      bool record = kind == kRecordEntry;
      for (const char* event : kEventKinds) record = record || kind == event;
      if (!record || subject < 0 || subject >= kRacers || fields[2].size() < 2 * kRecordBytes) continue;
      std::vector<BYTE> bytes;
      for (size_t i = 0; i + 1 < fields[2].size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(fields[2].substr(i, 2), nullptr, 16)));
      ByteReader in{bytes.data(), static_cast<DWORD>(bytes.size())};
      const int32_t state = in.get<int32_t>();
      in.get<int32_t>();   // unit
      in.get<uint32_t>();  // what the page shows
      RacerRecord r{};
      visitRecordFields(r,
                        [&in](auto& field) { field = in.get<std::remove_reference_t<decltype(field)>>(); });
      racers[subject] = {state, r.lapCount};
    }
    return racers;
  }
  static std::vector<std::pair<int, int>> counted(const Race& race) {
    std::vector<std::pair<int, int>> racers;
    for (const ModelRacer& r : race) racers.push_back({r.state, static_cast<int>(r.ends.size())});
    return racers;
  }

  // Each racer's laps in the file Save Data wrote.
  std::vector<int> savedLaps() {
    std::ifstream in(folder_ + "/documents/race.csv", std::ios::binary);
    std::vector<int> laps;
    bool inLaps = false;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("Racer", 0) == 0) laps.push_back(0);
      if (line.rfind("Laps,Split,Speed", 0) == 0)
        inLaps = true;
      else if (line.rfind("FinalTime,", 0) == 0)
        inLaps = false;
      else if (inLaps && !laps.empty())
        ++laps.back();
    }
    return laps;
  }
  void saveData() {
    std::filesystem::remove(folder_ + "/documents/race.csv");  // no question whether to replace it
    keys("alt+f s");
    keys("Return");
  }

  // The model's press of one of the campaign's keys; false when the model would not press it now.
  bool apply(Race& race, int kind, int racer, std::string& keys, std::optional<Race>& undoable) {
    ModelRacer& r = race[racer];
    const char lapKeys[] = "qwe";
    const Race before = race;
    std::optional<Race> undo;
    switch (kind) {
      case 0:  // START/STOP
        keys = std::to_string(racer + 1);
        if (r.state == Running) {
          r.state = Stopped;
          r.ends.push_back(End::Stop);
        } else {
          r.state = Running;
        }
        break;
      case 1:  // LAP/RESET
        keys = std::string(1, lapKeys[racer]);
        if (r.state == Running) {
          r.ends.push_back(End::Lap);
        } else {
          undo = before;
          r = ModelRacer{};
        }
        break;
      case 2:  // Start All
        keys = "z";
        for (ModelRacer& each : race)
          if (each.state != Running) each.state = Running;
        break;
      case 3:  // Stop All
        keys = "x";
        for (ModelRacer& each : race)
          if (each.state == Running) {
            each.state = Stopped;
            each.ends.push_back(End::Stop);
          }
        break;
      case 4:                             // Reset All
        if (between(0, 3)) return false;  // rarer than the rest
        keys = "c";
        undo = before;
        race = Race{};
        break;
      case 5:  // the racer's last lap press taken back
        if (r.ends.empty() || r.ends.back() != End::Lap) return false;
        keys = std::string("shift+") + lapKeys[racer];
        undo = before;
        r.ends.pop_back();
        break;
      case 6:  // Undo, right after what it undoes
        if (!undoable) return false;
        keys = "ctrl+z";
        race = *undoable;
        break;
    }
    undoable = undo;
    return true;
  }

  std::mt19937 random_{2027};
};

TEST_F(KillCampaign, NoPressIsLostAtAKillAtAnyMoment) {
  const char* rounds = getenv("KALVORA_KILL_ROUNDS");
  const int kills = rounds && *rounds ? std::atoi(rounds) : 4;
  Race race{};                 // what the presses made
  std::optional<Race> either;  // what it was before the last press, when that came just before the kill
  int presses = 0, ambiguous = 0, atQuestion = 0, afterYes = 0, duringSave = 0, afterMend = 0, checks = 0;
  std::string log;
  for (int round = 0; round < kills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1) + ": " + log);
    // The journal after the kill holds the model's race, or the one before the last press.
    const std::vector<std::pair<int, int>> kept = journaled();
    if (either && kept == counted(*either)) {
      race = *either;
    } else {
      ASSERT_EQ(kept, counted(race)) << "the journal lost what was pressed; model " << describe(race);
    }
    either.reset();
    ++checks;

    start();
    pointAt(320, 240);
    const int moment = between(0, 9);
    if (anyTimed(race)) {
      if (moment == 0) {  // killed while the question is shown
        ++atQuestion;
        kill(pid_, SIGKILL);
        ASSERT_EQ(waitForExit(10), 128 + SIGKILL);
        log = "at the question";
        continue;
      }
      press("Return");  // Yes: Hot Keys come back on as they were
      if (moment == 1) {
        ++afterYes;
        pause(between(0, 300));
        kill(pid_, SIGKILL);
        ASSERT_EQ(waitForExit(10), 128 + SIGKILL);
        log = "just after Yes";
        continue;
      }
      pause(500);
      saveData();
      pause(300);
      ASSERT_EQ(savedLaps(), (std::vector<int>{int(race[0].ends.size()), int(race[1].ends.size()),
                                               int(race[2].ends.size())}))
          << "the race taken back; model " << describe(race);
      ++checks;
    } else {
      keys(std::to_string(kRacers) + " Return");
      keys("alt+e h");  // Hot Keys on
    }

    // Presses a few tenths of a second apart, then the kill at a random moment.
    std::optional<Race> undoable;
    const int count = between(2, 12);
    std::string lastKind;
    for (int i = 0; i < count; ++i) {
      const int kind = between(0, 6), racer = between(0, kRacers - 1);
      std::string chord;
      const Race before = race;
      if (!apply(race, kind, racer, chord, undoable)) continue;
      if (!lastKind.empty()) pause(between(kFreshMs, 400));
      press(chord);
      ++presses;
      lastKind = chord;
      either = before;
    }
    if (lastKind.empty()) either.reset();
    if (moment == 2) {  // during a save
      ++duringSave;
      pause(kFreshMs);
      either.reset();
      std::filesystem::remove(folder_ + "/documents/race.csv");
      press("alt+f");
      press("s");
      pause(300);
      press("Return");
      pause(between(0, 20));
      log = "during a save";
    } else {
      const bool mend = lastKind.find("shift") == 0 || lastKind == "ctrl+z";
      afterMend += mend ? 1 : 0;
      const int wait = between(0, 300);
      pause(wait);
      if (wait >= kFreshMs) either.reset();
      if (either) ++ambiguous;
      log = "after " + lastKind + (mend ? " (a mend)" : "") + ", " + std::to_string(wait) + " ms";
    }
    kill(pid_, SIGKILL);
    ASSERT_EQ(waitForExit(10), 128 + SIGKILL);
    // A save cut by the kill leaves no file under its name, or the whole file.
    const std::string saved = folder_ + "/documents/race.csv";
    if (std::filesystem::exists(saved)) {
      std::ifstream in(saved, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      EXPECT_NE(text.rfind("Avg Lap,Avg Speed\r\n"), std::string::npos) << "a cut file";
    }
  }
  const std::vector<std::pair<int, int>> kept = journaled();
  EXPECT_TRUE(kept == counted(race) || (either && kept == counted(*either))) << describe(race);
  std::printf(
      "kill campaign: %d kills (%d at the question, %d just after Yes, %d during a save, %d right after a "
      "mend or an undo), %d presses, %d journals and saved files compared with the model, %d kills within "
      "%d ms of the last press\n",
      kills, atQuestion, afterYes, duringSave, afterMend, presses, checks, ambiguous, kFreshMs);
}

}  // namespace
