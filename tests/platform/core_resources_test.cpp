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
const device::ResourceTable kTable = {kDialogs, 1, nullptr, 0, kAccelerators, 1, kStrings, 2, nullptr, 0};

int commands[2];
LRESULT commandProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) commands[0] = LOWORD(wParam), ++commands[1];
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class ResourceTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    device::registerResources(&kTable);
  }
};

TEST_F(ResourceTest, LoadStringCutsAtBufferMinusOneAndTerminates) {
  struct Case {
    int buffer;
    std::u16string expected;
  } cases[] = {{32, u"kilometers"}, {11, u"kilometers"}, {10, u"kilometer"}, {2, u"k"}, {1, u""}};
  for (const Case& c : cases) {
    WCHAR buffer[32];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    int n = LoadStringW(nullptr, 5, buffer, c.buffer);
    EXPECT_EQ(std::u16string(buffer), c.expected) << c.buffer;
    EXPECT_EQ(n, static_cast<int>(c.expected.size()));
  }
  WCHAR buffer[4] = u"abc";
  EXPECT_EQ(LoadStringW(nullptr, 99, buffer, 4), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(ResourceTest, DialogTemplateFoundByNumber) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(121), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(LoadResource(nullptr, found), &kDialog);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(122), RT_DIALOG), nullptr);
}

TEST_F(ResourceTest, GetDlgItemTextCutsAtItsLimitWithTerminator) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"plain";
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, u"plain", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  CreateWindowExW(0, u"plain", u"123456", WS_CHILD, 0, 0, 10, 10, parent, reinterpret_cast<HMENU>(9), nullptr,
                  nullptr);
  WCHAR buffer[8];
  EXPECT_EQ(GetDlgItemTextW(parent, 9, buffer, 4), 3u);
  EXPECT_EQ(std::u16string(buffer), u"123");
  EXPECT_EQ(GetDlgItemTextW(parent, 10, buffer, 4), 0u);
  EXPECT_EQ(buffer[0], 0);
  struct Case {
    const char16_t* text;
    UINT value;
    BOOL ok;
  } numbers[] = {{u"12", 12, TRUE}, {u"", 0, FALSE},   {u"abc", 0, FALSE},
                 {u"0", 0, TRUE},   {u" 7 ", 7, TRUE}, {u"4x", 0, FALSE}};
  for (const Case& c : numbers) {
    SetDlgItemTextW(parent, 9, c.text);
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
  EXPECT_EQ(TranslateAcceleratorW(target, table, &key), 1);
  EXPECT_EQ(commands[0], 8001);
  key.wParam = 'Z';
  EXPECT_EQ(TranslateAcceleratorW(target, table, &key), 0);
  key.message = WM_KEYUP;
  key.wParam = '1';
  EXPECT_EQ(TranslateAcceleratorW(target, table, &key), 0);
  EXPECT_EQ(commands[1], 1);
  EXPECT_EQ(TranslateAcceleratorW(nullptr, table, &key), 0);
}

}  // namespace
