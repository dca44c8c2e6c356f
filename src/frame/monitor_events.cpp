// What the device monitor reports, routed to the views, the alarms, the
// session's journal, the command bar and the save flow.
#include <utility>

#include <wx/msgdlg.h>

#include "frame/area_refresh.h"
#include "frame/monitor_network.h"
#include "frame/spo2_frm.h"
#include "session/journal_file.h"
#include "session/ended_device_session.h"
#include "session/new_person_dlg.h"
#include "session/session_files.h"
#include "settings/ui_texts.h"

void SPO2Frm::OnSessionStarted(int slot, int port)
{
    sessions[slot]->Begin(JournalDirectory(DataDir()), port, alarms->Now());
    alarms->Update();
    if (network)
        network->Started(slot, port);
    ShowCaption(slot);
    // A note of an ended session gives way to the new one.
    DeviceSlot& s = *slots[slot];
    if (!s.view->GetNote().empty())
    {
        s.view->Reset();
        const wxRect area = s.view->PaintOnCanvas(true, true);
        if (!area.IsEmpty())
            RefreshArea(*this, area);
    }
}

void SPO2Frm::OnSlotChanged(int slot)
{
    UpdateDeviceButton(slot);
    UpdateCommandBar();
}

void SPO2Frm::OnFrame(int slot, const uint8_t* frame5, int64_t arrivalSecond)
{
    DeviceSlot& s = *slots[slot];
    DeviceSession& session = *sessions[slot];
    // Judged first: a record's alarm box is drawn with the record. The
    // session hands a stored record to its journal's own thread: the disk
    // never holds up the display.
    const bool recordStored = session.OnFrame(frame5, arrivalSecond, alarms->Now());
    alarms->Update();
    if (network)
        network->Frame(slot, recordStored);
    ShowAlarms(slot);
    // Only marked dirty: the toolkit paints the areas of all views in one
    // cycle at the display's pace, each refresh showing the newest state.
    ViewAreas areas;
    s.view->AdvanceOnCanvas(session.Ring(), recordStored, areas);
    for (const wxRect& area : areas)
        RefreshArea(*this, area);
}

void SPO2Frm::OnSessionEnded(int slot, int port)
{
    EndSessionInfoOf(slot);
    // The alarm log is complete when the session is saved.
    sessions[slot]->End(alarms->Now());
    if (network)
        network->Ended(slot);
    // The session leaves the slot with its records, its journal (closed by
    // the journal's own thread; the file stays until saved or declined) and
    // its details; the slot is ready for the next session at once, with the
    // same limits.
    std::unique_ptr<DeviceSession> ended =
        std::exchange(sessions[slot], std::make_unique<DeviceSession>(slot, sessions[slot]->Limits()));
    alarms->Watch(slot, &sessions[slot]->Alarms());
    SetNotice(NOTICE_JOURNAL_FIRST + slot, "");
    endedSessions->Add(slot, std::make_unique<EndedDeviceSession>(port, std::move(ended)));
}

void SPO2Frm::OnConnectFailed(int port)
{
    wxMessageBox(FormatLangText(10041, port), "Message", wxOK | wxCENTRE);
}

void SPO2Frm::ShutDownKeepingJournals()
{
    monitor->StopReading();
    for (auto& session : sessions)
        session->recording.Abandon();
    endedSessions->Questions().KeepAll();
}

void SPO2Frm::TakePersonInfo(int n, const NewPersonDlg& dlg)
{
    FillPersonInfo(Session(n).person, dlg.GetDetails());
    Session(n).recording.SetPerson(Session(n).person);
    ShowCaption(n);
}

void SPO2Frm::ShowCaption(int n)
{
    CDeviceDisplay& view = *slots[n]->view;
    const wxString caption = SlotCaption(n, Session(n).person.NameText());
    if (caption == view.GetCaption())
        return;
    view.SetCaption(caption);
    RefreshArea(*this, view.GetScreenRect());
}

void SPO2Frm::RefreshSessionHeader(int n)
{
    FillSessionHeader(Session(n).person, Session(n).Ring(), Session(n).recording);
}
