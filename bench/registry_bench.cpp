// The registry's cost per call: a durable value write (one autocommitted statement with its
// sync to disk) and a value read, in a database of a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/api.h"
#include "platform/system/registry.h"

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

}  // namespace
