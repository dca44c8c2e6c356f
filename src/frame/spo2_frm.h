#pragma once

#include <array>
#include <atomic>
#include <memory>

#include <wx/frame.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include "alarm/alarm_center.h"
#include "device/device_monitor.h"
#include "frame/device_slot.h"
#include "frame/port_notices.h"

constexpr int FOUR_VIEWS = 4;
// Ends the selected device's session ("End session" in the options menu).
constexpr const char* END_SESSION_SHORTCUT = "Ctrl+E";

class NewPersonDlg;
class wxBitmapButton;
class wxDC;
class wxFile;
class wxPanel;
class wxStaticText;

// The one main window: the views of the four device slots, the command bar,
// and what the device monitor reports, routed to them.
//
// Thread rules: GUI thread only. The device sessions and their threads
// belong to the monitor, which calls the frame on the GUI thread.
class SPO2Frm : public wxFrame, public DeviceMonitorObserver
{
public:
    SPO2Frm(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
            const wxSize& size, long style);
    ~SPO2Frm() override;

    // Starts (true) or stops (false) the detection thread and remembers the
    // choice; stopping returns only after the thread has ended.
    void SetDetection(bool on) { monitor->SetDetection(on); }
    bool IsDetectionEnabled() const { return monitor->IsDetectionEnabled(); }
    // Point size of the texts of the frame's dialogs; 0: the toolkit's normal size.
    void SetDialogFontSize(int points) { dialogFontSize = points; }
    DeviceMonitor& Monitor() { return *monitor; }
    const DeviceMonitor& Monitor() const { return *monitor; }

    // Command bar (frame/command_bar.cpp).
    void BuildControls();
    void UpdateDeviceButton(int n);
    // The label of the selected slot and the enabling and images that follow it.
    void UpdateCommandBar();
    void SetSlotState(int n, SlotState s);
    void SelectDevice(int n);
    void ShowSingleView(int n);
    void ShowAllViews();
    void SetTrendLength(int seconds);
    void PrintCurrentView();
    void ShowSessionInfo();
    void ShowOptionsMenu();
    // After a language change: tooltips and label in the new language.
    void RefreshTexts();
    // Notice area of the command bar: a port that cannot be used, or a note
    // from start-up (key NOTICE_NO_INSTANCE_LOCK); an empty text clears it.
    void ShowPortNotice(const PortNotice& notice);
    void SetNotice(int key, const wxString& text);
    wxString NoticeLine() const { return notices.Line(); }
    int GetSelectedDevice() const { return selectedDevice; }
    // 0..3: that slot's view alone; FOUR_VIEWS: the grid.
    int GetViewMode() const { return viewMode; }
    // Grid cell of each slot's view.
    const std::array<int, SLOT_COUNT>& GetViewOrder() const { return viewOrder; }

    // View layout, mouse and painting (frame/view_layout.cpp).
    void LayoutViews(const wxRect& r);
    void ApplyViewOrder();
    bool SwapViews(int a, int b);
    void ResetViewPositions();
    // The slot whose shown view contains p (client coordinates), or -1.
    int ViewAt(const wxPoint& p) const;
    // For the printout: (0, 0) while four views are shown.
    wxSize GetPrintChartSize() const;
    void DrawPrintChart(wxDC& dc, bool colour);
    // Three lines about the selected slot's session.
    void DrawSessionInfo(wxDC& dc);

    // Ends the slot's session: the reader stops, the user may save, the
    // slot becomes Idle. Detection is stopped meanwhile.
    void CloseSlot(int n) { monitor->CloseSlot(n); }
    // Ends the slot's session as an unplug does (save question, files, slot
    // Idle) while the device stays connected: the same port is opened again
    // in the same slot, and its next frames start a new session.
    void EndSession(int n) { monitor->EndSession(n); }
    // The process is asked to end (SIGTERM, SIGHUP): no question; every
    // journal is synced and kept, so the next start offers the sessions.
    void ShutDownKeepingJournals();

    // What the device monitor reports (frame/monitor_events.cpp).
    void OnSessionStarted(int slot, const CPacketRing& ring, int port) override;
    void OnSlotChanged(int slot) override;
    void OnFrameDecoded(int slot, const CPacketRing& ring) override;
    void OnSessionEnded(int slot, const CPacketRing& ring, int port) override;
    void OnConnectFailed(int port) override;
    void OnPortNotice(const PortNotice& notice) override { ShowPortNotice(notice); }

