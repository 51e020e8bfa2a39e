// The Track Info dialog in the whole program: opened from the main window while racers run, driven
// with keys and clicks, and checked by what it shows, what the pages show and what the library holds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/racer_page.h"
#include "app/track_info_dialog.h"
#include "res/resource.h"
#include "store/track_library.h"
#include "tests/app/shell_fixture.h"

namespace shell_testing {
namespace {

using testing_device::click;
using testing_device::pressKey;
using testing_device::typeText;
using testing_device::windowText;

// One track as the dialog shows it, without its name, which saveTrack and storeCurrentTrackName
// take separately. A default Fields is the blank track: empty texts and unit 0. The unit is both
// the stored number and the row of the unit combo.
struct Fields {
  std::u16string lapLength, laps, turns, airTemp, trackTemp, conditions;
  int32_t unit = 0;
};

// Turns the test's texts into the record that saveTrack takes. The name in the record stays empty.
// lstrcpyW checks no length, so a text put into a Fields must fit the record's array.
TrackInfo trackOf(const Fields& f) {
  TrackInfo t{};
  lstrcpyW(t.lapLengthText, f.lapLength.c_str());
  // The number is parsed from the text just copied, so the two agree: "1.5" gives 1.5, and a text
  // that starts with no number gives 0.
  t.lapLength = wcstod(t.lapLengthText, nullptr);
  lstrcpyW(t.numLaps, f.laps.c_str());
  lstrcpyW(t.numTurns, f.turns.c_str());
  lstrcpyW(t.airTemp, f.airTemp.c_str());
  lstrcpyW(t.trackTemp, f.trackTemp.c_str());
  lstrcpyW(t.conditions, f.conditions.c_str());
  t.distanceUnit = f.unit;
  return t;
}

// Makes a string of a buffer so that EXPECT_EQ compares the characters; two bare pointers would be
// compared as addresses.
std::u16string textOf(const WCHAR* text) {
  return text;
}

// The path is relative to HKEY_LOCAL_MACHINE, as storedText and the RegCreateKeyExW calls of the
// tests expect it.
std::u16string entryPath(const std::u16string& name) {
  return std::u16string(kTrackKeyPrefix) + name;
}

// Every key below HKEY_LOCAL_MACHINE, by path.
void collectKeys(HKEY key, const std::u16string& path, std::vector<std::u16string>& paths) {
  // The index runs until the first call that fails, which is how the end of the subkeys shows.
  // Keys must not be added or removed during the walk, or the indexes would shift.
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    // The size goes in as the room in the buffer and comes back as the length of the name, so it
    // has to be set again on each pass.
    DWORD size = 256;
    if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // At the root the path is empty and no backslash is put in front, so that paths have the form
    // RegOpenKeyExW accepts.
    std::u16string child = path.empty() ? std::u16string(name) : path + u"\\" + name;
    paths.push_back(child);
    HKEY sub = nullptr;
    // A key that cannot be opened is still in the list, but what lies below it is not.
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
      // The parent was added before its children, so the list is depth first and two walks over an
      // unchanged registry compare equal.
      collectKeys(sub, child, paths);
      RegCloseKey(sub);
    }
  }
}

// A snapshot of the whole tree. Comparing two of them shows keys that were added as well as keys
// that were lost, wherever they are.
std::vector<std::u16string> registryKeys() {
  std::vector<std::u16string> paths;
  collectKeys(HKEY_LOCAL_MACHINE, u"", paths);
  return paths;
}

// The library's entry names, in the registry's order.
std::vector<std::u16string> libraryEntries() {
  std::vector<std::u16string> names;
  // With the backslash at the end, the library key itself does not match, nor does a neighbour
  // whose name merely begins the same way. A key nested in an entry does match and comes out as
  // "Oval\North".
  const std::u16string prefix = std::u16string(kTrackLibraryKeyPath) + u"\\";
  for (const std::u16string& path : registryKeys())
    if (path.compare(0, prefix.size(), prefix) == 0) names.push_back(path.substr(prefix.size()));
  return names;
}

