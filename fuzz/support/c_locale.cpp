/*
 * The first decimal-comma locale installed wins, and with none the process's stays; the C locale
 * is made once.
 */
#include "fuzz/support/c_locale.h"

#include <initializer_list>

namespace fuzzing {

void useDecimalCommaLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    if (setlocale(LC_ALL, name)) return;
}

locale_t cLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace fuzzing
