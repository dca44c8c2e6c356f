#pragma once

#include <array>
#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/timer.h>

#include "alarm/alarm_center.h"
#include "device/device_monitor.h"
#include "frame/command_bar.h"
#include "frame/device_slot.h"
#include "frame/port_notices.h"
#include "frame/session_questions.h"
#include "frame/view_grid.h"
#include "session/device_session.h"
#include "session/session_recovery.h"

class AlarmRepeatWindow;
class AudioPauseKeys;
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
// The sessions and their threads belong to the monitor, the buttons to the
// command bar, placing and rearranging the views to the view grid.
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
    void OfferLeftSessions(LeftSessions left);
    // The save questions of ended sessions, open or waiting.
    const SessionQuestions& Questions() const { return *questions; }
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
    void ShowSessionInfo() override;
    void ShowOptionsMenu() { bar->ShowOptionsMenu(); }
    void UpdateDeviceButton(int n);
    // The label of the selected slot and the enabling and images that follow it.
    void UpdateCommandBar();
    // After a language change: tooltips and label in the new language.
    void RefreshTexts();
    // Notice area of the command bar: a port that cannot be used, or a note
    // from start-up (key NOTICE_NO_INSTANCE_LOCK); an empty text clears it.
    void ShowPortNotice(const PortNotice& notice);
    void SetNotice(int key, const wxString& text);
    wxString NoticeLine() const { return notices.Line(); }
    int GetSelectedDevice() const { return selectedDevice; }
    // 0..3: that slot's view alone; FOUR_VIEWS: the grid.
    int GetViewMode() const { return grid->Mode(); }
    // Grid cell of each slot's view.
    const std::array<int, SLOT_COUNT>& GetViewOrder() const { return grid->Order(); }

    // Layout (frame/spo2_frm.cpp): the bar and the views in r.
    void LayoutViews(const wxRect& r);
    bool SwapViews(int a, int b) { return grid->Swap(a, b); }
    void ResetViewPositions();
    int ViewAt(const wxPoint& p) const { return grid->ViewAt(p); }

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
    void OnPortNotice(const PortNotice& notice) override { ShowPortNotice(notice); }

    // The slot's session: the live one, or the next one while the slot is
    // Idle (it holds the limits the next session starts with).
    DeviceSession& Session(int n) { return *sessions[n]; }
    const DeviceSession& Session(int n) const { return *sessions[n]; }

    // Patient details of a slot from the dialog.
    void TakePersonInfo(int n, const NewPersonDlg& dlg);
    // The slot's session header as the ring stands now.
    void RefreshSessionHeader(int n);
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
    // Audio pause of all alarms (the bar's button and Ctrl+M), and the bar's
    // signs of the pause and of a missing sound server.
    void ToggleAudioPause() override;
    void UpdateAudioControls();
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
    void EndSelectedSession() override { monitor->EndSession(selectedDevice); }
    bool CanEndSelectedSession() const override { return monitor->HasReader(selectedDevice); }
    // Where session files and journals go.
    wxString DataDir() const;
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
    std::array<std::unique_ptr<DeviceSession>, SLOT_COUNT> sessions;
    int selectedDevice = 0;
    NoticeBoard notices;
    // The "More Info" dialog while it is open, and the slot whose session it
    // edits: -1 once that session ended, so its result is dropped.
    NewPersonDlg* infoDialog = nullptr;
    int infoDialogSlot = -1;
    std::unique_ptr<CommandBar> bar;
    std::unique_ptr<ViewGrid> grid;

    // Alarms (frame/alarm_events.cpp).
    std::unique_ptr<AlarmCenter> alarms;
    // Lets the alarms' time run (technical alarms, the pause), keeps the
    // bar's audio signs current and says when a journal stopped working.
    wxTimer alarmTimer;
    wxTimer flashTimer;
    // The view and the device button show what the slot's alarms found.
    void ShowAlarms(int n);
    void ShowAlarmSignal(int n);
    void ShowJournalFailures();
    void OnAlarmTimer(wxTimerEvent& event);
    // While a session dialog (a save question, "More Info") is on screen
    // over the views, the alarm boxes of the slots are repeated beside it in
    // a window of their own, kept current by the alarm timer: the dialog does
    // not hide them (an ended session's view has no alarm left to show).
    // Innermost dialog last.
    std::vector<NewPersonDlg*> coveringDialogs;
    AlarmRepeatWindow* alarmRepeat = nullptr;
    void WatchCoveringDialog(NewPersonDlg* dialog);
    void ForgetCoveringDialog(NewPersonDlg* dialog);
    void UpdateAlarmRepeat();

    // A view whose session ended shows it until its question is answered.
    void ShowSessionEnded(int slot);
    void OnSessionFinished(const EndedSession& session);
    std::unique_ptr<SessionQuestions> questions;
    std::unique_ptr<AudioPauseKeys> audioPauseKeys;

    // Declared last: destroyed first, so its threads end while the views
    // and the bar it reports to are whole.
    std::unique_ptr<DeviceMonitor> monitor;
};