// Reads one text value. A missing key or value comes back as a marker text instead of ending the
// test, so a failed comparison shows which of the two was missing.
std::u16string storedText(const std::u16string& path, const WCHAR* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<no key>";
  WCHAR text[256] = {};
  // The size is in bytes. One unit of the zeroed buffer is held back, so the text ends properly
  // even when the stored value has no terminator.
  DWORD size = sizeof text - 2;
  // A value too long for the buffer makes the call fail too, and then reads as "<no value>".
  LONG status = RegQueryValueExW(key, value, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? std::u16string(text) : u"<no value>";
}

// Text beyond 511 units would be cut, so the 400 units of the longest name tried here come back
// whole.
std::u16string dlgText(HWND window, int id) {
  WCHAR text[512] = {};
  GetDlgItemTextW(window, id, text, 512);
  return text;
}

// Drives the dialog by script. A test queues steps with times, then runs the program, which
// carries them out while its own loop or the dialog's is waiting. The helpers find the dialog anew
// on each call, so they belong inside steps: before the run and after it there is no dialog to
// ask.
class TrackInfoTest : public ShellTest {
 protected:
  // The program with this many racers; each step runs 100 ms after the one before, inside the
  // program's loop or the dialog's. The dialog is closed and the program ended after the last.
  void runSteps(int racerCount, const std::vector<std::function<void()>>& steps) {
    // The count has to be stored before the program starts, because the first dialog takes its
    // offer from there.
    storeNumber(u"TotalTimers", racerCount);
    at(0.01, [] { pressKey(VK_RETURN); });  // the timer-count dialog offers the stored count
    // Milliseconds: the first step runs at 0.1 s, the second at 0.2 s, well after the Enter at
    // 0.01 s has closed the timer-count dialog.
    int64_t t = 100;
    for (const auto& step : steps) {
      // The step is captured by copy, so the queued function does not depend on the loop's
      // reference.
      at(t / 1000.0, [this, step] {
        // Counted before the step runs, since a failed ASSERT leaves the step early and it should
        // still count as reached.
        ++ranSteps;
        step();
      });
      t += 100;
    }
    // A test may have closed the dialog itself, so this ends it only if it is still there. With
    // four steps it runs at 0.5 s and the close message follows at 0.6 s, when the program is back
    // in its own loop.
    at(t / 1000.0, [] {
      if (HWND d = dialog()) EndDialog(d, 0);
    });
    at((t + 100) / 1000.0, [] { PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0); });
    runProgram();
    // Without this count, a program that ended early would skip the remaining steps, and their
    // checks with them, and the test would pass.
    EXPECT_EQ(ranSteps, static_cast<int>(steps.size()));
  }
  // Names the track that the program takes as current at its start, so it must be called before
  // the run. The entry itself comes from saveTrack.
  static void storeCurrentTrackName(const WCHAR* name) {
    HKEY key = nullptr;
    // Creates the settings key or opens it if it exists. When this fails, the ASSERT leaves just
    // this helper and the test goes on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    writeRegistryText(key, u"TrackName", name, kTrackTextUnits);
    RegCloseKey(key);
  }

  // The open Track Info dialog, else null.
  static HWND dialog() {
    // The dialog is known by being active and by its title. While a message box stands over it the
    // box is the active window, so this gives null and the helpers built on it reach no control.
    HWND active = GetActiveWindow();
    return active && windowText(active) == u"Track Info" ? active : nullptr;
  }
  // The tests call this at the end of a step and look at the dialog in the next one, when its own
  // loop is running.
  static void openDialog() { program_testing::chooseMenu(u'E', u'T'); }
  static HWND item(int id) { return GetDlgItem(dialog(), id); }
  static std::u16string shownText(int id) { return dlgText(dialog(), id); }
  // Replaces the text at once, without keys or focus. On the name combo it changes the edit part
  // and picks no row, so no entry is loaded by it.
  static void setField(int id, const std::u16string& text) { SetDlgItemTextW(dialog(), id, text.c_str()); }
  static void press(int button) { click(item(button)); }
  static std::vector<std::u16string> listedNames() {
    std::vector<std::u16string> names;
    HWND combo = item(kTrackNameCombo);
    const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // CB_GETLBTEXT is not told the size of the buffer, so the buffer must hold the longest row.
      // Names have at most 223 units, which leaves room for the terminator.
      WCHAR text[256] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      names.emplace_back(text);
    }
    return names;
  }
  // Gives -1, which is CB_ERR, when no row is selected.
  static int selectedUnit() {
    return static_cast<int>(SendMessageW(item(kTrackUnitCombo), CB_GETCURSEL, 0, 0));
  }
  // Lets the tests notice a unit list that was filled a second time when another entry was shown.
  static int unitCount() { return static_cast<int>(SendMessageW(item(kTrackUnitCombo), CB_GETCOUNT, 0, 0)); }
  // What the unit combo shows: its selected item's text, empty with none.
  static std::u16string shownUnit() { return shownText(kTrackUnitCombo); }
  // Picks a listed name as a user does with the keyboard: open the list, go to the row, Enter.
  static void pickName(int index) {
    // The row counts from 0 in the sorted list. Home first makes the start independent of the row
    // selected before: for index 2 the keys are F4, Home, Down, Down, Enter.
    SetFocus(item(kTrackNameCombo));
    pressKey(VK_F4);
    pressKey(VK_HOME);
    for (int i = 0; i < index; ++i) pressKey(VK_DOWN);
    // With the list open, Enter takes the row and closes the list; the dialog stays open.
    pressKey(VK_RETURN);
  }
  static void expectFieldsShown(const Fields& f) {
    EXPECT_EQ(shownText(kTrackLapLengthEdit), f.lapLength);
    EXPECT_EQ(shownText(kTrackLapsEdit), f.laps);
    EXPECT_EQ(shownText(kTrackTurnsEdit), f.turns);
    EXPECT_EQ(shownText(kTrackAirTempEdit), f.airTemp);
    EXPECT_EQ(shownText(kTrackTempEdit), f.trackTemp);
    EXPECT_EQ(shownText(kTrackConditionsEdit), f.conditions);
    // Compares the row with the stored number, which works for 0 to 3. A unit outside that range
    // selects nothing and needs a check of its own.
    EXPECT_EQ(selectedUnit(), f.unit);
  }
  static std::u16string pageText(int racer, int id) { return dlgText(racers[racer].page, id); }
  // Reads the second item of a lap list, the one with the speed. LB_GETTEXT is not told the size
  // of the buffer, so the text must stay below 32 units.
  static std::u16string speedRow(int racer, int list) {
    WCHAR row[32] = {};
    SendDlgItemMessageW(racers[racer].page, list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(row));
    return row;
  }

  // Raised by the steps of runSteps. Tests that queue their own times with at() keep a flag
  // instead.
  int ranSteps = 0;
};

