// The main frame's selection and the commands of its command bar.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <wx/msgdlg.h>

#include "alarm/alarm_settings.h"
#include "display/oximetry_chart.h"
#include "display/recording_trend.h"
#include "display/time_labels.h"
#include "frame/area_refresh.h"
#include "frame/figures_summary.h"
#include "frame/recording_frame.h"
#include "frame/spo2_frm.h"
#include "print/my_printout.h"
#include "print/print_trend.h"
#include "session/new_person_dlg.h"
#include "session/recording_figures.h"
#include "settings/ini_file.h"
#include "settings/language_choice.h"
#include "settings/ui_texts.h"

namespace
{
// The main frame draws the chart of its single view and the session lines
// of its selected slot.
class MainFramePrintSource : public PrintSource
{
public:
    // Holds a reference to the frame, so the source lives only as a local of the print commands.
    explicit MainFramePrintSource(SPO2Frm& frame) : m_frame(frame) {}

    wxSize GetPrintChartSize() override { return m_frame.GetPrintChartSize(); }
    void DrawPrintChart(wxDC& dc, bool colour) override
    {
        // Until ShowWholeSession is called, the frame draws its current view's span.
        if (!m_whole)
        {
            m_frame.DrawPrintChart(dc, colour);
            return;
        }
        // The chart's own size and look, over every record of the session.
        const int length = std::max<int>(60, static_cast<int>(std::min<std::size_t>(m_records.size(), 1u << 30)));
        OximetryChartOptions options;
        // The lower end of the SpO2 axis is chosen from the records being printed.
        options.spo2AxisMin = ReviewSpo2AxisMin(m_records);
        // length is at least 60, and the record count is capped at 2^30 before the int cast; 45
        // records still span 60. The grid step follows from length, and clock labels are used only
        // for a start second of zero or more.
        DrawOximetryChart(dc, wxRect(GetPrintChartSize()), m_records, 0, length, RecordingGridStep(length),
                          m_clockStart >= 0 ? FormatClockLabel : nullptr, options, colour, m_clockStart);
    }
    // Draws the whole session, records (oldest first) from the second of
    // the day clockStart (-1: elapsed time), instead of the view's span.
    void ShowWholeSession(std::vector<OxiPacket> records, int clockStart)
    {
        m_whole = true;
        m_records = std::move(records);
        m_clockStart = clockStart;
    }
    void DrawSessionInfo(wxDC& dc, int width) override { m_frame.DrawSessionInfo(dc, width); }
    // Dropped frames are counted for whichever slot is selected when the printout asks.
    uint64_t FramesLost() override { return m_frame.Monitor().DroppedFrames(m_frame.Presenter().Selected()); }

private:
    SPO2Frm& m_frame;
    bool m_whole = false;
    std::vector<OxiPacket> m_records;
    int m_clockStart = -1;
};

// Every record of a session: from its journal, which holds the whole
// session, or from the ring when there is none.
std::vector<OxiPacket> WholeSessionRecords(DeviceSession& session)
{
    std::vector<OxiPacket> records;
    const std::unique_ptr<SessionRecords> source = session.recording.RecordsToSave(session.Ring());
    // Sized to the source's count before reading, so Read fills the vector in place.
    records.resize(source->Count());
    int error = 0;
    // An empty source skips the read. A failed read falls back to the records the ring holds.
    if (!records.empty() && !source->Read(0, source->Count(), records.data(), &error))
        return HeldRecords(session.Ring());
    return records;
}
} // namespace

void SPO2Frm::UpdateDeviceButton(int n)
{
    // A slot number outside 0..SLOT_COUNT-1 is ignored.
    if (n < 0 || n >= SLOT_COUNT)
        return;
    const DeviceButtonState button = presenter->Button(n);
    // Without an alarm center, the button shows no alarm priority.
    bar->ShowDevice(n, button.look, button.selected, alarms ? alarms->DevicePriority(n) : AlarmPriority::None);
}

void SPO2Frm::UpdateCommandBar()
{
    const BarSelection selection = presenter->UpdateSelection();
    bar->ShowSelection(selection.label, selection.sessionCommands, selection.activeTrend);
}

void SPO2Frm::OnChartHit(int n, const ChartHit& hit)
{
    AlarmLimits limits = Session(n).Limits();
    // Only two hits move a limit: an SpO2 hit sets the low SpO2 limit, and a pulse hit sets the
    // high pulse limit. Any other hit returns with nothing changed.
    if (hit.kind == ChartHitKind::Spo2Limit)
        limits.SetSpo2Low(hit.value);
    else if (hit.kind == ChartHitKind::PulseLimit)
        limits.SetPulseHigh(hit.value);
    else
        return;
    // The session, the view and the settings file all get the same limits, so the view draws the
    // limits the session judges by.
    Session(n).SetLimits(limits);
    Slot(n).view->SetAlarmLimits(limits);
    // Kept with the program's settings, as the dialog keeps them.
    WriteDeviceLimits(*GetIniFile(), n, limits);
}

void SPO2Frm::SelectDevice(int n)
{
    const int old = presenter->Selected();
    // If Select refuses, nothing is redrawn.
    if (!presenter->Select(n))
        return;
    // A single view showing another slot switches to the new one; four views, or a single view
    // already on n, keep their layout.
    if (grid->Mode() != FOUR_VIEWS && grid->Mode() != n)
    {
        grid->SetMode(n);
        LayoutViews(ClientArea());
        Refresh(false);
    }
    // Both buttons are redrawn, because the selected look moves from old to n.
    UpdateDeviceButton(old);
    UpdateDeviceButton(n);
    UpdateCommandBar();
}

