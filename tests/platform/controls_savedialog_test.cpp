// The Save dialog, run modally with scripted input: its set-up, Save and Cancel, the overwrite
// question, a missing folder, refused names and the caller's buffer bound.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/modal.h"
#include "platform/system/clock.h"
#include "tests/support/device_test.h"

using testing_device::click;
using testing_device::DeviceTest;
using testing_device::pressKey;
using testing_device::typeText;
using testing_device::windowText;

namespace {

// These numbers are how the tests reach the dialog's controls, so they have to agree with the ones
// the dialog gives them.
constexpr int kFolderText = 1101, kFileList = 1102, kNameEdit = 1103, kTypeCombo = 1104;
const WCHAR kFilter[] = u"All Files (*.*)\0*.*\0";  // the literal adds the list's closing empty string

// GetSaveFileNameW blocks until the dialog closes. Each test therefore hands run() a list of steps
// that are played inside the dialog's loop, and then looks at the return value, the buffer and the
// offsets in ofn.
class SaveDialogTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The filler marks units that nobody has written. The array has 300 units and nMaxFile names
    // at most 256, so a write past the limit shows up as a missing '#'.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    setName(u"Oval.csv");
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = 256;
    ofn.lpstrInitialDir = u"\\My Documents";
    ofn.lpstrTitle = u"Save";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  }
  // Writes the name and its terminator and leaves the rest of the filler alone. "Oval.csv" takes
  // units 0 to 7, the zero is unit 8, and unit 9 is still '#'.
  void setName(const std::u16string& name) {
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = 0;
  }
  // The dialog shows this host folder as \\My Documents, so a file made here appears in its list.
  void makeDocument(const std::string& name) { std::ofstream(folder() + "/documents/" + name) << "x"; }
  std::u16string result() const { return std::u16string(buffer); }

  // The modal window on top: the Save dialog, or a message box over it.
  static HWND top() {
    // Looked up anew at each use, because the topmost modal window changes when a message box
    // opens or closes over the dialog.
    device::Window* m = device::topModal();
    return m ? m->handle : nullptr;
  }
  // Script steps 10 ms apart from now, run inside the dialog's own loop.
  BOOL run(std::vector<std::function<void()>> steps) {
    // The first step runs 10 ms after the call and each next one 10 ms later, which leaves the
    // dialog time to act in between. The last step has to close the dialog, since the call returns
    // only then.
    int64_t t = device::clockMicros() + ms(10);
    for (auto& step : steps) {
      screen().at(t, step);
      t += ms(10);
    }
    BOOL ok = GetSaveFileNameW(&ofn);
    // Steps left over would otherwise be played into the next dialog of the same test.
    EXPECT_EQ(screen().pendingScriptSteps(), 0) << "the dialog ended before its script";
    return ok;
  }
  static std::function<void()> clickButton(int id) {
    // The number is captured by value because the function has returned long before the step runs.
    // The window is looked up at the click, so the same helper presses Save in the dialog or OK in
    // a message box above it.
    return [id] { click(GetDlgItem(top(), id)); };
  }
  static std::function<void()> setNameField(const std::u16string& text) {
    // Keeps its own copy of the text for the same reason. The field is set directly, without key
    // presses.
    return [text] { SetDlgItemTextW(top(), kNameEdit, text.c_str()); };
  }

  WCHAR buffer[300];
  OPENFILENAMEW ofn{};
};

TEST_F(SaveDialogTest, ShowsTheFolderItsFilesTheFilterAndThePrefilledName) {
  makeDocument("b.txt");
  makeDocument("a.csv");
  // A folder beside the two files, so that a count of 2 shows that folders are left out.
  std::filesystem::create_directories(folder() + "/documents/sub");
  BOOL ok = run({[] {
                   HWND d = top();
                   ASSERT_NE(d, nullptr);
                   EXPECT_EQ(windowText(d), u"Save");
                   EXPECT_EQ(windowText(GetDlgItem(d, kFolderText)), u"\\My Documents");
                   EXPECT_EQ(windowText(GetDlgItem(d, kNameEdit)), u"Oval.csv");
                   EXPECT_EQ(GetFocus(), GetDlgItem(d, kNameEdit));
                   ASSERT_EQ(SendDlgItemMessageW(d, kFileList, LB_GETCOUNT, 0, 0), 2) << "files only";
                   WCHAR row[64];
                   SendDlgItemMessageW(d, kFileList, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(row));
                   // The file was made second but comes first, so the list is sorted by name.
                   EXPECT_EQ(std::u16string(row), u"a.csv");
                   EXPECT_EQ(SendDlgItemMessageW(d, kTypeCombo, CB_GETCOUNT, 0, 0), 1);
                   EXPECT_EQ(windowText(GetDlgItem(d, kTypeCombo)), u"All Files (*.*)");
                 },
                 clickButton(IDCANCEL)});
  EXPECT_FALSE(ok);
}

