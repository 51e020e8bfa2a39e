// Wave files played through SDL audio, one at a time, without waiting for them.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace device {

struct SdlSoundPlayer {
  SdlSoundPlayer() = default;
  ~SdlSoundPlayer();
  SdlSoundPlayer(const SdlSoundPlayer&) = delete;
  SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

  // Starts playing the file, cutting off a sound still playing. False, quietly, when the file is
  // missing or not a wave file or there is no audio device.
  bool play(const std::string& path);

 private:
  bool openDevice();

  bool audioStarted = false;
  bool deviceFailed = false;  // do not retry a device that would not open on every click
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec deviceSpec{};
};

}  // namespace device
