// Desktop input for the device: SDL key codes to the device's virtual keys, and SIGINT/SIGTERM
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

// While started, SIGINT and SIGTERM are caught: each sets a flag and pushes an SDL event of
// wakeEventType, so a wait for input returns.
struct SdlCloseSignals {
  SdlCloseSignals();
  ~SdlCloseSignals();
  SdlCloseSignals(const SdlCloseSignals&) = delete;
  SdlCloseSignals& operator=(const SdlCloseSignals&) = delete;

  // True once per signal received.
  bool take();
  Uint32 wakeEventType() const { return wakeType; }

 private:
  Uint32 wakeType = 0;
  bool started = false;
};

}  // namespace device
