#pragma once

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include <wx/frame.h>
#include <wx/timer.h>

#include "alarm/alarm_center.h"
#include "device/device_monitor.h"
#include "frame/command_bar.h"
#include "frame/device_slot.h"
#include "frame/ended_sessions_controller.h"
#include "frame/slot_presenter.h"
#include "frame/view_grid.h"
#include "session/device_session.h"
#include "session/session_recovery.h"

class CIniFile;
class AudioPauseKeys;
class MonitorNetwork;
class NetworkLink;
class NewPersonDlg;
class PrintDefaults;
class wxDC;

// What the application hands the main frame.
struct FrameSetup
{
    // Where session files are saved; empty: SessionDataDirectory().
    wxString dataDir;
    // Print settings of the run; null: printing reports that it cannot.
    PrintDefaults* print = nullptr;
    // Point size of the texts of the frame's dialogs; 0: the toolkit's normal size.
    int dialogFontSize = 0;
};

// The one main window: lays out the command bar and the views of the four
// device slots, routes what the device monitor reports to them, and paints.
// The sessions' threads belong to the monitor, the buttons to the command
// bar, placing and rearranging the views to the view grid, what the bar and
// the buttons show of the slots to the slot presenter, and the ended
// sessions' questions to their controller.
//
// Thread rules: GUI thread only; the monitor calls the frame on the GUI thread.
class SPO2Frm : public wxFrame,
                public DeviceMonitorObserver,
                private CommandBarActions,
                private ViewGridHost
{
public:
    SPO2Frm(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
            const wxSize& size, long style, const FrameSetup& setup = FrameSetup());
    ~SPO2Frm() override;

    // The device slots, their detection and sessions' data path. Ending a
    // session there (CloseSlot, EndSession, an unplug) makes the slot free
    // at once; the save question follows from a posted call. EndSession
    // keeps the device connected: the slot's next frames are a new
    // session's, with its alarms, while the old session's question is open.
    DeviceMonitor& Monitor() { return *monitor; }
    const DeviceMonitor& Monitor() const { return *monitor; }
    // Sessions an earlier run left unsaved: asked about in turn with the
    // ended sessions, while monitoring goes on.
    // Files that hold no session are named in a message after them.
    void OfferLeftSessions(LeftSessions left) { endedSessions->OfferLeftSessions(std::move(left)); }
    // The save questions of ended sessions, open or waiting, and the alarm
    // repeat beside the dialogs over the views.
    EndedSessionsController& EndedSessions() { return *endedSessions; }
    const EndedSessionsController& EndedSessions() const { return *endedSessions; }
    // The selection, the slots' labels and trend lengths, the notices.
    const SlotPresenter& Presenter() const { return *presenter; }
    // The views' places: one alone or the grid, and the grid's order.
    ViewGrid& Grid() { return *grid; }
    const ViewGrid& Grid() const { return *grid; }
    // The process is asked to end (SIGTERM, SIGHUP): no question; every
    // journal is synced and kept, so the next start offers the sessions.
    void ShutDownKeepingJournals();

    // Selection and the commands of the bar (frame/frame_commands.cpp).
    void SelectDevice(int n) override;
    // A level picked on an axis of a view's chart becomes that slot's limit.
    void OnChartHit(int n, const ChartHit& hit) override;
    void ShowSingleView(int n) override;
    void ShowAllViews() override;
    void SetTrendLength(int seconds) override;
    void PrintCurrentView() override;
    void PrintWholeSession() override;
    void ShowSessionInfo() override;
    void UpdateDeviceButton(int n);
    // The label of the selected slot and the enabling and images that follow it.
    void UpdateCommandBar();
    // After a language change: tooltips and label in the new language.
    void RefreshTexts();
    // Notice area of the command bar: a note from start-up (keys in
    // frame/port_notices.h); an empty text clears it.
    void SetNotice(int key, const wxString& text);

    // Layout (frame/spo2_frm.cpp): the bar and the views in r.
    void LayoutViews(const wxRect& r);

    // For the printout: (0, 0) while four views are shown.
    wxSize GetPrintChartSize() const;
    void DrawPrintChart(wxDC& dc, bool colour);
    // Three lines about the selected slot's session and its figures, within
    // width (see DrawSessionLines).
    void DrawSessionInfo(wxDC& dc, int width);

    // What the device monitor reports (frame/monitor_events.cpp).
    void OnSessionStarted(int slot, int port) override;
    void OnSlotChanged(int slot) override;
    void OnFrame(int slot, const uint8_t* frame5, int64_t arrivalSecond) override;
    void OnSessionEnded(int slot, int port) override;
    void OnConnectFailed(int port) override;
    void OnPortNotice(const PortNotice& notice) override;

    // The slot's session: the live one, or the next one while the slot is
    // Idle (it holds the limits the next session starts with).
    DeviceSession& Session(int n) { return *sessions[n]; }
    const DeviceSession& Session(int n) const { return *sessions[n]; }

    // The view's caption names the slot and its session's patient.
    void ShowCaption(int n);

    DeviceSlot& Slot(int n) { return *slots[n]; }
    const DeviceSlot& Slot(int n) const { return *slots[n]; }

    // The sound and the audio pause of the sessions' alarms
    // (frame/alarm_events.cpp). Until UseAlarms, alarms are shown only (no
    // sound), on the machine's clocks.
    AlarmCenter& Alarms() { return *alarms; }
    // Replaces the alarm center: the program's has its settings and sound,
    // a test's a test clock. Sessions already running are watched anew.
    void UseAlarms(std::unique_ptr<AlarmCenter> center);
    // The alarm settings (frame/alarm_settings_commands.cpp): the alarms as
    // the settings file keeps them (a center with its settings, and a sound
    // output from makeSound when they want sound; each slot's limits); the
    // dialog for slot n's row (the options menu, a click on a view's
    // limits), which keeps its choices in the settings file; limits for a
    // slot's session and the sessions after it, shown at once.
    void UseStoredAlarms(const CIniFile& ini, const std::function<std::unique_ptr<AlarmSoundOutput>()>& makeSound);
    void OpenAlarmSettings(int n) override;
    void ShowAlarmSettings() override { OpenAlarmSettings(presenter->Selected()); }
    void UseAlarmLimits(int n, const AlarmLimits& limits);
    // Audio pause of all alarms (the bar's button and Ctrl+M), and the bar's
    // signs of the pause and of a missing sound server.
    void ToggleAudioPause() override;

    // Publishes the sessions to the site through link (frame/monitor_network.h).
    void UseNetwork(std::unique_ptr<NetworkLink> link);

    // The views' frames and numbers and the device buttons show the
    // priority of each slot's alarm, flashing by the alarm center's clock;
    // a timer calls this often enough for the fastest flashing.
    void ShowAlarmSignals();

    // The layout of every view (frame/view_options.cpp): the usual one or
    // large numbers. Toggling (the bar's button, Ctrl+L) keeps the choice
    // in the settings file.
    void SetLargeNumbers(bool on);
    bool IsLargeNumbers() const { return largeNumbers; }
    void ToggleLargeNumbers() override;

private:
    void ChooseLanguage() override;
    void OpenRecording() override;
    void EndSelectedSession() override { monitor->EndSession(presenter->Selected()); }
    bool CanEndSelectedSession() const override { return presenter->CanEndSelectedSession(); }
    // Where session files and journals go.
    wxString DataDir() const;
    void ResetViewPositions();
    // The notice area as the presenter's notices stand.
    void ShowNotices();
    // Patient details of a slot from the dialog.
    void TakePersonInfo(int n, const NewPersonDlg& dlg);
    // The slot's session header as the ring stands now.
    void RefreshSessionHeader(int n);
    // Ends the open information dialog of slot n's session, its typed
    // details kept in the slot's record for the save dialog.
    void EndSessionInfoOf(int n);
    wxRect ClientArea() const;
    void OnClose(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

    FrameSetup setup;
    bool largeNumbers = false;
    std::array<std::unique_ptr<DeviceSlot>, SLOT_COUNT> slots;
    SlotSessions sessions;
    // The "More Info" dialog while it is open, and the slot whose session it
    // edits: -1 once that session ended, so its result is dropped.
    NewPersonDlg* infoDialog = nullptr;
    int infoDialogSlot = -1;
    std::unique_ptr<CommandBar> bar;
    std::unique_ptr<ViewGrid> grid;

    // Alarms (frame/alarm_events.cpp).
    std::unique_ptr<AlarmCenter> alarms;
    // Lets the alarms' time run (technical alarms, the pause) and keeps
    // what shows them current, and says when a journal stopped working.
    wxTimer alarmTimer;
    void OnAlarmTimer(wxTimerEvent& event);
    // The view and the device button show what the slot's alarms found.
    void ShowAlarms(int n);
    // Every slot's alarms, and the bar's signs of the pause and of a missing
    // sound server.
    void ShowAllAlarms();
    void UpdateAudioControls();
    wxTimer flashTimer;
    void ShowAlarmSignal(int n);

    std::unique_ptr<SlotPresenter> presenter;
    std::unique_ptr<EndedSessionsController> endedSessions;
    std::unique_ptr<AudioPauseKeys> audioPauseKeys;
    std::unique_ptr<MonitorNetwork> network;

    // Declared last: destroyed first, so its threads end while the views
    // and the bar it reports to are whole.
    std::unique_ptr<DeviceMonitor> monitor;
};
