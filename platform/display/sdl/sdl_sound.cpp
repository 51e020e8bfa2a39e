// The audio device is opened on the first sound, so a program that never plays one never touches
// the desktop's sound server. Every file is converted to the device's format and queued.
#include "platform/display/sdl/sdl_sound.h"

#include <vector>

namespace device {

SdlSoundPlayer::~SdlSoundPlayer() {
  if (device) SDL_CloseAudioDevice(device);
  if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundPlayer::openDevice() {
  if (device) return true;
  if (deviceFailed) return false;
  if (!audioStarted) audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (audioStarted) {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &deviceSpec, SDL_AUDIO_ALLOW_ANY_CHANGE);
  }
  deviceFailed = device == 0;
  return device != 0;
}

bool SdlSoundPlayer::play(const std::string& path) {
  SDL_AudioSpec fileSpec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &fileSpec, &samples, &length)) return false;
  if (!openDevice()) {
    SDL_FreeWAV(samples);
    return false;
  }
  SDL_AudioCVT cvt;
  int built = SDL_BuildAudioCVT(&cvt, fileSpec.format, fileSpec.channels, fileSpec.freq, deviceSpec.format,
                                deviceSpec.channels, deviceSpec.freq);
  if (built < 0) {
    SDL_FreeWAV(samples);
    return false;
  }
  std::vector<Uint8> buffer(size_t(length) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
  SDL_memcpy(buffer.data(), samples, length);
  SDL_FreeWAV(samples);
  cvt.buf = buffer.data();
  cvt.len = int(length);
  if (built == 1 && SDL_ConvertAudio(&cvt) != 0) return false;
  Uint32 converted = built == 1 ? Uint32(cvt.len_cvt) : length;

  SDL_ClearQueuedAudio(device);  // a new sound replaces the one still playing
  if (SDL_QueueAudio(device, buffer.data(), converted) != 0) return false;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

}  // namespace device
