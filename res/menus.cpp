// Menu 101 of the command bar, accelerator table 100 (the hot keys) and the string table.
#include <iterator>

#include "res/resource.h"

namespace {

using device::MenuEntry;

// The ampersand marks each item's access letter. The letters differ within a menu, so Save Report
// takes P because S and R are already used here; a new item needs a free one. Entries with null
// text and command 0 divide the groups.
constexpr MenuEntry kFileItems[] = {
    {u"&Add Racer...", kCmdAddRacer},
    {nullptr, 0},
    {u"&Save Data...", kCmdSaveData},
    {u"&View Laps...", kCmdViewLaps},
    {nullptr, 0},
    {u"&Close", kCmdClose},
    {nullptr, 0},
    {u"&Results...", kCmdResults},
    {u"Save Re&port...", kCmdSaveReport},
};
constexpr MenuEntry kEditItems[] = {
    {u"&Track Info...", kCmdTrackInfo},
    {u"&Hot Keys", kCmdHotKeys},
    {u"&Sound", kCmdSound},
    {nullptr, 0},
    {u"Take &Back Last Lap", kCmdTakeBackLap},
    {u"&Undo", kCmdUndo},
};
constexpr MenuEntry kHelpItems[] = {
    {u"&About", kCmdAbout},
};
// The top entries carry command 0 and a submenu instead. Its length comes from std::size, so an
// added item needs no count changed.
constexpr MenuEntry kMainMenuBar[] = {
    {u"&File", 0, kFileItems, static_cast<int>(std::size(kFileItems))},
    {u"&Edit", 0, kEditItems, static_cast<int>(std::size(kEditItems))},
    {u"&Help", 0, kHelpItems, static_cast<int>(std::size(kHelpItems))},
};

// The race's hot keys are plain keys: no Shift, Ctrl or Alt.
constexpr BYTE kPlainKey = FVIRTKEY | FNOINVERT;
constexpr BYTE kShiftKey = FVIRTKEY | FSHIFT | FNOINVERT;
// With FVIRTKEY the letter is a virtual-key code, equal to the capital's character code; a small
// letter would name another key. Each numbered command is a base plus the racer's number, 1 to 8:
// E sends kHotKeyLapReset + 3 and Shift+E kHotKeyTakeBack + 3. The bases must lie far enough apart
// that these runs don't overlap.
constexpr ACCEL kHotKeys[] = {
    {kPlainKey, '1', kHotKeyStartStop + 1},
    {kPlainKey, '2', kHotKeyStartStop + 2},
    {kPlainKey, '3', kHotKeyStartStop + 3},
    {kPlainKey, '4', kHotKeyStartStop + 4},
    {kPlainKey, '5', kHotKeyStartStop + 5},
    {kPlainKey, '6', kHotKeyStartStop + 6},
    {kPlainKey, '7', kHotKeyStartStop + 7},
    {kPlainKey, '8', kHotKeyStartStop + 8},
    {kPlainKey, 'Q', kHotKeyLapReset + 1},
    {kPlainKey, 'W', kHotKeyLapReset + 2},
    {kPlainKey, 'E', kHotKeyLapReset + 3},
    {kPlainKey, 'R', kHotKeyLapReset + 4},
    {kPlainKey, 'T', kHotKeyLapReset + 5},
    {kPlainKey, 'Y', kHotKeyLapReset + 6},
    {kPlainKey, 'U', kHotKeyLapReset + 7},
    {kPlainKey, 'I', kHotKeyLapReset + 8},
    {kPlainKey, 'Z', kHotKeyStartAll},
    {kPlainKey, 'X', kHotKeyStopAll},
    {kPlainKey, 'C', kHotKeyResetAll},
    // Shift with a lap key takes that racer's last lap press back.
    {kShiftKey, 'Q', kHotKeyTakeBack + 1},
    {kShiftKey, 'W', kHotKeyTakeBack + 2},
    {kShiftKey, 'E', kHotKeyTakeBack + 3},
    {kShiftKey, 'R', kHotKeyTakeBack + 4},
    {kShiftKey, 'T', kHotKeyTakeBack + 5},
    {kShiftKey, 'Y', kHotKeyTakeBack + 6},
    {kShiftKey, 'U', kHotKeyTakeBack + 7},
    {kShiftKey, 'I', kHotKeyTakeBack + 8},
};
// Ctrl+Z sends the same command as the Undo menu item. Modifiers must match, so it doesn't clash
// with plain Z, which starts all.
constexpr ACCEL kEditKeys[] = {
    {FVIRTKEY | FCONTROL | FNOINVERT, 'Z', kCmdUndo},
};

}  // namespace

extern const device::MenuResource kMenuResources[] = {
    {kMainMenu, kMainMenuBar, static_cast<int>(std::size(kMainMenuBar))},
};
// A compile-time constant, so it is already set when kResourceTable in res/resources.cpp reads it
// at start-up.
extern const int kMenuResourceCount = static_cast<int>(std::size(kMenuResources));

extern const device::AcceleratorResource kAcceleratorResources[] = {
    {kHotKeyTable, kHotKeys, static_cast<int>(std::size(kHotKeys))},
    {kEditKeyTable, kEditKeys, static_cast<int>(std::size(kEditKeys))},
};
extern const int kAcceleratorResourceCount = static_cast<int>(std::size(kAcceleratorResources));

// The distance units must stay consecutive from kFirstDistanceUnitString, kDistanceUnitCount of
// them: 111 + 2 is "kilometers".
extern const device::StringResource kStringResources[] = {
    {101, u"min/100 yrd"}, {102, u"min/100 m"}, {103, u"mile/hour"}, {104, u"kil/hour"},   {105, u"min/mile"},
    {106, u"min/kil"},     {111, u"meters"},    {112, u"yards"},     {113, u"kilometers"}, {114, u"miles"},
};
extern const int kStringResourceCount = static_cast<int>(std::size(kStringResources));