TEST_F(SaveDialogTest, SaveHandsBackTheDevicePath) {
  BOOL ok = run({clickButton(IDOK)});
  ASSERT_TRUE(ok);
  EXPECT_EQ(result(), u"\\My Documents\\Oval.csv");
  // "\\My Documents\\" is 14 units long, so the name starts at index 14. "Oval." takes five more,
  // which puts the extension, counted from after the dot, at 19.
  EXPECT_EQ(ofn.nFileOffset, 14);
  EXPECT_EQ(ofn.nFileExtension, 19);
}

// The documents folder is made at the first file saved into it: until then the dialog shows it
// empty and saves into it all the same.
TEST_F(SaveDialogTest, TheDocumentsFolderNeedNotBeMadeYet) {
  std::filesystem::remove_all(folder() + "/documents");
  BOOL ok = run(
      {[] { EXPECT_EQ(SendDlgItemMessageW(top(), kFileList, LB_GETCOUNT, 0, 0), 0); }, clickButton(IDOK)});
  ASSERT_TRUE(ok) << "the folder was refused";
  EXPECT_EQ(result(), u"\\My Documents\\Oval.csv");
}

TEST_F(SaveDialogTest, ATypedNameWithoutExtensionGetsNone) {
  // Selecting everything from 0 to -1 makes the typed text replace the prefilled name instead of
  // joining it. Enter then works like the Save button.
  BOOL ok = run({[] { SendDlgItemMessageW(top(), kNameEdit, EM_SETSEL, 0, -1); }, [] { typeText(u"race"); },
                 [] { pressKey(VK_RETURN); }});
  ASSERT_TRUE(ok);
  EXPECT_EQ(result(), u"\\My Documents\\race");
  // Zero stands for no extension. It can't be mistaken for a position, as the path begins with a
  // backslash.
  EXPECT_EQ(ofn.nFileExtension, 0);
}

TEST_F(SaveDialogTest, ClickingAFilePutsItsNameIntoTheNameField) {
  makeDocument("Track.csv");
  BOOL ok = run({[] {
                   RECT r{};
                   GetWindowRect(GetDlgItem(top(), kFileList), &r);
                   // A little inside the list's top-left corner, which hits its first and only
                   // row.
                   testing_device::clickAt(POINT{r.left + 10, r.top + 6});
                 },
                 [] { EXPECT_EQ(windowText(GetDlgItem(top(), kNameEdit)), u"Track.csv"); }, clickButton(IDOK),
                 clickButton(IDYES)});
  ASSERT_TRUE(ok);
  EXPECT_EQ(result(), u"\\My Documents\\Track.csv");
}

TEST_F(SaveDialogTest, CancelInEveryFormLeavesTheBufferAlone) {
  struct Case {
    const char* name;
    std::function<void()> cancel;
  } cases[] = {{"Cancel button", clickButton(IDCANCEL)},
               {"Escape", [] { pressKey(VK_ESCAPE); }},
               {"close box", [] { PostMessageW(top(), WM_CLOSE, 0, 0); }}};
  // All three rounds use the same buffer and structure without resetting them, which works only as
  // long as a cancelled dialog changes neither.
  for (const Case& c : cases) {
    BOOL ok = run({setNameField(u"Other.csv"), c.cancel});
    EXPECT_FALSE(ok) << c.name;
    EXPECT_EQ(result(), u"Oval.csv") << c.name;
    // "Other.csv" is 9 units long, so copying it back would put its terminator exactly here.
    EXPECT_EQ(buffer[9], u'#') << c.name;
  }
}

TEST_F(SaveDialogTest, AnExistingFileIsReplacedOnlyAfterYes) {
  makeDocument("Oval.csv");
  HWND dialog = nullptr;
  // The dialog's handle is stored first, so later steps can tell whether a box lies over it. The
  // script then answers No, finds the dialog back on top, saves again and answers Yes.
  BOOL ok = run({[&] { dialog = top(); }, clickButton(IDOK),
                 [&] {
                   HWND box = top();
                   ASSERT_NE(box, dialog) << "a question over the dialog";
                   EXPECT_EQ(windowText(box), u"Save");
                   EXPECT_NE(GetDlgItem(box, IDYES), nullptr);
                   EXPECT_NE(GetDlgItem(box, IDNO), nullptr);
                 },
                 clickButton(IDNO), [&] { EXPECT_EQ(top(), dialog) << "No keeps the dialog open"; },
                 clickButton(IDOK), clickButton(IDYES)});
  ASSERT_TRUE(ok);
  EXPECT_EQ(result(), u"\\My Documents\\Oval.csv");
}

TEST_F(SaveDialogTest, WithoutTheOverwriteFlagAnExistingFileIsTakenAsItIs) {
  makeDocument("Oval.csv");
  ofn.Flags = OFN_PATHMUSTEXIST;
  // A single click has to finish the dialog: the script has no step to answer a question.
  EXPECT_TRUE(run({clickButton(IDOK)}));
}

