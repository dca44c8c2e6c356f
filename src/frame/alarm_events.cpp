// The alarms of the main frame: the data path feeds the alarm center, the
// views and the slot states show what it finds, and the command bar's audio
// pause button and notice area follow its sound.
#include "frame/area_refresh.h"
#include "frame/spo2_frm.h"
#include "settings/ui_texts.h"

namespace
{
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
        // Sessions already running count their detection times anew, on
        // the new center's clock.
        if (monitor->HasReader(i))
            sessions[i]->Alarms().Start(alarms->Now());
        alarms->Watch(i, &sessions[i]->Alarms());
        slots[i]->view->SetMaskAdvice(PresetAsksToTakeOffMask(alarms->Settings().preset));
        ShowAlarms(i);
    }
    UpdateAudioControls();
}

void SPO2Frm::ShowAlarms(int n)
{
    const AlarmConditions conditions = sessions[n]->Alarms().Conditions();
    CDeviceDisplay& view = *slots[n]->view;
    if (conditions == view.GetAlarmConditions())
        return;
    if (view.SetAlarmConditions(conditions))
    {
        const wxRect area = view.PaintOnCanvas(true, false);
        if (!area.IsEmpty())
            RefreshArea(*this, area);
    }
    monitor->SetAlarm(n, conditions.Any());
    ShowAlarmSignal(n);
}

void SPO2Frm::ShowAlarmSignal(int n)
{
    const AlarmPriority priority = monitor->IsLive(n) ? alarms->DevicePriority(n) : AlarmPriority::None;
    CDeviceDisplay& view = *slots[n]->view;
    if (view.SetAlarmSignal(priority, AlarmSignalLit(priority, alarms->Now().tick)))
        RefreshArea(*this, view.GetScreenRect());
    if (priority != slots[n]->shownPriority)
    {
        slots[n]->shownPriority = priority;
        UpdateDeviceButton(n);
    }
}

void SPO2Frm::ShowAlarmSignals()
{
    for (int i = 0; i < SLOT_COUNT; ++i)
        ShowAlarmSignal(i);
}

void SPO2Frm::OnAlarmTimer(wxTimerEvent&)
{
    alarms->Tick();
    ShowAllAlarms();
    if (presenter->TakeJournalNotices())
        ShowNotices();
    endedSessions->UpdateAlarmRepeat();
}

void SPO2Frm::ShowAllAlarms()
{
    for (int i = 0; i < SLOT_COUNT; ++i)
        ShowAlarms(i);
    ShowAlarmSignals();
    UpdateAudioControls();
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
