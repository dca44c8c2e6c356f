// The alarms of the main frame: the data path feeds the alarm center, the
// views and the slot states show what it finds, and the command bar's audio
// pause button and notice area follow its sound.
#include <algorithm>
#include <vector>

#include <wx/display.h>

#include "frame/alarm_repeat_place.h"
#include "frame/alarm_repeat_window.h"
#include "frame/area_refresh.h"
#include "frame/spo2_frm.h"
#include "session/new_person_dlg.h"
#include "settings/ui_texts.h"

namespace
{
const int NO_DATA_TEXT_ID = 10172;
const int CHECK_PROBE_TEXT_ID = 10173;
const int NO_SOUND_TEXT_ID = 10176;
const int SOUND_PAUSED_TEXT_ID = 10177;
} // namespace

void SPO2Frm::UseAlarms(std::unique_ptr<AlarmCenter> center)
{
    if (!center)
        return;
    alarms = std::move(center);
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        if (monitor->HasReader(i))
            alarms->StartDevice(i);
        ShowTechnicalAlarms(i);
    }
    UpdateAudioControls();
}

void SPO2Frm::FeedAlarms(int n)
{
    const CPacketRing& ring = monitor->Ring(n);
    const bool valid = ring.IsCurrentValid();
    alarms->OnFrame(n, valid);
    // The limits are held against each stored record, as the view's alarm
    // box is.
    if (ring.Count() != alarmRecords[n])
    {
        alarmRecords[n] = ring.Count();
        const CDeviceDisplay& view = *slots[n]->view;
        alarms->EvaluateLimits(n, ring.Current().Spo2(), valid, ring.Current().PulseRate(), view.GetSpo2Limit(),
                               view.GetPulseLimit());
    }
    ShowTechnicalAlarms(n);
}

void SPO2Frm::ShowTechnicalAlarms(int n)
{
    const DeviceAlarms& device = alarms->Device(n);
    const bool noData = device.IsActive(AlarmKind::NoData);
    const bool checkProbe = device.IsActive(AlarmKind::CheckProbe);
    if (noData == technicalShown[n][0] && checkProbe == technicalShown[n][1])
        return;
    technicalShown[n][0] = noData;
    technicalShown[n][1] = checkProbe;

    CDeviceDisplay& view = *slots[n]->view;
    view.SetTechnicalAlarms(noData ? wxString(LangText(NO_DATA_TEXT_ID)) : wxString(),
                            checkProbe ? wxString(LangText(CHECK_PROBE_TEXT_ID)) : wxString());
    const wxRect area = view.PaintOnCanvas(true, false);
    if (!area.IsEmpty())
        RefreshArea(*this, area);
    monitor->SetAlarm(n, view.HasAlarm());
}

void SPO2Frm::OnAlarmTimer(wxTimerEvent&)
{
    alarms->Tick();
    for (int i = 0; i < SLOT_COUNT; ++i)
        ShowTechnicalAlarms(i);
    UpdateAudioControls();
    ShowJournalFailures();
    UpdateAlarmRepeat();
}

void SPO2Frm::WatchCoveringDialog(NewPersonDlg* dialog)
{
    coveringDialogs.push_back(dialog);
    // Once the dialog is on screen, and again wherever a window manager or
    // the user puts it; the alarm timer keeps the boxes current.
    CallAfter([this] { UpdateAlarmRepeat(); });
    auto follow = [this](wxEvent& event) {
        event.Skip();
        UpdateAlarmRepeat();
    };
    dialog->Bind(wxEVT_MOVE, follow);
    dialog->Bind(wxEVT_SIZE, follow);
}

void SPO2Frm::ForgetCoveringDialog(NewPersonDlg* dialog)
{
    coveringDialogs.erase(std::remove(coveringDialogs.begin(), coveringDialogs.end(), dialog),
                          coveringDialogs.end());
    UpdateAlarmRepeat();
}

void SPO2Frm::UpdateAlarmRepeat()
{
    std::vector<CAlarmLines> boxes;
    NewPersonDlg* const covering = coveringDialogs.empty() ? nullptr : coveringDialogs.back();
    if (covering && covering->IsShown())
    {
        for (int i = 0; i < SLOT_COUNT; ++i)
            if (slots[i]->view->HasAlarm())
                boxes.push_back(slots[i]->view->GetAlarmLines());
    }
    if (boxes.empty())
    {
        if (alarmRepeat && alarmRepeat->IsShown())
            alarmRepeat->Hide();
        return;
    }
    if (!alarmRepeat)
        alarmRepeat = new AlarmRepeatWindow(this);
    alarmRepeat->SetBoxes(boxes);

    const int display = wxDisplay::GetFromWindow(covering);
    const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxRect dialog = covering->GetScreenRect();
    const wxRect band = covering->ClearBandOnScreen();
    const wxSize size = alarmRepeat->BoxesSize();
    const LayoutBox place =
        PlaceAlarmRepeat(size.x, size.y, {dialog.x, dialog.y, dialog.width, dialog.height},
                         {band.x, band.y, band.width, band.height}, {work.x, work.y, work.width, work.height});
    const wxRect placeRect(place.x, place.y, place.width, place.height);
    if (alarmRepeat->GetRect() != placeRect)
        alarmRepeat->SetSize(placeRect);
    if (!alarmRepeat->IsShown())
        alarmRepeat->ShowWithoutActivating();
}

void SPO2Frm::ToggleAudioPause()
{
    alarms->ToggleAudioPause();
    UpdateAudioControls();
}

void SPO2Frm::UpdateAudioControls()
{
    if (!bar)
        return;
    const bool paused = alarms->IsAudioPaused();
    bar->ShowAudioPaused(paused, alarms->AudioPauseSecondsLeft());
    SetNotice(NOTICE_ALARM_SOUND_PAUSED, paused ? wxString(LangText(SOUND_PAUSED_TEXT_ID)) : wxString());
    // A missing sound server is said in the notice area, not in a message
    // box: the monitor goes on, and tries the server again by itself.
    SetNotice(NOTICE_NO_ALARM_SOUND, alarms->SoundState() == SoundServerState::Unavailable
                                         ? wxString(LangText(NO_SOUND_TEXT_ID))
                                         : wxString());
}
