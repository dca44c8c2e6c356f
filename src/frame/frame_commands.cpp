// The main frame's selection and the commands of its command bar.
#include <wx/msgdlg.h>

#include "frame/figures_summary.h"
#include "frame/recording_frame.h"
#include "frame/session_summary.h"
#include "frame/spo2_frm.h"
#include "print/my_printout.h"
#include "print/print_trend.h"
#include "session/new_person_dlg.h"
#include "session/recording_figures.h"
#include "settings/language_choice.h"
#include "settings/ui_texts.h"

namespace
{
// The main frame draws the chart of its single view and the session lines
// of its selected slot.
class MainFramePrintSource : public PrintSource
{
public:
    explicit MainFramePrintSource(SPO2Frm& frame) : m_frame(frame) {}

    wxSize GetPrintChartSize() override { return m_frame.GetPrintChartSize(); }
    void DrawPrintChart(wxDC& dc, bool colour) override { m_frame.DrawPrintChart(dc, colour); }
    void DrawSessionInfo(wxDC& dc, int width) override { m_frame.DrawSessionInfo(dc, width); }
    uint64_t FramesLost() override { return m_frame.Monitor().DroppedFrames(m_frame.GetSelectedDevice()); }

private:
    SPO2Frm& m_frame;
};
} // namespace

void SPO2Frm::UpdateDeviceButton(int n)
{
    if (n < 0 || n >= SLOT_COUNT)
        return;
    // An alarm shows on the button too, for a device whose view is not shown.
    const DeviceButtonLook look = monitor->State(n) == SlotState::LiveAlarm ? DeviceButtonLook::Alarm
                                  : monitor->IsLive(n)                      ? DeviceButtonLook::Live
                                                                            : DeviceButtonLook::Idle;
    bar->ShowDevice(n, look, n == selectedDevice, alarms ? alarms->DevicePriority(n) : AlarmPriority::None);
}

void SPO2Frm::UpdateCommandBar()
{
    DeviceSlot& slot = Slot(selectedDevice);
    const bool live = monitor->IsLive(selectedDevice);
    slot.infoLabel = SlotInfoLabel(selectedDevice, live, monitor->Port(selectedDevice), Session(selectedDevice).person.NameText());
    const uint64_t dropped = monitor->DroppedFrames(selectedDevice);
    if (dropped > 0)
        slot.infoLabel += wxString::Format("\r\n%s %llu", LangText(10233), static_cast<unsigned long long>(dropped));
    bar->ShowSelection(slot.infoLabel, live, TrendLengthIndex(slot.trendSeconds));
}

void SPO2Frm::OnChartHit(int n, const ChartHit& hit)
{
    AlarmLimits limits = Session(n).Limits();
    if (hit.kind == ChartHitKind::Spo2Limit)
        limits.SetSpo2Low(hit.value);
    else if (hit.kind == ChartHitKind::PulseLimit)
        limits.SetPulseHigh(hit.value);
    else
        return;
    Session(n).SetLimits(limits);
    Slot(n).view->SetAlarmLimits(limits);
}

void SPO2Frm::SelectDevice(int n)
{
    if (n < 0 || n >= SLOT_COUNT || n == selectedDevice)
        return;
    const int old = selectedDevice;
    selectedDevice = n;
    if (grid->Mode() != FOUR_VIEWS && grid->Mode() != n)
    {
        grid->SetMode(n);
        LayoutViews(ClientArea());
        Refresh(false);
    }
    UpdateDeviceButton(old);
    UpdateDeviceButton(n);
    UpdateCommandBar();
}

void SPO2Frm::ShowSingleView(int n)
{
    if (n < 0 || n >= SLOT_COUNT)
        return;
    grid->SetMode(n);
    if (selectedDevice != n)
        SelectDevice(n);
    LayoutViews(ClientArea());
    Refresh(false);
}

void SPO2Frm::ShowAllViews()
{
    grid->SetMode(FOUR_VIEWS);
    LayoutViews(ClientArea());
    ResetViewPositions();
}

void SPO2Frm::SetTrendLength(int seconds)
{
    const int s = selectedDevice;
    DeviceSlot& slot = Slot(s);
    if (!monitor->IsLive(s) || seconds == slot.trendSeconds)
        return;

    const TrendSetting setting = ChooseTrendSetting(seconds);
    slot.view->LoadTrend(setting.formatter, setting.seconds, setting.gridStep, Session(s).Ring(), true, 0);
    slot.trendSeconds = setting.seconds;
    grid->DrawViewAtOnce(s, true, true);
    UpdateCommandBar();
}

void SPO2Frm::PrintCurrentView()
{
    if (GetViewMode() == FOUR_VIEWS)
    {
        wxMessageBox(LangText(10106), "Message", wxOK | wxCENTRE, nullptr);
        return;
    }
    MainFramePrintSource source(*this);
    PrintTrendChart(this, source, setup.print);
}

void SPO2Frm::ShowSessionInfo()
{
    const int s = selectedDevice;
    NewPersonDlg dlg(this, 1, LangText(10120), wxDefaultPosition, wxDefaultSize, wxCAPTION, setup.dialogFontSize);
    dlg.SetInfoMode(&Session(s).person);
    dlg.SetFiguresText(FiguresSummaryLine(ComputeRecordingFigures(HeldRecords(Session(s).Ring()))));
    infoDialog = &dlg;
    infoDialogSlot = s;
    WatchCoveringDialog(&dlg);
    const int answer = dlg.ShowModal();
    ForgetCoveringDialog(&dlg);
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
    if (!infoDialog || infoDialogSlot != n)
        return;
    // What was typed so far belongs to the ending session: the save dialog
    // offers it.
    FillPersonInfo(Session(n).person, infoDialog->GetTypedDetails());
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
    if (::ChooseLanguage(this))
        RefreshTexts();
}

void SPO2Frm::RefreshTexts()
{
    bar->RefreshTexts();
    UpdateCommandBar();
    UpdateAudioControls();
    for (wxWindow* child : GetChildren())
        if (auto* review = dynamic_cast<RecordingFrame*>(child))
            review->RefreshTexts();
}

void SPO2Frm::ShowPortNotice(const PortNotice& notice)
{
    if (notices.Take(notice))
        bar->ShowNotice(notices.Line(), notices.AllLines());
}

void SPO2Frm::SetNotice(int key, const wxString& text)
{
    if (notices.Set(key, text))
        bar->ShowNotice(notices.Line(), notices.AllLines());
}
