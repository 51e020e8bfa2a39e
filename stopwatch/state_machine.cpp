// Entry points of the stopwatch; the shell routes buttons, hot keys, group commands and timer ticks
// here.
#include "stopwatch/state_machine.h"

void startStopPressed(RacerRecord&, HWND) {
  // The stopwatch behaviour comes with the state machine.
}

void lapResetPressed(RacerRecord&, HWND) {
  // The stopwatch behaviour comes with the state machine.
}

void hotKeyCommand(RacerRecord&, int) {
  // The stopwatch behaviour comes with the state machine.
}

void startAll() {
  // The stopwatch behaviour comes with the state machine.
}

void stopAll() {
  // The stopwatch behaviour comes with the state machine.
}

void resetAll() {
  // The stopwatch behaviour comes with the state machine.
}

void refreshTick(UINT_PTR) {
  // The stopwatch behaviour comes with the state machine.
}

void holdTick(UINT_PTR) {
  // The stopwatch behaviour comes with the state machine.
}
