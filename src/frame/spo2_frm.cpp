// The main frame: construction, closing, layout, painting and what the
// printout draws.
#include "frame/spo2_frm.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/icon.h>
#include <wx/msgdlg.h>

#include "frame/audio_pause_keys.h"
#include "frame/figures_summary.h"
#include "frame/gui_poster.h"
#include "frame/monitor_network.h"
#include "frame/session_summary.h"
#include "frame/view_geometry.h"
#include "print/session_lines.h"
#include "resources/images.h"
#include "session/session_files.h"
#include "session/recording_figures.h"
#include "settings/ui_texts.h"

namespace
{
// Technical alarms are timed in seconds; four looks a second keep the sound
// and the bar within a quarter second of them.
constexpr int ALARM_TIMER_MS = 250;
// A fifth of the quickest flashing's half period: the lit and dark halves
// show within 50 ms of the alarm clock.
constexpr int FLASH_TIMER_MS = 50;

LayoutBox ToBox(const wxRect& r)
{
    return LayoutBox{r.x, r.y, r.width, r.height};
}

wxRect ToRect(const LayoutBox& b)
{
    return wxRect(b.x, b.y, b.width, b.height);
}
} // namespace

SPO2Frm::SPO2Frm(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style, const FrameSetup& frameSetup)
    : wxFrame(parent, id, title, pos, size, style), setup(frameSetup)
{
    std::array<CDeviceDisplay*, SLOT_COUNT> views{};
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        slots[i] = std::make_unique<DeviceSlot>(i);
        sessions[i] = std::make_unique<DeviceSession>(i);
        views[i] = slots[i]->view.get();
    }
    monitor = std::make_unique<DeviceMonitor>(*this, MakeGuiPoster(this));
    presenter = std::make_unique<SlotPresenter>(*monitor, sessions);
    endedSessions = std::make_unique<EndedSessionsController>(this, views, *monitor, [this] { return DataDir(); },
                                                              setup.dialogFontSize);

    SetOwnBackgroundColour(wxColour(160, 160, 160));
    // Every live frame is painted through a wxPaintDC of this window; with
    // no colours and font of its own, each paint would ask the theme for its
    // defaults again, which costs more than copying the view areas.
    SetOwnForegroundColour(*wxBLACK);
    SetOwnFont(*wxNORMAL_FONT);

    alarms = std::make_unique<AlarmCenter>(SLOT_COUNT, MachineAlarmClock(), AlarmSettings{}, nullptr);
    for (int i = 0; i < SLOT_COUNT; ++i)
        alarms->Watch(i, &sessions[i]->Alarms());
    CommandBarActions& actions = *this;
    ViewGridHost& host = *this;
    bar = std::make_unique<CommandBar>(this, actions, presenter->TrendSeconds(presenter->Selected()));
    grid = std::make_unique<ViewGrid>(this, views, host);
    SetTitle("SPO2 v0.92");
    for (int i = 0; i < SLOT_COUNT; ++i)
        UpdateDeviceButton(i);
    UpdateCommandBar();
    // The panels get their places now, not only at the first size event.
    LayoutViews(ClientArea());

    Bind(wxEVT_CLOSE_WINDOW, &SPO2Frm::OnClose, this);
    Bind(wxEVT_SIZE, &SPO2Frm::OnSize, this);
    Bind(wxEVT_PAINT, &SPO2Frm::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &SPO2Frm::OnEraseBackground, this);
    SetIcon(ResourceIcon("I0"));
    alarmTimer.SetOwner(this, ID_ALARM_TIMER);
    Bind(wxEVT_TIMER, &SPO2Frm::OnAlarmTimer, this, ID_ALARM_TIMER);
    alarmTimer.Start(ALARM_TIMER_MS);
    flashTimer.SetOwner(this, ID_FLASH_TIMER);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowAlarmSignals(); }, ID_FLASH_TIMER);
    flashTimer.Start(FLASH_TIMER_MS);
    audioPauseKeys = std::make_unique<AudioPauseKeys>(this, [this] { ToggleAudioPause(); });
    monitor->SetDetection(true);
}

SPO2Frm::~SPO2Frm()
{
    alarmTimer.Stop();
    flashTimer.Stop();
    // The readers and detection end before anything they report to.
    monitor.reset();
}

void SPO2Frm::OnClose(wxCloseEvent&)
{
    SessionQuestions& questions = endedSessions->Questions();
    // A save question is open over the window: it is answered first.
    if (questions.IsAsking())
        return;
    monitor->SetDetection(false);
    if (!monitor->AnyLive() && !questions.IsBusy())
    {
        Destroy();
        return;
    }

    const int answer = wxMessageBox(LangText(10157), LangText(10039), wxYES_NO, nullptr);
    if (answer != wxYES)
    {
        monitor->SetDetection(true);
        return;
    }
    monitor->CloseAll();
    questions.AskAll();
    Destroy();
}

wxString SPO2Frm::DataDir() const
{
    return setup.dataDir.empty() ? SessionDataDirectory() : setup.dataDir;
}

wxRect SPO2Frm::ClientArea() const
{
    return wxRect(wxPoint(0, 0), GetClientSize());
}

void SPO2Frm::LayoutViews(const wxRect& r)
{
    const FrameLayout layout = ComputeFrameLayout(ToBox(r));
    bar->Place(ToRect(layout.devicePanel), ToRect(layout.commandPanel));
    grid->Layout(layout);
}

void SPO2Frm::ResetViewPositions()
{
    grid->ResetOrder(ComputeFrameLayout(ToBox(ClientArea())));
}

void SPO2Frm::OnSize(wxSizeEvent&)
{
    LayoutViews(ClientArea());
    Refresh(false);
}

void SPO2Frm::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    for (wxRegionIterator it(GetUpdateRegion()); it; ++it)
    {
        const wxRect area = it.GetRect();
        for (const auto& slot : slots)
            slot->view->PaintArea(dc, area);
    }
}

void SPO2Frm::OnEraseBackground(wxEraseEvent&)
{
    // Every pixel of the view area belongs to a view: erasing would flicker.
}

wxSize SPO2Frm::GetPrintChartSize() const
{
    if (grid->Mode() == FOUR_VIEWS)
        return wxSize(0, 0);
    return Slot(grid->Mode()).view->GetChartSize();
}

void SPO2Frm::DrawPrintChart(wxDC& dc, bool colour)
{
    // The print command refuses the grid; nothing to draw there.
    if (grid->Mode() == FOUR_VIEWS)
        return;
    Slot(grid->Mode()).view->PrintChart(dc, colour);
}

void SPO2Frm::DrawSessionInfo(wxDC& dc, int width)
{
    const int s = presenter->Selected();
    RefreshSessionHeader(s);
    DrawSessionLines(dc, SessionSummaryLines(Session(s).person, ComputeRecordingFigures(HeldRecords(Session(s).Ring()))),
                     width);
}