// These two tracks differ in all seven fields, so a field left over from the other entry shows up
// in a comparison.
const Fields kOval{u"400", u"25", u"4", u"21 C", u"30 C", u"dry", 0};
const Fields kRing{u"1.5", u"10", u"12", u"18 C", u"25 C", u"wet", 3};

// The names are saved out of order and one begins with a small letter. "oval" between "Bay" and
// "Ring" shows that sorting ignores case; by character code it would come last.
TEST_F(TrackInfoTest, OpensWithTheCurrentTrackReadAgainAndTheLibraryListedInOrder) {
  saveTrack(u"Ring", trackOf(kRing));
  saveTrack(u"oval", trackOf(kOval));
  saveTrack(u"Bay", trackOf(kOval));
  storeCurrentTrackName(u"Ring");
  runSteps(1, {
                  [] {
                    // The entry changed after start-up: the dialog shows it as it now stands.
                    TrackInfo changed = trackOf(kRing);
                    // The program read the entry with 10 laps when it started, so an 11 in the
                    // dialog can only come from reading it again at opening.
                    lstrcpyW(changed.numLaps, u"11");
                    saveTrack(u"Ring", changed);
                    openDialog();
                  },
                  [] {
                    ASSERT_NE(dialog(), nullptr);
                    // The focus is in the edit box inside the combo, so its parent is the window
                    // to compare.
                    EXPECT_EQ(GetParent(GetFocus()), item(kTrackNameCombo));  // the first tab stop
                    EXPECT_EQ(listedNames(), (std::vector<std::u16string>{u"Bay", u"oval", u"Ring"}));
                    EXPECT_EQ(shownText(kTrackNameCombo), u"Ring");
                    Fields expected = kRing;
                    expected.laps = u"11";
                    expectFieldsShown(expected);
                    EXPECT_EQ(shownUnit(), u"miles");
                    // Opening refreshes the program's current track as well, before any button is
                    // pressed.
                    EXPECT_EQ(textOf(appSettings.track.numLaps), u"11");
                  },
              });
}

// Save writes the library entry and the list but leaves the current track as it is, which is what
// separates it from OK.
TEST_F(TrackInfoTest, SaveAddsTheNameInSortedPlaceAndLeavesThePagesAlone) {
  saveTrack(u"Bay", trackOf(kOval));
  saveTrack(u"Oval", trackOf(kOval));
  storeCurrentTrackName(u"Oval");
  runSteps(2, {
                  [] { openDialog(); },
                  [] {
                    // The boxes not set here keep what the dialog showed at opening, the values of
                    // Oval.
                    setField(kTrackNameCombo, u"Downs");
                    setField(kTrackLapLengthEdit, u"800");
                    setField(kTrackConditionsEdit, u"damp");
                    SendMessageW(item(kTrackUnitCombo), CB_SETCURSEL, 1, 0);
                    press(kTrackSaveButton);
                  },
                  [] {
                    ASSERT_NE(dialog(), nullptr);  // Save keeps the dialog open
                    EXPECT_EQ(listedNames(), (std::vector<std::u16string>{u"Bay", u"Downs", u"Oval"}));
                    EXPECT_EQ(storedText(entryPath(u"Downs"), u"distance"), u"800");
                    EXPECT_EQ(storedText(entryPath(u"Downs"), u"conditions"), u"damp");
                    // From here on the checks are about what Save must not touch: the settings,
                    // both pages and the sheet's title still belong to Oval.
                    EXPECT_EQ(textOf(appSettings.track.name), u"Oval");
                    EXPECT_EQ(textOf(appSettings.track.lapLengthText), u"400");
                    for (int i = 0; i < 2; ++i) {
                      EXPECT_EQ(pageText(i, kLapLengthControl), u"400") << i;
                      EXPECT_EQ(pageText(i, kDistanceUnitControl), u"meters") << i;
                    }
                    EXPECT_EQ(windowText(shell.sheetWindow), u"Oval");
                    // A name that differs only in letter case is the same entry: nothing is added.
                    setField(kTrackNameCombo, u"DOWNS");
                    // The new length tells overwriting from ignoring: the entry must keep the
                    // spelling "Downs" and still hold 900.
                    setField(kTrackLapLengthEdit, u"900");
                    press(kTrackSaveButton);
                  },
                  [] {
                    EXPECT_EQ(listedNames(), (std::vector<std::u16string>{u"Bay", u"Downs", u"Oval"}));
                    EXPECT_EQ(libraryEntries(), (std::vector<std::u16string>{u"Bay", u"Downs", u"Oval"}));
                    EXPECT_EQ(storedText(entryPath(u"Downs"), u"distance"), u"900");
                  },
              });
}