void SPO2Frm::ShowSingleView(int n)
{
    if (n < 0 || n >= SLOT_COUNT)
        return;
    // The mode is set before SelectDevice, so its mode check finds n already shown and does not
    // lay out a second time.
    grid->SetMode(n);
    SelectDevice(n);
    LayoutViews(ClientArea());
    Refresh(false);
}

void SPO2Frm::ShowAllViews()
{
    grid->SetMode(FOUR_VIEWS);
    LayoutViews(ClientArea());
    // Positions are reset after the layout has given the views their new areas.
    ResetViewPositions();
}

void SPO2Frm::SetTrendLength(int seconds)
{
    const int s = presenter->Selected();
    const std::optional<TrendSetting> setting = presenter->ChangeTrendLength(seconds);
    // No setting means the length did not change, so nothing is reloaded.
    if (!setting)
        return;
    // The view reloads from the session's ring with the new formatter, length and grid step, and
    // is drawn at once rather than on the next paint.
    Slot(s).view->LoadTrend(setting->formatter, setting->seconds, setting->gridStep, Session(s).Ring(), true, 0);
    grid->DrawViewAtOnce(s, true, true);
    UpdateCommandBar();
}

void SPO2Frm::PrintCurrentView()
{
    // Printing needs a single view. With four views shown, message 10106 is shown instead.
    if (grid->Mode() == FOUR_VIEWS)
    {
        wxMessageBox(LangText(10106), "Message", wxOK | wxCENTRE, nullptr);
        return;
    }
    MainFramePrintSource source(*this);
    PrintTrendChart(this, source, setup.print);
}

void SPO2Frm::PrintWholeSession()
{
    if (grid->Mode() == FOUR_VIEWS)
    {
        wxMessageBox(LangText(10106), "Message", wxOK | wxCENTRE, nullptr);
        return;
    }
    DeviceSession& session = Session(presenter->Selected());
    MainFramePrintSource source(*this);
    // The start second of the day comes from the recording's start text. A negative result prints
    // elapsed time instead.
    source.ShowWholeSession(WholeSessionRecords(session),
                            ClockSecondsInText(session.recording.StartText(session.Ring())));
    PrintTrendChart(this, source, setup.print);
}

void SPO2Frm::ShowSessionInfo()
{
    const int s = presenter->Selected();
    NewPersonDlg dlg(this, 1, LangText(10120), wxDefaultPosition, wxDefaultSize, wxCAPTION, setup.dialogFontSize);
    dlg.SetInfoMode(&Session(s).person);
    dlg.SetFiguresText(FiguresSummaryLine(ComputeRecordingFigures(HeldRecords(Session(s).Ring()))));
    // infoDialog and infoDialogSlot let EndSessionInfoOf close this dialog if the slot's session
    // ends while it is open.
    infoDialog = &dlg;
    infoDialogSlot = s;
    endedSessions->WatchCoveringDialog(&dlg);
    const int answer = dlg.ShowModal();
    endedSessions->ForgetCoveringDialog(&dlg);
    // The session may have ended while the dialog was open: the slot then
    // holds no session, or already the next device's.
    const bool sameSession = infoDialogSlot == s;
    infoDialog = nullptr;
    infoDialogSlot = -1;
    if (answer == wxID_OK && sameSession)
    {
        TakePersonInfo(s, dlg);
        // The label shows the new name at once.
        UpdateCommandBar();
    }
}

void SPO2Frm::EndSessionInfoOf(int n)
{
    // This only acts while the info dialog is open for slot n.
    if (!infoDialog || infoDialogSlot != n)
        return;
    // What was typed so far belongs to the ending session: the save dialog
    // offers it.
    FillPersonInfo(Session(n).person, infoDialog->GetTypedDetails());
    // Cleared before EndModal, so ShowSessionInfo sees that the session ended and does not take
    // the answer.
    infoDialogSlot = -1;
    if (infoDialog->IsModal())
        infoDialog->EndModal(wxID_CANCEL);
}

void SPO2Frm::OpenRecording()
{
    OpenRecordingDialog(this, setup.print);
}

void SPO2Frm::ChooseLanguage()
{
    // The free function is meant here, not this member. Texts are refreshed only when it reports a
    // change.
    if (::ChooseLanguage(this))
        RefreshTexts();
}

void SPO2Frm::RefreshTexts()
{
    bar->RefreshTexts();
    for (int n = 0; n < SLOT_COUNT; ++n)
    {
        Slot(n).view->RefreshTexts();
        const wxRect area = Slot(n).view->PaintOnCanvas(true, true);
        // An empty area means nothing visible changed, so no refresh is asked for.
        if (!area.IsEmpty())
            RefreshArea(*this, area);
    }
    UpdateCommandBar();
    UpdateAudioControls();
    // Review windows among the frame's children take the new language too.
    for (wxWindow* child : GetChildren())
        if (auto* review = dynamic_cast<RecordingFrame*>(child))
            review->RefreshTexts();
}

void SPO2Frm::OnPortNotice(const PortNotice& notice)
{
    // Take reports whether the notice line changed, and the bar is updated only then.
    if (presenter->Notices().Take(notice))
        ShowNotices();
}

void SPO2Frm::SetNotice(int key, const wxString& text)
{
    if (presenter->Notices().Set(key, text))
        ShowNotices();
}

void SPO2Frm::ShowNotices()
{
    // The bar gets the newest note as its line and every note joined together.
    bar->ShowNotice(presenter->Notices().Line(), presenter->Notices().AllLines());
}
