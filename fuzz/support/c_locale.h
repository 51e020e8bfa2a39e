// The references the run-time fuzzers compare with read and write numbers in the C locale, while
// the process itself runs in a locale with a decimal comma, as a user's may: the device's run-time
// must give the C locale's form whatever the host's locale is.
#pragma once

#include <locale.h>

namespace fuzzing {

// A locale with a decimal comma for the whole process, when the system has one.
void useDecimalCommaLocale();
locale_t cLocale();

}  // namespace fuzzing
