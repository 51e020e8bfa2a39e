// The registry's cost per call: a durable value write (one autocommitted statement with its
// sync to disk) and a value read, in a database of a temporary folder; and the exit's save of
// eight racers, one autocommit per value (as it was) against saveSettings' one update.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/api.h"
#include "platform/system/registry_testing.h"
#include "stopwatch/racer.h"
#include "store/settings.h"

namespace {

// A registry of its own for one benchmark, removed afterwards.
struct ScratchRegistry {
  ScratchRegistry() {
    char pattern[] = "/tmp/kalvora-bench-XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "";
    device::openRegistry(folder + "/registry.db");
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Drelstan\\kalvora", 0, nullptr, REG_OPTION_NON_VOLATILE,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
  }
  ~ScratchRegistry() {
    RegCloseKey(key);
    device::closeRegistry();
    device::setRegistryPath("");
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
  HKEY key = nullptr;
};

const std::u16string kDriver = u"A driver name of ordinary length";
const DWORD kDriverBytes = DWORD((kDriver.size() + 1) * sizeof(char16_t));

void BM_RegistrySetValue(benchmark::State& state) {
  ScratchRegistry registry;
  for (auto _ : state) {
    LONG status = RegSetValueExW(registry.key, u"driver1", 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(kDriver.c_str()), kDriverBytes);
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(BM_RegistrySetValue);

void BM_RegistryQueryValue(benchmark::State& state) {
  ScratchRegistry registry;
  RegSetValueExW(registry.key, u"driver1", 0, REG_SZ, reinterpret_cast<const BYTE*>(kDriver.c_str()),
                 kDriverBytes);
  WCHAR field[256];
  for (auto _ : state) {
    DWORD size = sizeof field;
    LONG status =
        RegQueryValueExW(registry.key, u"driver1", nullptr, nullptr, reinterpret_cast<BYTE*>(field), &size);
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(field);
  }
}
BENCHMARK(BM_RegistryQueryValue);

// Eight racers with ordinary texts, as at the end of a full race.
AppSettings eightRacers() {
  AppSettings settings{};
  lstrcpyW(settings.track.name, u"Oval");
  settings.timerCount = 8;
  for (RacerRecord& racer : racers) {
    lstrcpyW(racer.driver, kDriver.c_str());
    lstrcpyW(racer.vehicle, u"A vehicle");
    lstrcpyW(racer.comments, u"Some comments on the race");
  }
  return settings;
}

// The save as it was: every value its own autocommitted, synced write.
void BM_SaveEightRacersOneCommitPerValue(benchmark::State& state) {
  ScratchRegistry registry;
  AppSettings settings = eightRacers();
  for (auto _ : state) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr);
    writeRegistryText(key, u"TrackName", settings.track.name, kTrackTextUnits);
    RegSetValueExW(key, u"SpeedUnits", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&settings.speedUnit), 4);
    RegSetValueExW(key, u"TotalTimers", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&settings.timerCount), 4);
    for (int n = 1; n <= 8; ++n) {
      std::u16string digit(1, char16_t(u'0' + n));
      writeRegistryText(key, (u"driver" + digit).c_str(), racers[n - 1].driver, kTextUnits);
      writeRegistryText(key, (u"vehicle" + digit).c_str(), racers[n - 1].vehicle, kTextUnits);
      writeRegistryText(key, (u"comments" + digit).c_str(), racers[n - 1].comments, kTextUnits);
    }
    RegCloseKey(key);
  }
}
BENCHMARK(BM_SaveEightRacersOneCommitPerValue)->Unit(benchmark::kMillisecond);

void BM_SaveEightRacersOneUpdate(benchmark::State& state) {
  ScratchRegistry registry;
  AppSettings settings = eightRacers();
  for (auto _ : state) benchmark::DoNotOptimize(saveSettings(settings, racerTexts()));
}
BENCHMARK(BM_SaveEightRacersOneUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