// Two racers with laps of 1:30.00 (both) and 1:00.00 (the first) on a 400 m track; OK with a new
// track of 800 yards recomputes the paces in min/100 yrd: 1.5 / 8 and 1 / 8 minutes.
TEST_F(TrackInfoTest, OkWithANewNameMakesItCurrentOnEveryPage) {
  saveTrack(u"Oval", trackOf(kOval));
  storeCurrentTrackName(u"Oval");
  // The steps are queued with their own times because the laps need minutes; runSteps spaces its
  // steps by 100 ms. The first racer gets 90 s from 1 to 91 and 60 s up to 151, the second a
  // single lap of 150 s.
  at(1.0, [] { program_testing::clickBarButton(kCmdStartAll); });
  at(91.0, [] { program_testing::lapReset(0); });
  at(151.0, [] { program_testing::clickBarButton(kCmdStopAll); });
  at(152.0, [] {
    // 400 m are about 437.45 yards, or 4.3745 hundreds, and the pace is minutes per hundred yards.
    EXPECT_EQ(speedRow(1, kLastLapList), u"0.5715");  // 2:30.00 over 400 m: 2.5 / 4.3745
    openDialog();
  });
  at(152.1, [] {
    setField(kTrackNameCombo, u"Downs");
    setField(kTrackLapLengthEdit, u"800");
    setField(kTrackLapsEdit, u"12");
    // The unit combo has the focus with its list closed, so Down moves from row 0 to row 1 and the
    // Enter after it reaches the default button, OK.
    SetFocus(item(kTrackUnitCombo));
    pressKey(VK_DOWN);  // meters to yards
    pressKey(VK_RETURN);
  });
  // Shows after the run that the step with the checks was reached. The step holds it by reference,
  // so it has to live until runProgram returns.
  bool checked = false;
  at(152.2, [&] {
    checked = true;
    EXPECT_EQ(dialog(), nullptr);
    const TrackInfo& current = appSettings.track;
    EXPECT_EQ(textOf(current.name), u"Downs");
    EXPECT_EQ(textOf(current.lapLengthText), u"800");
    EXPECT_EQ(current.lapLength, 800.0);
    EXPECT_EQ(current.distanceUnit, 1);
    EXPECT_EQ(textOf(current.numLaps), u"12");
    EXPECT_EQ(textOf(current.conditions), u"dry");  // the fields shown at opening stay as they were
    EXPECT_EQ(storedText(entryPath(u"Downs"), u"numLaps"), u"12");
    EXPECT_EQ(libraryEntries(), (std::vector<std::u16string>{u"Downs", u"Oval"}));
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(pageText(i, kLapLengthControl), u"800") << i;
      EXPECT_EQ(pageText(i, kDistanceUnitControl), u"yards") << i;
    }
    // 800 yards are 8 hundreds. The last lap of 60 s gives 1 / 8 = 0.125 and the one before, 90 s,
    // gives 1.5 / 8 = 0.1875. The average of 75 s gives 1.25 / 8 = 0.15625, and the second racer's
    // 150 s give 2.5 / 8 = 0.3125.
    EXPECT_EQ(speedRow(0, kLastLapList), u"0.125");
    EXPECT_EQ(speedRow(0, kPrevLapList), u"0.1875");
    EXPECT_EQ(pageText(0, 2001), u"0.125");    // best lap
    EXPECT_EQ(pageText(0, 2003), u"0.15625");  // average lap 1:15.00
    EXPECT_EQ(speedRow(1, kLastLapList), u"0.3125");
    EXPECT_EQ(windowText(shell.sheetWindow), u"Downs");
    PostMessageW(shell.mainWindow, WM_CLOSE, 0, 0);
  });
  // Queued last although it comes first in the run: the times decide the order, and what matters
  // is that this stands before runProgram.
  storeNumber(u"TotalTimers", 2);
  at(0.01, [] { pressKey(VK_RETURN); });
  runProgram();
  EXPECT_TRUE(checked);
  EXPECT_EQ(storedText(kSettingsKeyPath, u"TrackName"), u"Downs");  // kept at exit
}

// Goes through the keyboard from name to Enter. The text is kept as typed while its number is 0,
// because wcstod finds no digits in "long".
TEST_F(TrackInfoTest, ALetterOnlyLapLengthIsStoredAsTypedAndCountsAsNoLength) {
  runSteps(1, {
                  [] { openDialog(); },
                  [] {
                    SetFocus(item(kTrackNameCombo));
                    typeText(u"Park");
                  },
                  [] {
                    SetFocus(item(kTrackLapLengthEdit));
                    typeText(u"long");
                    pressKey(VK_RETURN);
                  },
                  [] { click(GetDlgItem(GetActiveWindow(), IDYES)); },  // kept, when asked
                  [] {
                    EXPECT_EQ(dialog(), nullptr);
                    EXPECT_EQ(textOf(appSettings.track.name), u"Park");
                    EXPECT_EQ(textOf(appSettings.track.lapLengthText), u"long");
                    EXPECT_EQ(appSettings.track.lapLength, 0.0);
                    EXPECT_EQ(storedText(entryPath(u"Park"), u"distance"), u"long");
                    EXPECT_EQ(pageText(0, kLapLengthControl), u"long");
                  },
              });
}

