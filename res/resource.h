// The numbers of the resource script: templates, controls, menu commands, strings and images.
// The application addresses every window, command and text by these numbers.
#pragma once

#include "platform/api.h"
#include "platform/resource_script.h"
#include "stopwatch/race_ids.h"

// Dialog templates.
constexpr WORD kLandscapePageDialog = 120;
constexpr WORD kTimerCountDialog = 121;
constexpr WORD kTrackInfoDialog = 123;
constexpr WORD kLapDataDialog = 124;
constexpr WORD kSplitLapDialog = 125;
constexpr WORD kPortraitPageDialog = 220;

// Menu, accelerators, images.
constexpr WORD kMainMenu = 101;
constexpr WORD kHotKeyTable = 100;
constexpr WORD kEditKeyTable = 102;      // keys that act whether Hot Keys is on or not
constexpr WORD kCommandBarBitmap = 101;  // Start All, Stop All, Reset All: 16 pixels each
constexpr WORD kTitleBitmap = 102;       // the picture of the timer-count dialog
constexpr WORD kClassIcon = 1023;
constexpr WORD kSmallIcon = 1024;

// Controls of a racer page (templates 120 and 220).
constexpr int kRunningTimeControl = 3000;
constexpr int kLapCounterControl = 2500;
constexpr int kStartStopButton = 1004;
constexpr int kLapResetButton = 1002;
constexpr int kSpeedUnitCombo = 4001;
constexpr int kLastLapList = 5003;  // row 0 the last lap's time, row 1 its speed
constexpr int kPrevLapList = 5002;  // the same for the lap before
constexpr int kBestLapControl = 2000;
constexpr int kBestSpeedControl = 2001;
constexpr int kAvgLapControl = 2002;
constexpr int kAvgSpeedControl = 2003;
constexpr int kDriverEdit = 101;
constexpr int kVehicleEdit = 102;
constexpr int kCommentsEdit = 103;
constexpr int kLapLengthControl = 1033;
constexpr int kDistanceUnitControl = 1077;

// Controls of the timer-count dialog.
constexpr int kTimerCountEdit = 1211;
constexpr int kTimerCountSpin = 7000;

// Controls of the Track Info dialog, and its Delete and Save buttons beside OK.
constexpr int kTrackNameCombo = 1000;
constexpr int kTrackLapsEdit = 1001;
constexpr int kTrackTurnsEdit = 1002;
constexpr int kTrackLapLengthEdit = 1003;
constexpr int kTrackAirTempEdit = 1005;
constexpr int kTrackTempEdit = 1006;
constexpr int kTrackUnitCombo = 1007;
constexpr int kTrackConditionsEdit = 1008;
constexpr int kTrackDeleteButton = 3;
constexpr int kTrackSaveButton = 4;
// String-table texts of the distance units: 111 "meters" to 114 "miles".
constexpr WORD kFirstDistanceUnitString = 111;
constexpr int kDistanceUnitCount = 4;

// Menu and command-bar commands of the main window.
constexpr int kCmdAddRacer = 108;
constexpr int kCmdSaveData = 109;
constexpr int kCmdTrackInfo = 110;
constexpr int kCmdClose = 111;
constexpr int kCmdHotKeys = 112;
constexpr int kCmdSound = 113;
constexpr int kCmdViewLaps = 114;
constexpr int kCmdTakeBackLap = 115;
constexpr int kCmdUndo = 116;
constexpr int kCmdResults = 117;
constexpr int kCmdSaveReport = 118;
constexpr int kCmdAbout = 301;
constexpr int kCmdStartAll = 400;
constexpr int kCmdStopAll = 401;
constexpr int kCmdResetAll = 402;

// Controls of the Lap Data dialog.
constexpr int kLapList = 1000;  // the list view
constexpr int kLapSaveDataButton = 1001;

// Controls of the Split Lap dialog.
constexpr int kSplitLapText = 1000;
constexpr int kSplitTimeEdit = 1001;

// Registers the resource script's tables with the device (registerApplication does).
void registerResourceScript();

// The tables the resource script registers (res/*.cpp).
extern const device::DialogResource kDialogResources[];
extern const int kDialogResourceCount;
extern const device::MenuResource kMenuResources[];
extern const int kMenuResourceCount;
extern const device::AcceleratorResource kAcceleratorResources[];
extern const int kAcceleratorResourceCount;
extern const device::StringResource kStringResources[];
extern const int kStringResourceCount;
extern const device::ImageResource kImageResources[];
extern const int kImageResourceCount;
