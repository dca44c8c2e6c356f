#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "alarm/alarm_priority.h"
#include "device/device_monitor.h"
#include "frame/bar_state.h"

class wxBitmap;
class wxBitmapButton;
class wxCommandEvent;
class wxPanel;
class wxStaticText;
class wxWindow;

// Window ids of the command bar along the bottom of the main frame, and of
// the options menu's entries.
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
    ID_FLASH_TIMER = 1035,
    ID_LARGE_NUMBERS_BUTTON = 1036,
    ID_MENU_BUTTON = 5001,
    ID_MENU_CHOOSE_LANGUAGE = 1,
    ID_MENU_OPEN_RECORDING = 3,
    ID_MENU_END_SESSION = 2,
    ID_MENU_PRINT_WHOLE_SESSION = 4,
    ID_MENU_ALARM_SETTINGS = 5,
};

// Ends the selected device's session ("End session" in the options menu).
constexpr const char* END_SESSION_SHORTCUT = "Ctrl+E";
// Switches between the usual and the large-numbers layout of the views.
constexpr const char* LARGE_NUMBERS_SHORTCUT = "Ctrl+L";

// The audio pause button's face while a pause runs: the paused image with
// the whole seconds left written across its foot.
wxBitmap AudioPauseFace(int secondsLeft);

// A device button's face in alarm: its image inside a frame of the alarm
// priority's colour (high red, medium yellow, technical cyan),
// ALARM_FACE_FRAME pixels wide.
constexpr int ALARM_FACE_FRAME = 4;
wxBitmap DeviceAlarmFace(const wxBitmap& image, AlarmPriority priority);

// What the bar's buttons and its options menu ask for.
class CommandBarActions
{
public:
    virtual ~CommandBarActions() = default;
    virtual void ShowSingleView(int slot) = 0;
    virtual void ShowAllViews() = 0;
    virtual void SetTrendLength(int seconds) = 0;
    virtual void PrintCurrentView() = 0;
    // The one-page printout over the whole session instead of the chart's
    // span ("Print whole session" in the options menu).
    virtual void PrintWholeSession() = 0;
    virtual void ShowSessionInfo() = 0;
    virtual void ChooseLanguage() = 0;
    virtual void OpenRecording() = 0;
    // The alarm settings dialog, the selected slot's row first.
    virtual void ShowAlarmSettings() = 0;
    // End session of the selected slot (menu entry and Ctrl+E).
    virtual void EndSelectedSession() = 0;
    // Audio pause of all alarms (the button and Ctrl+M).
    virtual void ToggleAudioPause() = 0;
    // The large-numbers layout on or off (the button and Ctrl+L).
    virtual void ToggleLargeNumbers() = 0;
    // Whether the selected slot has a session that End session can end.
    virtual bool CanEndSelectedSession() const = 0;
};

// The command bar: the device panel (options menu, a button per slot, all
// devices) and the command panel (label of the selected slot, session
// information, the four trend lengths, audio pause, the notice area, large
// numbers, print), both children of the main frame, with their images,
// tooltips and handlers, and the window's keys (Ctrl+M, Ctrl+E, Ctrl+L). It shows what it is told and
// passes the user's commands to actions.
//
// Thread rules: GUI thread only.
class CommandBar
{
public:
    // trendSeconds: the trend length whose button shows as active at first.
    CommandBar(wxWindow* frame, CommandBarActions& actions, int trendSeconds);
    ~CommandBar();
    CommandBar(const CommandBar&) = delete;
    CommandBar& operator=(const CommandBar&) = delete;

    // The places of the two panels (frame client coordinates).
    void Place(const wxRect& devicePanel, const wxRect& commandPanel);
    // The images of slot's button: no session, a session, or one in alarm;
    // selected or not; in alarm framed in the colour of its priority.
    void ShowDevice(int slot, DeviceButtonLook look, bool selected,
                    AlarmPriority priority = AlarmPriority::None);
    // The selected slot: its label, the enabling of its commands and the
    // active trend length (an index into TREND_LENGTHS, -1 for none).
    void ShowSelection(const wxString& label, bool live, int activeTrend);
    // The notice area: line shown as it stands, every notice in the tooltip.
    void ShowNotice(const wxString& line, const wxString& allLines);
    // The audio pause button's image and tooltip: paused, with the seconds
    // left on its face, or not.
    void ShowAudioPaused(bool paused, int secondsLeft);
    // The large-numbers button shows the layout in use.
    void ShowLargeNumbers(bool on);
    // Tooltips in the current language.
    void RefreshTexts();
    // Opens the options menu below its button.
    void ShowOptionsMenu();

private:
    void OnDeviceButton(wxCommandEvent& event);
    void OnTrendButton(wxCommandEvent& event);
    void OnMenuCommand(wxCommandEvent& event);

    wxWindow* m_frame;
    CommandBarActions& m_actions;
    wxPanel* m_devicePanel = nullptr;
    wxPanel* m_commandPanel = nullptr;
    wxBitmapButton* m_menuButton = nullptr;
    wxBitmapButton* m_deviceButtons[SLOT_COUNT] = {};
    wxBitmapButton* m_allDevicesButton = nullptr;
    wxStaticText* m_infoText = nullptr;
    wxStaticText* m_noticeText = nullptr;
    wxBitmapButton* m_infoButton = nullptr;
    wxBitmapButton* m_trendButtons[TREND_LENGTH_COUNT] = {};
    wxBitmapButton* m_printButton = nullptr;
    wxBitmapButton* m_audioButton = nullptr;
    wxBitmapButton* m_largeButton = nullptr;
    bool m_audioPaused = false;
    int m_audioSecondsShown = -1;
    // What the buttons and the label show now: setting the same image or
    // text again would lay the bar out and paint it anew for nothing.
    struct ShownDevice
    {
        bool shown = false;
        DeviceButtonLook look = DeviceButtonLook::Idle;
        bool selected = false;
        AlarmPriority priority = AlarmPriority::None;
    };
    ShownDevice m_shownDevices[SLOT_COUNT];
    wxString m_shownLabel;
    int m_shownLabelWidth = -1;
    int m_shownTrend = -2;
};