// Lap lengths that give no sensible speeds: OK asks first whether to keep the text. No leaves
// everything as it was, with the lap length selected in its box; Yes goes on as OK does.
struct OddLapLength {
  const char* what;
  std::u16string text;
  std::u16string gives;  // what the question says of the speeds
};

// googletest finds this by the type's namespace and prints the case by its short name in failure
// messages, where it would otherwise print raw bytes.
void PrintTo(const OddLapLength& c, std::ostream* os) {
  *os << c.what;
}

class TrackInfoOddLapLength : public TrackInfoTest, public ::testing::WithParamInterface<OddLapLength> {
 protected:
  // The question over the dialog, answered with the button.
  void answerQuestion(int button) {
    const OddLapLength& c = GetParam();
    HWND box = GetActiveWindow();
    // Fails when the dialog itself is active, and also when no window is, for then both sides are
    // null.
    ASSERT_NE(box, dialog());
    ASSERT_NE(GetDlgItem(box, IDNO), nullptr) << "a Yes/No question";
    EXPECT_EQ(windowText(box), u"Lap Length");
    // For the text 0 this makes: Lap length "0": every speed would be 0. Keep it?
    const std::u16string question = u"Lap length \"" + c.text + u"\": " + c.gives + u". Keep it?";
    EXPECT_NE(screen().findText(question), nullptr)
        << "the box asks: " << std::string(question.begin(), question.end());
    click(GetDlgItem(box, button));
  }
};

// Answers No, checks that nothing happened, then presses OK again and answers Yes. One run thus
// covers both ways and shows that the earlier No is not remembered.
TEST_P(TrackInfoOddLapLength, IsAskedAboutAndKeptOnlyWithYes) {
  const OddLapLength& c = GetParam();
  saveTrack(u"Oval", trackOf(kOval));
  storeCurrentTrackName(u"Oval");
  TrackInfo before{};
  runSteps(2, {
                  [] { openDialog(); },
                  [&] {
                    // Taken after the dialog has opened, because opening reads the track again.
                    // The count of writes starts here for the same reason: what came before is not
                    // the doing of OK.
                    before = appSettings.track;
                    startCountingWrites();
                    setField(kTrackNameCombo, u"Downs");
                    SetFocus(item(kTrackLapLengthEdit));
                    // Ctrl+A selects the 400 shown at opening, so the typed text replaces it
                    // instead of being added to it.
                    pressKey('A', false, true);
                    typeText(c.text);
                    pressKey(VK_RETURN);
                  },
                  [this] { answerQuestion(IDNO); },
                  [&] {
                    ASSERT_NE(dialog(), nullptr) << "No keeps the dialog open";
                    HWND box = item(kTrackLapLengthEdit);
                    EXPECT_EQ(GetFocus(), box);
                    // Start values that cannot pass by themselves: if the message filled in
                    // nothing, 1 would not equal 0 and 0 would not equal the text's length.
                    DWORD start = 1, end = 0;
                    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                 reinterpret_cast<LPARAM>(&end));
                    EXPECT_EQ(start, 0u);
                    EXPECT_EQ(end, c.text.size()) << "the whole text selected, to be typed over";
                    EXPECT_EQ(shownText(kTrackLapLengthEdit), c.text);
                    // Compares the bytes of the whole record, so a changed field that has no check
                    // of its own is noticed too.
                    EXPECT_EQ(std::memcmp(&appSettings.track, &before, sizeof before), 0);
                    EXPECT_EQ(registryWrites(), 0);
                    EXPECT_EQ(libraryEntries(), std::vector<std::u16string>{u"Oval"});
                    EXPECT_EQ(pageText(0, kLapLengthControl), u"400");
                    EXPECT_EQ(windowText(shell.sheetWindow), u"Oval");
                    press(IDOK);
                  },
                  [this] { answerQuestion(IDYES); },
                  [&] {
                    EXPECT_EQ(dialog(), nullptr);
                    EXPECT_EQ(textOf(appSettings.track.name), u"Downs");
                    EXPECT_EQ(textOf(appSettings.track.lapLengthText), c.text);
                    // The comparison also holds for the infinite cases, where wcstod gives plus or
                    // minus infinity, which equals itself.
                    EXPECT_EQ(appSettings.track.lapLength, wcstod(c.text.c_str(), nullptr));
                    EXPECT_EQ(storedText(entryPath(u"Downs"), u"distance"), c.text);
                    for (int i = 0; i < 2; ++i) EXPECT_EQ(pageText(i, kLapLengthControl), c.text) << i;
                    EXPECT_EQ(windowText(shell.sheetWindow), u"Downs");
                  },
              });
}

