// Menu 101 of the command bar, accelerator table 100 (the hot keys) and the string table.
#include <iterator>

#include "res/resource.h"

namespace {

using device::MenuEntry;

// Holds the menu, hot-key and string data as constant tables. The arrays in the unnamed namespace
// hold the entries, and the tables after it pair each array with its resource number and a count
// from std::size, so a new entry is counted by itself. The outer tables point at the arrays
// instead of copying them, so the arrays need static storage.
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
// A top-level entry has command 0 and carries its items and their count; the items leave those two
// fields at their defaults.
constexpr MenuEntry kMainMenuBar[] = {
    {u"&File", 0, kFileItems, static_cast<int>(std::size(kFileItems))},
    {u"&Edit", 0, kEditItems, static_cast<int>(std::size(kEditItems))},
    {u"&Help", 0, kHelpItems, static_cast<int>(std::size(kHelpItems))},
};

// The race's hot keys are plain keys: no Shift, Ctrl or Alt.
constexpr BYTE kPlainKey = FVIRTKEY | FNOINVERT;
constexpr BYTE kShiftKey = FVIRTKEY | FSHIFT | FNOINVERT;
// With FVIRTKEY the letters are virtual-key codes, which equal the capitals: a lowercase 'q' would
// mean F2. The numbers follow the key order: E is third, so it sends 8003, and with Shift 8103.
constexpr ACCEL kHotKeys[] = {
    {kPlainKey, '1', 7001},
    {kPlainKey, '2', 7002},
    {kPlainKey, '3', 7003},
    {kPlainKey, '4', 7004},
    {kPlainKey, '5', 7005},
    {kPlainKey, '6', 7006},
    {kPlainKey, '7', 7007},
    {kPlainKey, '8', 7008},
    {kPlainKey, 'Q', 8001},
    {kPlainKey, 'W', 8002},
    {kPlainKey, 'E', 8003},
    {kPlainKey, 'R', 8004},
    {kPlainKey, 'T', 8005},
    {kPlainKey, 'Y', 8006},
    {kPlainKey, 'U', 8007},
    {kPlainKey, 'I', 8008},
    {kPlainKey, 'Z', 9001},
    {kPlainKey, 'X', 9002},
    {kPlainKey, 'C', 9003},
    // Shift with a lap key takes that racer's last lap press back.
    {kShiftKey, 'Q', 8101},
    {kShiftKey, 'W', 8102},
    {kShiftKey, 'E', 8103},
    {kShiftKey, 'R', 8104},
    {kShiftKey, 'T', 8105},
    {kShiftKey, 'Y', 8106},
    {kShiftKey, 'U', 8107},
    {kShiftKey, 'I', 8108},
};
// Ctrl+Z sits in its own table, and FCONTROL keeps it apart from the plain Z that sends 9001.
constexpr ACCEL kEditKeys[] = {
    {FVIRTKEY | FCONTROL | FNOINVERT, 'Z', kCmdUndo},
};

}  // namespace

extern const device::MenuResource kMenuResources[] = {
    {kMainMenu, kMainMenuBar, static_cast<int>(std::size(kMainMenuBar))},
};
extern const int kMenuResourceCount = static_cast<int>(std::size(kMenuResources));

extern const device::AcceleratorResource kAcceleratorResources[] = {
    {kHotKeyTable, kHotKeys, static_cast<int>(std::size(kHotKeys))},
    {kEditKeyTable, kEditKeys, static_cast<int>(std::size(kEditKeys))},
};
extern const int kAcceleratorResourceCount = static_cast<int>(std::size(kAcceleratorResources));

// Strings 101 to 106 stand in the order of SpeedUnit and 111 to 114 in that of DistanceUnit:
// Kilometers is 2, and 111 + 2 gives "kilometers".
extern const device::StringResource kStringResources[] = {
    {101, u"min/100 yrd"}, {102, u"min/100 m"}, {103, u"mile/hour"}, {104, u"kil/hour"},   {105, u"min/mile"},
    {106, u"min/kil"},     {111, u"meters"},    {112, u"yards"},     {113, u"kilometers"}, {114, u"miles"},
};
extern const int kStringResourceCount = static_cast<int>(std::size(kStringResources));
