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
    const AlarmInstant now = alarms->Now();
    for (auto& session : sessions)
        session->Tick(now);
    alarms->Update();
    for (int i = 0; i < SLOT_COUNT; ++i)
        ShowAlarms(i);
    ShowAlarmSignals();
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