// The zero, the letters and the blanks all parse to 0 and share one question. 1e-320 is tiny but
// not 0, so dividing by it overflows; 1e400 is beyond the range of a double and parses to
// infinity.
INSTANTIATE_TEST_SUITE_P(Texts, TrackInfoOddLapLength,
                         ::testing::Values(OddLapLength{"Negative", u"-400", u"the speeds would be negative"},
                                           OddLapLength{"Zero", u"0", u"every speed would be 0"},
                                           OddLapLength{"LettersOnly", u"long", u"every speed would be 0"},
                                           OddLapLength{"Blanks", u"   ", u"every speed would be 0"},
                                           OddLapLength{"PacesOverflow", u"1e-320", u"it gives no speeds"},
                                           OddLapLength{"Infinite", u"1e400", u"it gives no speeds"},
                                           OddLapLength{"MinusInfinite", u"-1e400", u"it gives no speeds"}),
                         [](const ::testing::TestParamInfo<OddLapLength>& p) {
                           // The name becomes part of the test's name, so it must be unique within
                           // the suite and consist of letters, digits or underscores.
                           return std::string(p.param.what);
                         });

// No speeds wanted (an empty box), and lap lengths far off a real track's that still give a finite
// speed and pace for every lap: OK takes them without a question.
class TrackInfoPlainLapLength : public TrackInfoTest, public ::testing::WithParamInterface<std::u16string> {};

TEST_P(TrackInfoPlainLapLength, IsTakenWithoutAQuestion) {
  runSteps(1, {
                  [] { openDialog(); },
                  [] {
                    setField(kTrackNameCombo, u"Park");
                    setField(kTrackLapLengthEdit, GetParam());
                    press(IDOK);
                  },
                  [] {
                    // No step answers a box here: one step after OK the dialog must be gone and
                    // the text must be the current one.
                    EXPECT_EQ(dialog(), nullptr) << "taken at once";
                    EXPECT_EQ(textOf(appSettings.track.lapLengthText), GetParam());
                  },
              });
}

INSTANTIATE_TEST_SUITE_P(Texts, TrackInfoPlainLapLength, ::testing::Values(u"", u"0.0001", u"1e300"),
                         [](const ::testing::TestParamInfo<std::u16string>& p) {
                           // Named by position, since one of the texts is empty and another has a
                           // dot, which a test name cannot hold.
                           return std::string(p.index == 0 ? "Empty" : p.index == 1 ? "Tiny" : "Huge");
                         });

TEST_F(TrackInfoTest, PickingANameShowsItsEntryWithMissingValuesBlank) {
  saveTrack(u"Oval", trackOf(kOval));
  saveTrack(u"Ring", trackOf(kRing));
  HKEY sparse = nullptr;
  // Built by hand because saveTrack is given a whole record; this entry is to have one value and
  // lack the others.
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, entryPath(u"Sparse").c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                  KEY_ALL_ACCESS, nullptr, &sparse, nullptr);
  writeRegistryText(sparse, u"numTurns", u"7", kTrackTextUnits);
  RegCloseKey(sparse);
  storeCurrentTrackName(u"Ring");
  runSteps(1, {
                  [] { openDialog(); },
                  [] { pickName(2); },  // Oval, Ring, Sparse
                  [] {
                    EXPECT_EQ(shownText(kTrackNameCombo), u"Sparse");
                    // The texts of Ring, shown before, must give way to blanks, and a missing unit
                    // counts as 0, which is meters.
                    expectFieldsShown(Fields{u"", u"", u"7", u"", u"", u"", 0});
                    EXPECT_EQ(shownUnit(), u"meters");
                    EXPECT_EQ(unitCount(), 4);
                    pickName(1);
                  },
                  [] {
                    EXPECT_EQ(shownText(kTrackNameCombo), u"Ring");
                    expectFieldsShown(kRing);
                    // Still four units after another entry was shown: the rows were not added
                    // again.
                    EXPECT_EQ(unitCount(), 4);
                    pickName(0);
                  },
                  [] {
                    expectFieldsShown(kOval);
                    EXPECT_EQ(unitCount(), 4);
                    EXPECT_EQ(shownUnit(), u"meters");
                    // Browsing changes neither the current track nor the pages.
                    EXPECT_EQ(textOf(appSettings.track.name), u"Ring");
                    EXPECT_EQ(textOf(appSettings.track.lapLengthText), u"1.5");
                  },
              });
}

struct DeleteCase {
  const char* what;
  std::vector<std::u16string> listed;
  int deleted;  // index into listed
  std::vector<std::u16string> left;
  // Empty when no name is left.
  std::u16string shown;  // the name shown afterwards
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
  *os << c.what;
}

// The three cases cover a row with a successor, the last row and the sole row, which differ in
// what can be shown next.
class TrackInfoDelete : public TrackInfoTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(TrackInfoDelete, DeletingShowsTheNameThatTakesItsPlace) {
  const DeleteCase& c = GetParam();
  for (const std::u16string& name : c.listed) {
    Fields f = kOval;
    // Each entry gets conditions that carry its name, such as "Ring conditions", so the fields on
    // show tell which entry they were loaded from.
    f.conditions = name + u" conditions";
    saveTrack(name.c_str(), trackOf(f));
  }
  runSteps(1, {
                  [] { openDialog(); },
                  [&] { pickName(c.deleted); },
                  [] { press(kTrackDeleteButton); },
                  [&] {
                    // The list in the dialog and the keys in the registry are checked apart, since
                    // either could change without the other.
                    EXPECT_EQ(listedNames(), c.left);
                    EXPECT_EQ(libraryEntries(), c.left);
                    // Deleting row 1 of Bay, Oval, Ring moves Ring up to row 1, and Ring is shown.
                    // Deleting row 2 leaves nothing at that row, so the first name, Bay, is shown.
                    EXPECT_EQ(shownText(kTrackNameCombo), c.shown);
                    EXPECT_EQ(shownText(kTrackConditionsEdit),
                              c.shown.empty() ? u"" : c.shown + u" conditions");
                    EXPECT_EQ(GetParent(GetFocus()), item(kTrackNameCombo));
                  },
              });
}

