// The alarms of the main frame: the data path feeds the alarm center, the
// views and the slot states show what it finds, and the command bar's audio
// pause button and notice area follow its sound.
#include "frame/spo2_frm.h"
#include "settings/ui_texts.h"

namespace
{
const int NO_DATA_TEXT_ID = 10172;
const int CHECK_PROBE_TEXT_ID = 10173;
const int NO_SOUND_TEXT_ID = 10176;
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
        RefreshRect(area, false);
    monitor->SetAlarm(n, view.HasAlarm());
}

void SPO2Frm::OnAlarmTimer(wxTimerEvent&)
{
    alarms->Tick();
    for (int i = 0; i < SLOT_COUNT; ++i)
        ShowTechnicalAlarms(i);
    UpdateAudioControls();
    ShowJournalFailures();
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
    bar->ShowAudioPaused(alarms->IsAudioPaused());
    // A missing sound server is said in the notice area, not in a message
    // box: the monitor goes on, and tries the server again by itself.
    SetNotice(NOTICE_NO_ALARM_SOUND, alarms->SoundState() == SoundServerState::Unavailable
                                         ? wxString(LangText(NO_SOUND_TEXT_ID))
                                         : wxString());
}
