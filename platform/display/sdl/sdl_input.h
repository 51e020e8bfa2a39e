// Desktop input for the device: SDL key codes to the device's virtual keys, and SIGINT/SIGTERM/SIGHUP
// turned into a close request that wakes a waiting display.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "platform/api.h"

namespace device {

// The virtual-key code of a desktop key; 0 for keys the device has no code for.
UINT virtualKeyOf(SDL_Keycode key);

// UTF-8 text (an SDL text event) as UTF-16; malformed bytes become U+FFFD.
std::u16string utf16OfUtf8(const char* text);

// While started, SIGINT, SIGTERM and SIGHUP are caught, and with the probe SIGUSR1 too (the tests' screen
// probe, sdl_screen_probe.cpp): each sets a flag and pushes an SDL event of a type of its own, so a wait
// for input returns; a wait of our own on the X connection watches wakeFd as well. The signals are
// caught from the start, their events pushed once startForwarding has been called (by the first wait).
struct SdlSignals {
  explicit SdlSignals(bool withProbe);
  void startForwarding();
  ~SdlSignals();
  SdlSignals(const SdlSignals&) = delete;
  SdlSignals& operator=(const SdlSignals&) = delete;

  // True once per SIGINT, SIGTERM or SIGHUP received.
  bool takeClose();
  // Whether a SIGUSR1 waits for its answer.
  bool probeWanted() const;
  void probeAnswered();
  // Readable once a signal's event is in SDL's queue; -1 when not started.
  int wakeFd() const;
  void drainWakes();

 private:
  Uint32 wakeType = 0;
  bool started = false;
};

}  // namespace device