INSTANTIATE_TEST_SUITE_P(
    Positions, TrackInfoDelete,
    ::testing::Values(DeleteCase{"middle", {u"Bay", u"Oval", u"Ring"}, 1, {u"Bay", u"Ring"}, u"Ring"},
                      DeleteCase{"last", {u"Bay", u"Oval", u"Ring"}, 2, {u"Bay", u"Oval"}, u"Bay"},
                      DeleteCase{"only", {u"Oval"}, 0, {}, u""}),
    [](const ::testing::TestParamInfo<DeleteCase>& p) { return std::string(p.param.what); });

TEST_F(TrackInfoTest, DeleteWithAnEmptyNameDeletesNothingAndShowsABlankTrack) {
  saveTrack(u"Oval", trackOf(kOval));
  storeCurrentTrackName(u"Oval");
  runSteps(1, {
                  [] { openDialog(); },
                  [] {
                    // The name box is emptied while the fields still show Oval, the current track.
                    // Delete goes by the box, so Oval must survive.
                    setField(kTrackNameCombo, u"");
                    press(kTrackDeleteButton);
                  },
                  [] {
                    EXPECT_EQ(libraryEntries(), std::vector<std::u16string>{u"Oval"});
                    EXPECT_EQ(listedNames(), std::vector<std::u16string>{u"Oval"});
                    EXPECT_EQ(shownText(kTrackNameCombo), u"");
                    // A default Fields asks for six empty texts and row 0 in the unit combo.
                    expectFieldsShown(Fields{});
                  },
              });
}

TEST_F(TrackInfoTest, CancelAfterBrowsingLeavesTheTrackAsOpenedAndThePagesAlone) {
  TrackInfo stored = trackOf(kOval);
  saveTrack(u"Oval", stored);
  saveTrack(u"Ring", trackOf(kRing));
  storeCurrentTrackName(u"Oval");
  TrackInfo atOpening{};
  runSteps(2, {
                  [] {
                    // Changed after start-up, so that the refresh at opening leaves a trace, the 5
                    // C, which Cancel must not take back.
                    TrackInfo changed = trackOf(kOval);
                    lstrcpyW(changed.airTemp, u"5 C");
                    saveTrack(u"Oval", changed);
                    openDialog();
                  },
                  [&] {
                    // Taken once the dialog is open and has read the entry again; a copy from
                    // before would still have 21 C and the comparison after Cancel would fail.
                    atOpening = appSettings.track;
                    pickName(1);
                  },
                  [] {
                    // Typed over the fields of Ring, which is on show but not current. Neither
                    // Ring's entry nor Oval may get the 9999.
                    setField(kTrackLapLengthEdit, u"9999");
                    pressKey(VK_ESCAPE);
                  },
                  [&] {
                    EXPECT_EQ(dialog(), nullptr);
                    EXPECT_EQ(std::memcmp(&appSettings.track, &atOpening, sizeof atOpening), 0);
                    EXPECT_EQ(textOf(appSettings.track.airTemp), u"5 C");  // the refresh at opening
                    EXPECT_EQ(storedText(entryPath(u"Ring"), u"distance"), u"1.5");
                    EXPECT_EQ(libraryEntries(), (std::vector<std::u16string>{u"Oval", u"Ring"}));
                    for (int i = 0; i < 2; ++i) {
                      EXPECT_EQ(pageText(i, kLapLengthControl), u"400") << i;
                      EXPECT_EQ(pageText(i, kDistanceUnitControl), u"meters") << i;
                    }
                  },
              });
}

// The four units are 0 to 3, so 7 selects no row. OK stores the row as the combo reports it, and
// with no selection that is -1: the 7 is lost even though the user changed nothing.
TEST_F(TrackInfoTest, AStoredUnitOfSevenShowsNoneAndOkStoresMinusOne) {
  Fields odd = kOval;
  odd.unit = 7;
  saveTrack(u"Odd", trackOf(odd));
  storeCurrentTrackName(u"Odd");
  runSteps(1, {
                  [] { openDialog(); },
                  [] {
                    EXPECT_EQ(selectedUnit(), -1);
                    EXPECT_EQ(shownUnit(), u"");
                    EXPECT_EQ(unitCount(), 4);
                    pressKey(VK_RETURN);
                  },
                  [] {
                    EXPECT_EQ(dialog(), nullptr);
                    EXPECT_EQ(appSettings.track.distanceUnit, -1);
                    TrackInfo loaded{};
                    ASSERT_TRUE(loadTrack(u"Odd", loaded));
                    EXPECT_EQ(loaded.distanceUnit, -1);
                    EXPECT_EQ(pageText(0, kDistanceUnitControl), u"Units");  // no word for it
                  },
              });
}

