// What the registry has for the user, taken as one text (characters beyond ASCII as '?').
#pragma once

#include <string>

#include "platform/api.h"

namespace testing_device {

inline std::string takeRegistryNotices() {
  std::string all;
  WCHAR text[1024];
  while (DeviceTakeRegistryNotice(text, 1024)) {
    for (const WCHAR* p = text; *p; ++p) all += *p < 0x80 ? char(*p) : '?';
    all += '\n';
  }
  return all;
}

}  // namespace testing_device
