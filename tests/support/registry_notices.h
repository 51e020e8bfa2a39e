// What the registry (or the journal) has for the user, taken as one text (characters beyond ASCII
// as '?').
#pragma once

#include <string>

#include "platform/api.h"

namespace testing_device {

inline std::string takeNotices(BOOL (*take)(LPWSTR, int)) {
  std::string all;
  WCHAR text[1024];
  while (take(text, 1024)) {
    for (const WCHAR* p = text; *p; ++p) all += *p < 0x80 ? char(*p) : '?';
    all += '\n';
  }
  return all;
}

inline std::string takeRegistryNotices() {
  return takeNotices(DeviceTakeRegistryNotice);
}

}  // namespace testing_device
