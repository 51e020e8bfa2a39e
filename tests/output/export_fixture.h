// The export on its own: an owner window, eight racer pages with a speed unit each, the current
// track and a fixed date; the Save dialog and the message boxes answered by scripted clicks
// inside their own loops; the written document read back as bytes; and the documents folder made
// unwritable or the files' size limited, for the failures.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "output/csv_export.h"
#include "stopwatch/lap_statistics.h"
#include "store/settings.h"
#include "tests/support/program_test.h"

namespace export_testing {

constexpr int kSaveNameField = 1103;  // the Save dialog's name field

class ExportTest : public program_testing::ProgramTest {
 public:
  // The worked example's track: Oval, 400 meters, 10 laps, 4 turns, 21, 30, dry.
  static void useOval();
  // Racer index's driver, vehicle and comments.
  static void setTexts(int index, const std::u16string& driver, const std::u16string& vehicle,
                       const std::u16string& comments);
  // A lap appended to the racer's list with this stored speed.
  static void addLap(int index, Centiseconds time, double speed = -1.0);
  // What the racer's page would have computed when stopped after its laps: elapsed, best and
  // average lap with their speeds in the page's unit for the current track.
  static void finishRacer(int index, Centiseconds elapsed);
  // The unit chosen on racer index's page.
  static void selectUnit(int index, int unit);
  static std::vector<double> storedSpeeds(int index);
  // Racer 1 and the track as the worked example has them.
  static void setUpWorkedExample();

 protected:
  void SetUp() override;
  void TearDown() override;

  // The steps, to run 10 ms apart from now on inside whatever loop is running then.
  void scheduleSteps(std::vector<std::function<void()>> steps);
  // Runs a save command of the shell (Save Data, Save Report) owned by the owner window; the steps
  // run 10 ms apart inside the dialogs it opens.
  void saveWith(void (*command)(HWND owner), std::vector<std::function<void()>> steps);
  // Runs the export, as Save Data does.
  void exportWith(std::vector<std::function<void()>> steps);
  // The export saved under the name it offers.
  void exportAsOffered() { exportWith({clickButton(IDOK)}); }

  static std::function<void()> clickButton(int id);
  // A step that checks the message box on top and closes it with OK.
  std::function<void()> expectMessage(const std::u16string& text, const std::u16string& caption);

  std::string documentPath(const std::string& name) const { return folder() + "/documents/" + name; }
  bool documentExists(const std::string& name) const;
  std::vector<std::string> documentNames() const;

  HWND owner = nullptr;
};

// The documents folder made unwritable: by its mode, and for root (whom modes do not stop) by taking
// a plain user's identity for the file system, on this thread only.
class UnwritableDocuments {
 public:
  explicit UnwritableDocuments(const std::string& root);
  ~UnwritableDocuments();
  bool holds() const;

 private:
  std::string root_;
};

// A limit on the size of the files this process writes: a write past it falls short, then fails.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
};

// The worked example's thirteen lines: Ann in Kart 7 on the Oval, two laps, exported on 17 May 2001.
extern const char kWorkedExample[];

}  // namespace export_testing
