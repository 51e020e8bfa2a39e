// The local date and time. KALVORA_FAKE_DATE=YYYY-MM-DD fixes the date (the time of day stays
// real), so that what a test exports carries a known date.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/api.h"

namespace {

// The date of KALVORA_FAKE_DATE into local, with its day of the week; false when unset or not a date.
bool fakeDate(struct tm& local) {
  const char* text = std::getenv("KALVORA_FAKE_DATE");
  int year, month, day;
  char rest;
  if (!text || std::sscanf(text, "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3 || year < 1601)
    return false;
  struct tm date = {};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_hour = 12;  // midday: no daylight-saving change moves it to another day
  date.tm_isdst = -1;
  time_t when = mktime(&date);
  // mktime normalises 2001-02-30 to March: such a text is no date.
  if (when == time_t(-1) || date.tm_year != year - 1900 || date.tm_mon != month - 1 || date.tm_mday != day)
    return false;
  local.tm_year = date.tm_year;
  local.tm_mon = date.tm_mon;
  local.tm_mday = date.tm_mday;
  local.tm_wday = date.tm_wday;
  return true;
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local = {};
  localtime_r(&now.tv_sec, &local);
  fakeDate(local);
  time->wYear = WORD(local.tm_year + 1900);
  time->wMonth = WORD(local.tm_mon + 1);
  time->wDayOfWeek = WORD(local.tm_wday);
  time->wDay = WORD(local.tm_mday);
  time->wHour = WORD(local.tm_hour);
  time->wMinute = WORD(local.tm_min);
  time->wSecond = WORD(std::min(local.tm_sec, 59));  // a leap second shows as :59
  time->wMilliseconds = WORD(now.tv_nsec / 1000000);
}
