// The benchmarks' race: eight racers on pages of their own with kil/hour selected, their laps
// spread evenly, the Oval as the current track, a temporary documents folder and the headless
// screen in virtual time.
#pragma once

#include <string>

#include "platform/api.h"
#include "platform/display/headless/headless_display.h"

class LapsOfEightRacers {
 public:
  explicit LapsOfEightRacers(int totalLaps);
  ~LapsOfEightRacers();

  // The whole export, saved under the name it offers.
  void exportOnce();
  std::string exported() const { return folder_ + "/Oval.csv"; }
  std::string reference() const { return folder_ + "/reference.csv"; }
  HWND owner() const { return owner_; }
  device::HeadlessDisplay& screen() { return screen_; }

 private:
  void makeRacer(int index, int laps);

  device::HeadlessDisplay screen_;
  std::string folder_;
  HWND owner_ = nullptr;
};
