// Sounds: a wave file by device path, played by the display (SDL audio on the desktop; the
// headless display of the tests plays nothing and says so).
#include <string>

#include "platform/api.h"
#include "platform/display/display.h"
#include "platform/system/paths.h"

BOOL PlaySoundW(LPCWSTR sound, HMODULE, DWORD flags) {
  if (!sound || !(flags & SND_FILENAME)) return FALSE;
  std::string path = device::hostPath(sound);
  if (path.empty()) return FALSE;
  return device::display().playSound(path) ? TRUE : FALSE;
}