// Names that are no entry: OK, Save and Delete treat them as no name at all, and the registry gets
// no new key, no write, and loses nothing; OK and Save say what is wrong with the name.
struct RefusedName {
  const char* what;
  std::u16string name;
  // The exact sentence expected in the message box.
  std::u16string told;
};

void PrintTo(const RefusedName& r, std::ostream* os) {
  *os << r.what;
}

class TrackInfoRefusedName : public TrackInfoTest, public ::testing::WithParamInterface<RefusedName> {
 protected:
  // The box over the dialog that tells why, closed with its OK.
  void dismissRefusal(const std::u16string& told) {
    // Save and OK are each followed by a step that calls this. The box must be closed there, or
    // the next step would find it active in place of the dialog.
    HWND box = GetActiveWindow();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(windowText(box), u"Track Name");
    EXPECT_NE(screen().findText(told), nullptr) << "the box says why";
    click(GetDlgItem(box, IDOK));
  }
};

TEST_P(TrackInfoRefusedName, OkSaveAndDeleteDoNothingWithIt) {
  saveTrack(u"Oval", trackOf(kOval));
  // The handle is closed at once, since just the key's existence matters. If "Oval\North" were
  // accepted as a name, this key would be written to or deleted.
  HKEY nested = nullptr;  // a key inside an entry, which a name with a backslash could reach
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, (entryPath(u"Oval") + u"\\North").c_str(), 0, nullptr,
                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &nested, nullptr);
  RegCloseKey(nested);
  storeCurrentTrackName(u"Oval");
  std::vector<std::u16string> keysBefore;
  TrackInfo before{};
  runSteps(1, {
                  [&] {
                    // Started inside the first step, so what the setup and the program's start
                    // wrote is not counted.
                    startCountingWrites();
                    keysBefore = registryKeys();
                    openDialog();
                  },
                  [&] {
                    before = appSettings.track;
                    setField(kTrackNameCombo, GetParam().name);
                    setField(kTrackLapLengthEdit, u"123");
                    press(kTrackSaveButton);
                  },
                  [this] { dismissRefusal(GetParam().told); },
                  [] { press(IDOK); },
                  [this] { dismissRefusal(GetParam().told); },
                  [] {
                    ASSERT_NE(dialog(), nullptr);  // OK did nothing
                    EXPECT_EQ(listedNames(), std::vector<std::u16string>{u"Oval"});
                    // Delete shows no box for such a name, so the next step goes straight to the
                    // checks.
                    press(kTrackDeleteButton);
                  },
                  [&] {
                    EXPECT_EQ(registryWrites(), 0);
                    // Would also show the nested key being lost, which the list of names in the
                    // dialog cannot.
                    EXPECT_EQ(registryKeys(), keysBefore);
                    EXPECT_EQ(std::memcmp(&appSettings.track, &before, sizeof before), 0);
                    EXPECT_EQ(listedNames(), std::vector<std::u16string>{u"Oval"});
                    EXPECT_EQ(windowText(shell.sheetWindow), u"Oval");
                  },
              });
}

constexpr char16_t kBackslash[] = u"A track name cannot contain a backslash (\\).";
// The first three would lead to a nested key, to Oval itself or to no entry at all. With 224 units
// the path comes to 32 + 224 = 256, one over the 255. The name of 400 must be reported with its
// full length, so it may not be cut before it is measured.
INSTANTIATE_TEST_SUITE_P(
    Names, TrackInfoRefusedName,
    ::testing::Values(RefusedName{"Nested", u"Oval\\North", kBackslash},
                      RefusedName{"TrailingBackslash", u"Oval\\", kBackslash},
                      RefusedName{"Separator", u"\\", kBackslash},
                      // The prefix takes 32 units: 223 more fill the 255 of the path.
                      RefusedName{"OneUnitTooLong", std::u16string(224, u'L'),
                                  u"A track name holds at most 223 characters; this one has 224."},
                      RefusedName{"LongerThanTheBox", std::u16string(400, u'L'),
                                  u"A track name holds at most 223 characters; this one has 400."}),
    [](const ::testing::TestParamInfo<RefusedName>& p) { return std::string(p.param.what); });

TEST_F(TrackInfoTest, TheLongestNameThatFitsIsStored) {
  // The path's room less one unit for the terminator and less the prefix: 255 - 32 = 223. The
  // round brackets are needed: braces would make a string of two characters, the number and the L.
  const std::u16string longest(kTrackPathUnits - 1 - lstrlenW(kTrackKeyPrefix), u'L');
  runSteps(1, {
                  [] { openDialog(); },
                  [&] {
                    setField(kTrackNameCombo, longest);
                    press(kTrackSaveButton);
                  },
                  [&] {
                    // Both the list and the registry must give the name back in full length, one
                    // unit below the shortest name that is refused as too long.
                    EXPECT_EQ(listedNames(), std::vector<std::u16string>{longest});
                    EXPECT_EQ(libraryEntries(), std::vector<std::u16string>{longest});
                  },
              });
}

}  // namespace
}  // namespace shell_testing
