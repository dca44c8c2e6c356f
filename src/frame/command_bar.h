#pragma once

// Window ids of the command bar along the bottom of the main frame, and of
// the options menu's one entry.
enum CommandBarId
{
    ID_COMMAND_PANEL = 1006,
    ID_DEVICE_PANEL = 1008,
    ID_DEVICE_BUTTON_1 = 1015, // .. 1018 for the devices 1 to 4
    ID_DEVICE_BUTTON_4 = 1018,
    ID_TREND_BUTTON_1 = 1020, // 1, 10, 30 and 60 minutes: 1020 .. 1023
    ID_TREND_BUTTON_60 = 1023,
    ID_PRINT_BUTTON = 1028,
    ID_INFO_LABEL = 1029,
    ID_INFO_BUTTON = 1030,
    ID_ALL_DEVICES_BUTTON = 1031,
    ID_AUDIO_BUTTON = 1032,
    ID_ALARM_TIMER = 1034,
    ID_MENU_BUTTON = 5001,
    ID_MENU_CHOOSE_LANGUAGE = 1,
    ID_MENU_OPEN_RECORDING = 3,
    ID_MENU_END_SESSION = 2,
};