TEST_F(SaveDialogTest, AMissingFolderIsRefusedWithAMessage) {
  ofn.lpstrInitialDir = u"\\My Documents\\Nowhere";
  HWND dialog = nullptr;
  // Save brings up a message with an OK button instead of closing the dialog. Enter dismisses it,
  // the dialog is on top again, and Cancel is what finally ends the call.
  BOOL ok = run({[&] { dialog = top(); }, clickButton(IDOK),
                 [&] {
                   ASSERT_NE(top(), dialog);
                   EXPECT_NE(GetDlgItem(top(), IDOK), nullptr);
                 },
                 [] { pressKey(VK_RETURN); }, [&] { EXPECT_EQ(top(), dialog); }, clickButton(IDCANCEL)});
  EXPECT_FALSE(ok);
  EXPECT_EQ(result(), u"Oval.csv");
}

TEST_F(SaveDialogTest, NamesThatAreNoPlainNameInTheFolderAreRefused) {
  // The names cover both kinds of slash, a step up, an absolute path, the bare parent folder, a
  // colon and a wildcard. Each must bring up a message and leave the caller's buffer as it was.
  for (const char16_t* name : {u"sub\\x.csv", u"../x.csv", u"/tmp/x", u"..", u"a:b", u"a*.csv"}) {
    HWND dialog = nullptr;
    BOOL ok = run({[&] { dialog = top(); }, setNameField(name), clickButton(IDOK),
                   [&] {
                     EXPECT_NE(top(), dialog)
                         << "a message for " << testing::PrintToString(std::u16string(name));
                   },
                   [] { pressKey(VK_RETURN); }, [&] { EXPECT_EQ(top(), dialog); }, clickButton(IDCANCEL)});
    EXPECT_FALSE(ok);
    EXPECT_EQ(result(), u"Oval.csv");
  }
}

TEST_F(SaveDialogTest, AnEmptyNameKeepsTheDialogOpen) {
  HWND dialog = nullptr;
  // Spaces alone count as no name. Here no message appears: after Save the dialog itself is still
  // on top.
  BOOL ok = run({[&] { dialog = top(); }, setNameField(u"   "), clickButton(IDOK),
                 [&] { EXPECT_EQ(top(), dialog); }, clickButton(IDCANCEL)});
  EXPECT_FALSE(ok);
}

TEST_F(SaveDialogTest, ThePathNeverExceedsTheCallersBuffer) {
  struct Case {
    DWORD size;
    // The terminator needs a unit too: 22 + 1 = 23 is the smallest size that fits, and 22 is one
    // short. A size of 10 would hold the bare name but not the path.
    bool fits;
  } cases[] = {{10, false}, {22, false}, {23, true}};  // "\My Documents\Oval.csv" is 22 units
  for (const Case& c : cases) {
    // A successful round leaves a path in the buffer, so each case starts again from the filler
    // and the short name.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    setName(u"Oval.csv");
    ofn.nMaxFile = c.size;
    BOOL ok = c.fits ? run({clickButton(IDOK)})
                     : run({clickButton(IDOK), [] { pressKey(VK_RETURN); }, clickButton(IDCANCEL)});
    EXPECT_EQ(ok != 0, c.fits) << c.size;
    EXPECT_EQ(result(), c.fits ? u"\\My Documents\\Oval.csv" : u"Oval.csv") << c.size;
    EXPECT_EQ(buffer[c.size], u'#') << "nothing written past the buffer";
  }
}

TEST_F(SaveDialogTest, TheChosenFilterDecidesTheFilesShown) {
  // Pairs of label and patterns. The second pattern list has a space after the semicolon and
  // capitals in *.DAT, so finding c.dat takes trimming and a comparison that ignores case.
  static const WCHAR filter[] = u"Text (*.txt)\0*.txt\0Data (*.csv;*.dat)\0*.csv; *.DAT\0";
  ofn.lpstrFilter = filter;
  makeDocument("a.csv");
  makeDocument("b.txt");
  makeDocument("c.dat");
  // The first pair applies at the start, so b.txt is the one file listed.
  BOOL ok = run({[] { EXPECT_EQ(SendDlgItemMessageW(top(), kFileList, LB_GETCOUNT, 0, 0), 1); },
                 [] {
                   HWND combo = GetDlgItem(top(), kTypeCombo);
                   // Setting the selection by message does not notify the parent, so the step
                   // sends CBN_SELCHANGE itself, as a choice by the user would.
                   SendMessageW(combo, CB_SETCURSEL, 1, 0);
                   SendMessageW(top(), WM_COMMAND, MAKEWPARAM(kTypeCombo, CBN_SELCHANGE),
                                reinterpret_cast<LPARAM>(combo));
                 },
                 [] { EXPECT_EQ(SendDlgItemMessageW(top(), kFileList, LB_GETCOUNT, 0, 0), 2); },
                 clickButton(IDCANCEL)});
  EXPECT_FALSE(ok);
}

TEST_F(SaveDialogTest, BadArgumentsAreRefusedWithoutADialog) {
  EXPECT_FALSE(GetSaveFileNameW(nullptr));
  ofn.lpstrFile = nullptr;
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
  // The buffer is put back first, so that the zero size is the only thing wrong in the last call.
  // No steps are queued in this test, so a dialog that did open would have nothing to close it.
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = 0;
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
}

}  // namespace
