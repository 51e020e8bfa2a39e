// Resources by number, string cutting, dialog item texts and accelerators.
#include "platform/resource_script.h"
#include "tests/support/device_test.h"

using testing_device::DeviceTest;

namespace {

const device::StringResource kStrings[] = {{5, u"kilometers"}, {6, u""}};
const ACCEL kKeys[] = {{FVIRTKEY | FNOINVERT, '1', 7001}, {FVIRTKEY | FNOINVERT, 'Q', 8001}};
const device::AcceleratorResource kAccelerators[] = {{100, kKeys, 2}};
const device::DialogTemplate kDialog = {{WS_POPUP, 0, 0, 0, 0, 10, 10}, u"d", 8, u"MS Sans Serif", nullptr};
const device::DialogResource kDialogs[] = {{121, &kDialog}};
// The start of a PNG file of the given width and height: what the resources read of an image.
struct PngHead {
  unsigned char bytes[24];
};
// Width and height each fill the last byte of a four-byte big-endian field, at offsets 16 to 19
// and 20 to 23, so a size up to 255 fits. pngHead(32, 32) thus puts 32 at offsets 19 and 23.
constexpr PngHead pngHead(unsigned char width, unsigned char height) {
  return {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',  0, 0, 0, 13,
           'I',  'H', 'D', 'R', 0,    0,    0,    width, 0, 0, 0, height}};
}
const PngHead kSmall = pngHead(16, 16), kLarge = pngHead(32, 32), kOther = pngHead(48, 48);
// Icon 7 has a small and a standard image, small first; icon 8 only a small one; icon 9 none of the
// standard size.
const device::ImageResource kImages[] = {
    {7, device::ImageKind::Icon, kSmall.bytes, sizeof kSmall.bytes},
    {7, device::ImageKind::Icon, kLarge.bytes, sizeof kLarge.bytes},
    {8, device::ImageKind::Icon, kSmall.bytes, sizeof kSmall.bytes},
    {9, device::ImageKind::Icon, kOther.bytes, sizeof kOther.bytes},
    {9, device::ImageKind::Icon, kSmall.bytes, sizeof kSmall.bytes},
};
// Each count stands after its array and is written by hand, so an entry added above needs its
// count raised here too. The null pair is the menus, which these tests do not use.
const device::ResourceTable kTable = {kDialogs, 1, nullptr, 0, kAccelerators, 1, kStrings, 2, kImages, 5};

// The first element holds the number of the last command received, the second how many came.
int commands[2];
LRESULT commandProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) commands[0] = LOWORD(wParam), ++commands[1];
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class ResourceTest : public DeviceTest {
 protected:
  // The table is registered before each test body, because the tests look everything up by number.
  void SetUp() override {
    DeviceTest::SetUp();
    device::registerResources(&kTable);
  }
};

// The length given counts the terminator and the result does not: 11 just holds the ten letters,
// 10 leaves nine and returns 9, and 1 leaves only the terminator and returns 0.
TEST_F(ResourceTest, LoadStringCutsAtBufferMinusOneAndTerminates) {
  struct Case {
    int buffer;
    std::u16string expected;
  } cases[] = {{32, u"kilometers"}, {11, u"kilometers"}, {10, u"kilometer"}, {2, u"k"}, {1, u""}};
  for (const Case& c : cases) {
    WCHAR buffer[32];
    // No zero is left in the buffer beforehand, so the one that ends the string must come from the
    // call.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    int n = LoadStringW(nullptr, 5, buffer, c.buffer);
    EXPECT_EQ(std::u16string(buffer), c.expected) << c.buffer;
    EXPECT_EQ(n, static_cast<int>(c.expected.size()));
  }
  // An unknown number must empty the buffer as well as return 0; the old text shows whether it
  // did.
  WCHAR buffer[4] = u"abc";
  EXPECT_EQ(LoadStringW(nullptr, 99, buffer, 4), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(ResourceTest, DialogTemplateFoundByNumber) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(121), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  // The addresses are compared: loading gives the registered template itself, not a copy.
  EXPECT_EQ(LoadResource(nullptr, found), &kDialog);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(122), RT_DIALOG), nullptr);
}

