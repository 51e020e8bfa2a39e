// Sounds: a wave file by device path, played by the desktop (SDL audio; the headless display of
// the tests plays nothing and says so).
#include <string>

#include "platform/api.h"
#include "platform/system/desktop.h"
#include "platform/system/paths.h"

BOOL PlaySoundW(LPCWSTR sound, HMODULE, DWORD flags) {
  if (!sound || !(flags & SND_FILENAME)) return FALSE;
  std::string path = device::hostPath(sound);
  if (path.empty()) return FALSE;
  return device::desktopPlaySound(path) ? TRUE : FALSE;
}
