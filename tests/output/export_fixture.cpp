/*
 * Puts racers, laps and a track straight into the program's global records, then drives the real
 * save command through its dialogs. Test steps are queued on the simulated screen's clock before
 * the command starts, because the command returns only after its dialogs have closed. Laps hang on
 * each racer's linked list, and the totals, best and average are worked out from that list, so the
 * track and the laps have to be in place first. Two scoped helpers make saving fail, and undo
 * their change when destroyed.
 */
#include "tests/output/export_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/save_commands.h"
#include "platform/system/clock.h"

namespace export_testing {

const char kWorkedExample[] =
    "TrackName,LapLngth,NumLaps,NumTurns,AirTemp,TrackTemp,Conditions\r\n"
    "Oval,400,10,4,21,30,dry\r\n"
    "Racer1,Vehicle,Comments,Date\r\n"
    "Ann,Kart 7,practice,05/17/2001\r\n"
    "Laps,Split,Speed\r\n"
    "1,01:05.32,22.0453\r\n"
    "2,01:02.98,22.8644\r\n"
    "FinalTime,0:02:08.30\r\n"
    "Best Lap,Best Speed\r\n"
    "01:02.98,22.8644\r\n"
    "Avg Lap,Avg Speed\r\n"
    "01:04.15,22.4474\r\n"
    "\r\n";

namespace {

// Clears the whole field first so a shorter text leaves nothing of a longer one behind. At most
// kTextUnits - 1 units are copied, so the last stays zero and ends the text.
void copyText(WCHAR* field, const std::u16string& text) {
  std::memset(field, 0, kTextUnits * sizeof(WCHAR));
  text.copy(field, kTextUnits - 1);
}

HWND makePage(HWND owner) {
  return CreateWindowExW(0, u"ExportTestWindow", u"", WS_CHILD, 0, 0, 200, 200, owner, nullptr, nullptr,
                         nullptr);
}

}  // namespace

void ExportTest::SetUp() {
  ProgramTest::SetUp();
  appSettings.timerCount = 1;
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"ExportTestWindow";
  RegisterClassW(&wc);
  owner = CreateWindowExW(0, u"ExportTestWindow", u"", WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                          nullptr);
  // Kilometers per hour is the unit behind the speeds in the worked example; a test wanting
  // another calls selectUnit.
  for (RacerRecord& racer : racers) {
    racer.page = makePage(owner);
    racer.speedUnit = KilometersPerHour;
  }
}

void ExportTest::TearDown() {
  ProgramTest::TearDown();
}

void ExportTest::useOval() {
  TrackInfo& track = appSettings.track;
  copyText(track.name, u"Oval");
  copyText(track.lapLengthText, u"400");
  track.lapLength = 400;
  track.distanceUnit = Meters;
  copyText(track.numLaps, u"10");
  copyText(track.numTurns, u"4");
  copyText(track.airTemp, u"21");
  copyText(track.trackTemp, u"30");
  copyText(track.conditions, u"dry");
}

void ExportTest::setTexts(int index, const std::u16string& driver, const std::u16string& vehicle,
                          const std::u16string& comments) {
  copyText(racers[index].driver, driver);
  copyText(racers[index].vehicle, vehicle);
  copyText(racers[index].comments, comments);
}

// Appends at the tail, keeping links in both directions. The first lap becomes both head and tail.
void ExportTest::addLap(int index, Centiseconds time, double speed) {
  RacerRecord& racer = racers[index];
  auto* node = new LapNode{speed, time, racer.lastLapNode, nullptr};
  if (racer.lastLapNode) racer.lastLapNode->next = node;
  racer.lastLapNode = node;
  if (!racer.firstLap) racer.firstLap = node;
}

// Adds to lapCount and totalLapTime rather than resetting them, so call it once per racer, after
// its last addLap.
void ExportTest::finishRacer(int index, Centiseconds elapsed) {
  RacerRecord& r = racers[index];
  r.state = Stopped;
  r.elapsed = elapsed;
  for (LapNode* lap = r.firstLap; lap; lap = lap->next) {
    r.lapCount += 1;
    r.totalLapTime += lap->lapTime;
    // A bestLap of 0 means none yet, so the first lap is always taken.
    if (r.bestLap == 0 || lap->lapTime < r.bestLap) r.bestLap = lap->lapTime;
  }
  // Without laps the average would divide by zero; best, average and speeds keep their values.
  if (r.lapCount == 0) return;
  r.avgLap = r.totalLapTime / static_cast<Centiseconds>(r.lapCount);
  const TrackInfo& track = appSettings.track;
  computeSpeed(r, r.bestLap, track.lapLength, track.distanceUnit, r.bestLapSpeed);
  // Average speed is total distance over total time, not the mean of the lap speeds: 800 meters in
  // 128.30 s gives 22.4474.
  computeSpeed(r, r.totalLapTime, r.lapCount * track.lapLength, track.distanceUnit, r.avgSpeed);
}

void ExportTest::selectUnit(int index, int unit) {
  racers[index].speedUnit = unit;
}

std::vector<double> ExportTest::storedSpeeds(int index) {
  std::vector<double> speeds;
  for (LapNode* lap = racers[index].firstLap; lap; lap = lap->next) speeds.push_back(lap->speed);
  return speeds;
}

// The first step is due 10 ms from now, the second at 20 ms, and so on.
void ExportTest::scheduleSteps(std::vector<std::function<void()>> steps) {
  int64_t t = device::clockMicros() + ms(10);
  for (auto& step : steps) {
    screen().at(t, std::move(step));
    t += ms(10);
  }
}

void ExportTest::saveWith(void (*command)(HWND owner), std::vector<std::function<void()>> steps) {
  scheduleSteps(std::move(steps));
  command(owner);
  EXPECT_EQ(screen().pendingScriptSteps(), 0) << "the save ended before its script";
}

void ExportTest::exportWith(std::vector<std::function<void()>> steps) {
  saveWith(saveLapData, std::move(steps));
}

std::function<void()> ExportTest::clickButton(int id) {
  return [id] {
    // The top window is looked up when the step runs, since the dialog does not exist yet when the
    // step is made.
    HWND button = GetDlgItem(top(), id);
    ASSERT_NE(button, nullptr) << "no button " << id << " on top";
    testing_device::click(button);
  };
}

std::function<void()> ExportTest::expectMessage(const std::u16string& text, const std::u16string& caption) {
  return [this, text, caption] {
    HWND box = top();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(testing_device::windowText(box), caption);
    EXPECT_NE(screen().findText(text), nullptr) << "the box shows its text";
    EXPECT_EQ(GetDlgItem(box, kSaveNameField), nullptr) << "a message box, not the Save dialog";
    testing_device::click(GetDlgItem(box, IDOK));
  };
}

bool ExportTest::documentExists(const std::string& name) const {
  return std::filesystem::exists(documentPath(name));
}

std::vector<std::string> ExportTest::documentNames() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder() + "/documents"))
    names.push_back(entry.path().filename().string());
  return names;
}

