// The whole program in the fuzzer's process: the headless display, virtual time, and the registry
// and race journal in the fuzzer's own folder, as a user's start would find them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace fuzzing {

// Once, before the first case (from LLVMFuzzerInitialize, with its arguments): the virtual clock, the
// application's registration and the device's folders. The device and the program keep some things for the
// process's life (a font each racer page makes, a notice told once), so a run may end holding more than it
// began with; libFuzzer would take each such run for a leak and search the whole heap after it. Its leak
// check is left to the end of the process (-detect_leaks=0 put first, so a later one still counts).
// Without it libFuzzer no longer watches the size of each allocation either: a hook of our own
// stops the case at any single allocation past kLargestAllocation.
void prepareProgramDevice(int* argc, char*** argv);
constexpr size_t kLargestAllocation = size_t(1) << 30;
// The race journal's file.
const std::string& journalFile();
// The program's memory as at process start: no racer, page, lap, setting or journal state.
void resetProgramMemory();
// WinMain from its start to its exit, as a user who answers every question with its default
// button (Yes to restoring a race, the timer count as offered, OK to a message) and closes the main
// window after `seconds` of virtual time; `midway`, when given, runs in the program's loop halfway
// there. Then the device is as at power-on, its files kept.
void runProgram(double seconds, const std::function<void()>& midway = {});

}  // namespace fuzzing