    // Patient details of a slot from the dialog.
    void TakePersonInfo(int n, const NewPersonDlg& dlg);
    // The slot's session header as the ring stands now.
    void RefreshSessionHeader(int n);

    DeviceSlot& Slot(int n) { return *slots[n]; }
    const DeviceSlot& Slot(int n) const { return *slots[n]; }
    int SlotCount() const { return slotCount; }

    // The alarms of the slots (frame/alarm_events.cpp), fed by the data
    // path: each session's start and end, every frame, and every stored
    // record against the view's limits. Until UseAlarms, alarms are shown
    // only (no sound), on the machine's clocks.
    AlarmCenter& Alarms() { return *alarms; }
    // Replaces the alarm center: the program's has its settings and sound,
    // a test's a test clock. Sessions already running are watched anew.
    void UseAlarms(std::unique_ptr<AlarmCenter> center);
    // Audio pause of all alarms (the bar's button and Ctrl+M), and the bar's
    // signs of the pause and of a missing sound server.
    void ToggleAudioPause();
    void UpdateAudioControls();

    void OnClose(wxCloseEvent& event);

private:
    std::array<int, SLOT_COUNT> viewOrder{};
    int slotCount = SLOT_COUNT;
    std::array<std::unique_ptr<DeviceSlot>, SLOT_COUNT> slots;
    int viewMode = FOUR_VIEWS;
    int dialogFontSize = 0;
    // The "More Info" dialog while it is open, and the slot whose session it
    // edits: -1 once that session ended, so its result is dropped.
    NewPersonDlg* infoDialog = nullptr;
    int infoDialogSlot = -1;
    // Ends the open information dialog of slot n's session, its typed
    // details kept in the slot's record for the save dialog.
    void EndSessionInfoOf(int n);

    // Alarms (frame/alarm_events.cpp). The technical alarms each view shows,
    // to see what changed; the records held against the limits so far.
    std::unique_ptr<AlarmCenter> alarms;
    bool technicalShown[SLOT_COUNT][2] = {};
    unsigned alarmRecords[SLOT_COUNT] = {};
    // Lets the alarms' time run (technical alarms, the pause), keeps the
    // bar's audio signs current and says when a journal stopped working.
    wxTimer alarmTimer;
    bool audioPauseShown = false;
    void FeedAlarms(int n);
    void ShowTechnicalAlarms(int n);
    void ShowJournalFailures();
    void OnAlarmTimer(wxTimerEvent& event);
    void OnAudioButton(wxCommandEvent& event);

    int selectedDevice = 0;
    // Where a left drag in the grid began, and where the right button last
    // went down; (-1, -1) when unset.
    wxPoint dragStart{-1, -1};
    wxPoint rightDownPos{-1, -1};
    // Declared after the slots: destroyed first, so its threads end while
    // the views are whole.
    std::unique_ptr<DeviceMonitor> monitor;

    // Command bar controls, children of the two panels (frame/command_bar.cpp).
    wxPanel* devicePanel = nullptr;
    wxPanel* commandPanel = nullptr;
    wxBitmapButton* menuButton = nullptr;
    wxBitmapButton* deviceButtons[SLOT_COUNT] = {};
    wxBitmapButton* allDevicesButton = nullptr;
    wxStaticText* infoText = nullptr;
    wxStaticText* noticeText = nullptr;
    NoticeBoard notices;
    void UpdateNoticeArea();
    wxBitmapButton* infoButton = nullptr;
    wxBitmapButton* trendButtons[4] = {};
    wxBitmapButton* printButton = nullptr;
    wxBitmapButton* audioButton = nullptr;
    void OnDeviceButton(wxCommandEvent& event);
    void OnAllDevicesButton(wxCommandEvent& event);
    void OnTrendButton(wxCommandEvent& event);
    void OnPrintButton(wxCommandEvent& event);
    void OnInfoButton(wxCommandEvent& event);
    void OnMenuButton(wxCommandEvent& event);
    void OnMenuCommand(wxCommandEvent& event);

    // View layout and mouse (frame/view_layout.cpp).
    wxRect ClientArea() const;
    // Draws view n into its canvas and gets it to the screen now.
    void DrawViewAtOnce(int n, bool drawChart, bool rebuild);
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};

