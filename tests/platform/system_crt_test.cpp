/*
 * Checks the platform's own C runtime and string calls against fixed tables of input and expected
 * output. Number parsing is held to two results, the value and how many units were consumed, so a
 * parser that reads the right number but stops in the wrong place fails too. The formatting tests
 * compare the text and in places also the returned length, which leaves out the terminator.
 * Buffers are filled with '#' where a write past the end, or a missing one, has to show. One
 * fixture switches the process's locale and puts it back, since the other tests share that
 * process.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <climits>
#include <cmath>
#include <string>

#include "platform/api.h"

namespace {

// The text is copied into the returned string before the local buffer goes out of scope.
std::string gcvt(double value, int digits) {
  char buffer[64];
  return _gcvt(value, digits, buffer);
}

TEST(SystemCrt, GcvtWritesSignificantDigitsLikePercentG) {
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {9.941939076, 10, "9.941939076"},
      {0.0, 6, "0"},
      {22.0453125, 6, "22.0453"},
      {400.0, 6, "400"},
      {-1.5, 6, "-1.5"},
      {1e20, 6, "1e+20"},
      {1.5e-7, 6, "1.5e-07"},
      {123456789.0, 6, "1.23457e+08"},
      {0.0001, 6, "0.0001"},
      {0.00001, 6, "1e-05"},
      {2.5, 1, "2"},
      {7.0, 0, "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(gcvt(c.value, c.digits), c.text) << c.value << " " << c.digits;
}

// The end pointer points into text, so the count is taken while the caller's string is still
// alive. Skipped leading blanks count as used: two blanks and "12.5" make 6.
double readNumber(const std::u16string& text, size_t* used = nullptr) {
  WCHAR* end = nullptr;
  double value = wcstod(text.c_str(), &end);
  if (used) *used = size_t(end - text.c_str());
  return value;
}

// Only decimal notation is read, which is narrower than C's strtod: "inf" is no number and "0x10"
// is a 0 that stops at the x. An exponent counts only with digits, so "7e+" uses 1 unit. Where no
// number is found the end stays at the very start, even after blanks.
TEST(SystemCrt, WcstodReadsALeadingDecimalNumber) {
  struct Case {
    std::u16string text;
    double value;
    size_t used;
  } cases[] = {
      {u"400", 400, 3},
      {u"  12.5 m", 12.5, 6},
      {u"-0.25", -0.25, 5},
      {u"+3", 3, 2},
      {u".5", 0.5, 2},
      {u"1e3", 1000, 3},
      {u"2E-2x", 0.02, 4},
      {u"7e", 7, 1},
      {u"7e+", 7, 1},
      {u"abc", 0, 0},
      {u"", 0, 0},
      {u"  ", 0, 0},
      {u"-", 0, 0},
      {u".", 0, 0},
      {u"inf", 0, 0},
      {u"0x10", 0, 1},
      {u"12,5", 12, 2},
      // Out of range: the infinity of its sign, or zero.
      {u"1e999", HUGE_VAL, 5},
      {u"-1e999", -HUGE_VAL, 6},
      {u"1e-999", 0, 6},
  };
  for (const Case& c : cases) {
    size_t used = 99;
    EXPECT_EQ(readNumber(c.text, &used), c.value) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(used, c.used) << std::string(c.text.begin(), c.text.end());
  }
  EXPECT_EQ(wcstod(static_cast<const WCHAR*>(nullptr), nullptr), 0.0);
}

// Numbers keep their decimal point under a locale whose decimal separator is a comma.
class GermanLocale : public ::testing::Test {
 protected:
  // The probe makes a separate locale object and leaves the process's locale alone, so a skipped
  // test has changed nothing.
  void SetUp() override {
    locale_t probe = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (!probe) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps.sh generates it)";
    freelocale(probe);
    // With a null name setlocale only reports the current locale. The name is copied because a
    // later setlocale call may overwrite its storage.
    saved = setlocale(LC_ALL, nullptr);
    ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char check[16];
    snprintf(check, sizeof check, "%.1f", 1.5);
    ASSERT_STREQ(check, "1,5");  // the locale really is in force
  }
  // This runs after a skip as well; saved is then still empty and there is nothing to restore.
  void TearDown() override {
    if (!saved.empty()) setlocale(LC_ALL, saved.c_str());
  }
  std::string saved;
};

// Following the locale would show at once: 9.94 would be written with a comma, "12.75" would stop
// at the point after 2 units, and "12,75" would be read whole, as 12.75 with 5 units.
TEST_F(GermanLocale, GcvtAndWcstodStayWithTheDecimalPoint) {
  EXPECT_EQ(gcvt(9.941939076, 10), "9.941939076");
  EXPECT_EQ(gcvt(22.8644, 6), "22.8644");
  size_t used = 0;
  EXPECT_EQ(readNumber(u"12.75", &used), 12.75);
  EXPECT_EQ(used, 5u);
  EXPECT_EQ(readNumber(u"12,75", &used), 12.0);
  EXPECT_EQ(used, 2u);
}

// Results are held to 32 bits even where long is wider: eleven nines give 2147483647, not the
// number itself. Reading stops at the first unit that is no digit, and text without a number gives
// 0.
TEST(SystemCrt, IntegerConversions) {
  struct Case {
    const char16_t* text;
    long value;
  } cases[] = {{u"42", 42},
               {u"  -17abc", -17},
               {u"+8", 8},
               {u"x1", 0},
               {u"", 0},
               {u"99999999999", 2147483647},
               {u"-99999999999", -2147483647L - 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(_wtol(c.text), c.value);
    EXPECT_EQ(_wtoi(c.text), int(c.value));
  }
  EXPECT_EQ(_wtol(nullptr), 0);

  char narrow[40];
  WCHAR wide[40];
  EXPECT_STREQ(_itoa(0, narrow, 10), "0");
  EXPECT_STREQ(_itoa(-2147483647 - 1, narrow, 10), "-2147483648");
  EXPECT_STREQ(_itoa(255, narrow, 16), "ff");
  // Outside base 10 a negative number is written as its 32-bit pattern, so -1 takes 32 ones and a
  // terminator. Base 1 is refused with an empty text.
  EXPECT_STREQ(_itoa(-1, narrow, 2), "11111111111111111111111111111111");
  EXPECT_STREQ(_itoa(5, narrow, 1), "");
  EXPECT_EQ(std::u16string(_itow(1234, wide, 10)), u"1234");
  EXPECT_EQ(std::u16string(_itow(-56, wide, 10)), u"-56");
}

TEST(SystemCrt, WsprintfFormatsTheTimeTexts) {
  WCHAR out[1100];
  EXPECT_EQ(wsprintfW(out, u"%01d:%02d:%02d.%02d", 0, 2, 8, 30), 10);
  EXPECT_EQ(std::u16string(out), u"0:02:08.30");
  wsprintfW(out, u"%01d:%02d:%02d.%02d", 10, 0, 0, 0);
  EXPECT_EQ(std::u16string(out), u"10:00:00.00");
  wsprintfW(out, u"%02d/%02d/%02d", 5, 17, 2001);
  EXPECT_EQ(std::u16string(out), u"05/17/2001");
  wsprintfW(out, u"%03d", 7);
  EXPECT_EQ(std::u16string(out), u"007");
}

// The width includes the sign, and zeros go between sign and digits: -42 in %05d is -0042. The
// first result is 22 units: three fields of 5, one of 2, three bars and two brackets.
TEST(SystemCrt, WsprintfConversions) {
  WCHAR out[1100];
  EXPECT_EQ(wsprintfW(out, u"[%5d|%-5d|%05d|%d]", 42, 42, -42, -7), 22);
  EXPECT_EQ(std::u16string(out), u"[   42|42   |-0042|-7]");
  wsprintfW(out, u"%u %x %X %i %ld %%", 4000000000u, 255u, 255u, 3, 123456L);
  EXPECT_EQ(std::u16string(out), u"4000000000 ff FF 3 123456 %");
  wsprintfW(out, u"%s=%c;%-4s|%4s|%s", u"Ann", int(u'Z'), u"ab", u"cd",
            static_cast<const char16_t*>(nullptr));
  EXPECT_EQ(std::u16string(out), u"Ann=Z;ab  |  cd|(null)");
  // %hs takes 8-bit text, unlike %s. An unknown conversion such as %q is copied as it stands and
  // takes no argument; none is passed for it here.
  wsprintfW(out, u"%hs %q", "8-bit");
  EXPECT_EQ(std::u16string(out), u"8-bit %q");
}

// As in C: '+' and ' ' ask for a sign, which only a signed conversion has.
TEST(SystemCrt, WsprintfWritesASignOnlyForSignedConversions) {
  struct Case {
    const char16_t* format;
    int value;
    const char16_t* text;
  } cases[] = {
      {u"%+u", 0, u"0"},    {u"% u", 7, u"7"},  {u"%+5u", 42, u"   42"}, {u"%+x", 255, u"ff"},
      {u"% X", 255, u"FF"}, {u"%+d", 7, u"+7"}, {u"% d", 7, u" 7"},      {u"%+i", -7, u"-7"},
  };
  for (const Case& c : cases) {
    WCHAR out[64];
    wsprintfW(out, c.format, c.value);
    EXPECT_EQ(std::u16string(out), c.text) << std::string(c.format, c.format + wcslen(c.format));
  }
}

// The limit of 1024 includes the terminator, so 4000 units are cut to 1023 and a zero follows at
// index 1023. The '#' at index 1024 proves that nothing was written beyond, for long text as for a
// huge width.
TEST(SystemCrt, WsprintfNeverWritesMoreThan1024Units) {
  std::u16string longText(2000, u'a');
  WCHAR out[1100];
  for (WCHAR& c : out) c = u'#';
  EXPECT_EQ(wsprintfW(out, u"%s%s", longText.c_str(), longText.c_str()), 1023);
  EXPECT_EQ(out[1023], 0);
  EXPECT_EQ(out[1024], u'#');
  EXPECT_EQ(std::u16string(out), std::u16string(1023, u'a'));
  EXPECT_EQ(wsprintfW(out, u"%5000d", 1), 1023);
  EXPECT_EQ(out[1024], u'#');
}

// A width or precision given as an argument may be any int, the lowest one and digits after the '*'
// included: it takes effect clamped to the output's 1024 units, and a negative precision is none.
TEST(SystemCrt, WsprintfTakesAnyStarWidthOrPrecision) {
  // One digit and 1022 blanks fill the 1023 units that fit. A negative width aligns left, so the 5
  // survives at the front; a positive one puts the 5 at the far end, where it is cut off and only
  // blanks remain. Taking the 5 in "%*5d" as a further digit of 300000000 would overflow an int.
  const std::u16string blanks(1022, u' ');
  struct Case {
    const char16_t* format;
    int star;
    std::u16string text;
  } cases[] = {
      {u"%*d", INT_MIN, u"5" + blanks},
      {u"%*d", INT_MAX, u" " + blanks},
      {u"%*5d", 300000000, u" " + blanks},
      {u"%*5d", -300000000, u"5" + blanks},
      {u"%.*d", INT_MIN, u"5"},
      {u"%.*5d", INT_MIN, u"5"},
      {u"%.*5d", 300000000, std::u16string(1023, u'0')},
      {u"%.*000000000000d", -1, u"5"},
  };
  for (const Case& c : cases) {
    WCHAR out[1100];
    EXPECT_EQ(wsprintfW(out, c.format, c.star, 5), int(c.text.size()))
        << std::string(c.format, c.format + wcslen(c.format)) << " " << c.star;
    EXPECT_EQ(std::u16string(out), c.text)
        << std::string(c.format, c.format + wcslen(c.format)) << " " << c.star;
  }
}

TEST(SystemCrt, StringFunctions) {
  EXPECT_EQ(lstrcmpW(u"abc", u"abc"), 0);
  EXPECT_LT(lstrcmpW(u"Abc", u"abc"), 0);
  EXPECT_GT(lstrcmpW(u"abd", u"abc"), 0);
  EXPECT_LT(lstrcmpW(u"ab", u"abc"), 0);
  EXPECT_EQ(lstrcmpiW(u"Oval", u"oVAL"), 0);
  EXPECT_EQ(lstrcmpiW(u"ZÜRICH", u"zürich"), 0);
  // Comparing plain units would put 'B' before 'a'; ignoring case puts apple first.
  EXPECT_LT(lstrcmpiW(u"apple", u"Banana"), 0);
  EXPECT_EQ(_wcsicmp(u"X", u"x"), 0);
  EXPECT_EQ(wcscmp(u"x", u"x"), 0);
  EXPECT_EQ(lstrcmpW(nullptr, u""), 0);
  EXPECT_EQ(lstrlenW(u"four"), 4);
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(wcslen(u"kalvora"), 7u);

  WCHAR buffer[16];
  lstrcpyW(buffer, u"Oval");
  lstrcatW(buffer, u".csv");
  EXPECT_EQ(std::u16string(buffer), u"Oval.csv");
  // The count includes the terminator, so 4 keeps three characters.
  lstrcpynW(buffer, u"abcdef", 4);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  // A null source empties the buffer, which the append below relies on.
  wcscpy(buffer, nullptr);
  EXPECT_EQ(buffer[0], 0);
  wcscat(buffer, u"x");
  EXPECT_EQ(std::u16string(buffer), u"x");
  for (WCHAR& c : buffer) c = u'#';
  wcsncpy(buffer, u"ab", 4);
  // A short source is padded with zeros up to the count of 4 and the fifth unit stays untouched.
  // The lengths are given because the text holds zeros.
  EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"ab\0\0#", 5));
  for (WCHAR& c : buffer) c = u'#';
  wcsncpy(buffer, u"abcdef", 3);  // a full copy is left unterminated
  EXPECT_EQ(std::u16string(buffer, 4), u"abc#");
}

}  // namespace