// The modes are changed before the identity, while this process may still change them.
UnwritableDocuments::UnwritableDocuments(const std::string& root) : root_(root) {
  chmod(root_.c_str(), 0755);  // a plain user may look inside
  chmod((root_ + "/documents").c_str(), 0555);
  if (geteuid() == 0) setfsuid(65534);
}

UnwritableDocuments::~UnwritableDocuments() {
  // Root's identity comes back first; the plain user could not change the modes of root's folders.
  if (geteuid() == 0) setfsuid(0);
  chmod((root_ + "/documents").c_str(), 0755);
  chmod(root_.c_str(), 0700);
}

bool UnwritableDocuments::holds() const {
  const std::string probe = root_ + "/documents/probe";
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd < 0) return true;
  close(fd);
  // Removes the probe so it does not turn up among the documents.
  unlink(probe.c_str());
  return false;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &saved_);
  rlimit limit = saved_;
  // Only the soft limit is lowered; the hard one stays, so the destructor can raise it again
  // without privilege.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
  previous_ = signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  signal(SIGXFSZ, previous_);
}

void ExportTest::setUpWorkedExample() {
  useOval();
  setTexts(0, u"Ann", u"Kart 7", u"practice");
  // The stored speeds 1.5 and 2.5 match neither lap, so the 22.0453 and 22.8644 expected in the
  // file show that the export recomputed them.
  addLap(0, 6532, 1.5);
  addLap(0, 6298, 2.5);
  finishRacer(0, 12830);
}

}  // namespace export_testing