// Icon 7 gives its second image, so the order listed does not decide when a standard size exists.
// Icon 9 falls back to the 48 pixel image, which is both its first and its larger one.
TEST_F(ResourceTest, AnIconOfSeveralImagesIsItsStandardSizeImage) {
  struct Case {
    WORD id;
    const PngHead* image;
  } cases[] = {{7, &kLarge}, {8, &kSmall}, {9, &kOther}};
  for (const Case& c : cases) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(c.id), RT_ICON);
    ASSERT_NE(found, nullptr) << c.id;
    auto* image = static_cast<const device::ImageResource*>(LoadResource(nullptr, found));
    // The icons share kSmall, so the data address tells which picture was chosen, not which entry
    // it came from.
    EXPECT_EQ(image->data, c.image->bytes) << c.id;
    EXPECT_NE(LoadIconW(nullptr, MAKEINTRESOURCEW(c.id)), nullptr) << c.id;
  }
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(10), RT_ICON), nullptr);
}

TEST_F(ResourceTest, GetDlgItemTextCutsAtItsLimitWithTerminator) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"plain";
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, u"plain", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument is its control number, here the 9 that the calls below
  // ask for.
  CreateWindowExW(0, u"plain", u"123456", WS_CHILD, 0, 0, 10, 10, parent, reinterpret_cast<HMENU>(9), nullptr,
                  nullptr);
  WCHAR buffer[8];
  EXPECT_EQ(GetDlgItemTextW(parent, 9, buffer, 4), 3u);
  EXPECT_EQ(std::u16string(buffer), u"123");
  // No child has number 10: the result is 0 and the buffer, still holding "123", is emptied.
  EXPECT_EQ(GetDlgItemTextW(parent, 10, buffer, 4), 0u);
  EXPECT_EQ(buffer[0], 0);
  struct Case {
    const char16_t* text;
    UINT value;
    BOOL ok;
  } numbers[] = {{u"12", 12, TRUE}, {u"", 0, FALSE},   {u"abc", 0, FALSE},
                 {u"0", 0, TRUE},   {u" 7 ", 7, TRUE}, {u"4x", 0, FALSE}};
  // Spaces around a number are accepted, but a letter after it fails the whole text, so "4x" gives
  // 0 and not 4. Only the flag tells a real "0" from a failure.
  for (const Case& c : numbers) {
    SetDlgItemTextW(parent, 9, c.text);
    // The start value is neither TRUE nor FALSE, so a call that leaves the flag unwritten fails
    // the check.
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(parent, 9, &ok, FALSE), c.value) << std::string(c.text, c.text + 0);
    EXPECT_EQ(ok, c.ok);
  }
}

TEST_F(ResourceTest, AcceleratorSendsItsCommandToTheGivenWindowAndReportsIt) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = commandProc;
  wc.lpszClassName = u"commands";
  RegisterClassW(&wc);
  commands[0] = commands[1] = 0;
  HWND target = CreateWindowExW(0, u"commands", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HACCEL table = LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(100));
  ASSERT_NE(table, nullptr);
  MSG key{};
  key.hwnd = target;
  key.message = WM_KEYDOWN;
  key.wParam = 'Q';
  // The command is sent, not posted: it has reached commandProc by the time the call returns, with
  // no message loop run.
  EXPECT_EQ(TranslateAcceleratorW(target, table, &key), 1);
  EXPECT_EQ(commands[0], 8001);
  key.wParam = 'Z';
  EXPECT_EQ(TranslateAcceleratorW(target, table, &key), 0);
  // The key '1' is in the table, but only its press counts, so its release sends nothing and the
  // count below stays at 1.
  key.message = WM_KEYUP;
  key.wParam = '1';
  EXPECT_EQ(TranslateAcceleratorW(target, table, &key), 0);
  EXPECT_EQ(commands[1], 1);
  EXPECT_EQ(TranslateAcceleratorW(nullptr, table, &key), 0);
}

}  // namespace
