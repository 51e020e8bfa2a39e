// The numbers the race model shares with the resource script and the shell: each racer's two
// timers, and the hot-key commands that address the racers.
#pragma once

#include <cstdint>

#include "platform/api.h"

// Racer i (from 0) has a refresh timer 3i + 1 and a hold timer 3i + 3, both of the main window;
// 3i + 2 and anything past 3 x 8 is no racer's.
constexpr UINT_PTR refreshTimerOf(int racer) {
  return static_cast<UINT_PTR>(3 * racer + 1);
}
constexpr UINT_PTR holdTimerOf(int racer) {
  return static_cast<UINT_PTR>(3 * racer + 3);
}
constexpr int kTimerIdCount = 25;

// Hot-key commands: racer n (1 to 8) is kHotKeyStartStop + n (START/STOP) and kHotKeyLapReset + n
// (LAP/RESET); Shift with its lap key takes its last lap press back, kHotKeyTakeBack + n.
constexpr int kHotKeyStartStop = 7000;
constexpr int kHotKeyLapReset = 8000;
constexpr int kHotKeyTakeBack = 8100;
constexpr int kHotKeyStartAll = 9001;
constexpr int kHotKeyStopAll = 9002;
constexpr int kHotKeyResetAll = 9003;
