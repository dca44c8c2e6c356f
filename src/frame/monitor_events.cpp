// What the device monitor reports, routed to the views, the alarms, the
// session's journal, the command bar and the save flow.
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "frame/area_refresh.h"
#include "frame/spo2_frm.h"
#include "session/journal_file.h"
#include "session/new_person_dlg.h"
#include "session/session_files.h"
#include "session/session_save_flow.h"
#include "settings/ui_texts.h"

void SPO2Frm::OnSessionStarted(int slot, const CPacketRing& ring, int port)
{
    alarmRecords[slot] = ring.Count();
    alarms->StartDevice(slot);
    slots[slot]->recording.Begin(JournalDirectory(DataDir()), port);
}

void SPO2Frm::OnSlotChanged(int slot)
{
    UpdateDeviceButton(slot);
    UpdateCommandBar();
}

void SPO2Frm::OnFrameDecoded(int slot, const CPacketRing& ring)
{
    DeviceSlot& s = *slots[slot];
    // Only marked dirty: the toolkit paints the areas of all views in one
    // cycle at the display's pace, each refresh showing the newest state.
    ViewAreas areas;
    s.view->AdvanceOnCanvas(ring, areas);
    for (const wxRect& area : areas)
        RefreshArea(*this, area);
    FeedAlarms(slot);
    // Handed to the journal's own thread: the disk never holds up the display.
    s.recording.NoteDecoded(ring);
    monitor->SetAlarm(slot, s.view->HasAlarm());
}

void SPO2Frm::OnSessionEnded(int slot, const CPacketRing& ring, int)
{
    DeviceSlot& s = *slots[slot];
    EndSessionInfoOf(slot);
    // The alarm log is complete when the session is saved.
    alarms->StopDevice(slot);
    technicalShown[slot][0] = technicalShown[slot][1] = false;
    // The journal stays on disk until the user has saved or declined.
    s.recording.Close();
    SessionSaveFlow flow(this, slot, ring, s.person, s.recording, DataDir(), setup.dialogFontSize);
    flow.WatchQuestion([this, slot, shown = static_cast<NewPersonDlg*>(nullptr)](NewPersonDlg* question) mutable {
        if (question)
            WatchCoveringDialog(question, slot);
        else
            ForgetCoveringDialog(shown);
        shown = question;
    });
    flow.Run();
    s.recording.Discard();
    SetNotice(NOTICE_JOURNAL_FIRST + slot, "");
    s.view->Reset();
    s.person.Clear();
    const wxRect area = s.view->PaintOnCanvas(true, true);
    if (!area.IsEmpty())
        RefreshArea(*this, area);
}

void SPO2Frm::OnConnectFailed(int port)
{
    wxMessageBox(FormatLangText(10041, port), "Message", wxOK | wxCENTRE);
}

void SPO2Frm::ShutDownKeepingJournals()
{
    monitor->StopReading();
    for (auto& slot : slots)
        slot->recording.Abandon();
}

void SPO2Frm::ShowJournalFailures()
{
    // A journal that stopped working is said once, beside the slot's label;
    // recording goes on in the ring. So is one written again after it was
    // deleted.
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        const wxString remade = slots[i]->recording.TakeRemade();
        if (!remade.empty())
        {
            wxLogMessage("%s %s", wxString(LangText(10250)), remade);
            SetNotice(NOTICE_JOURNAL_FIRST + i, wxString(LangText(10250)) + " " + remade);
        }
        const wxString failure = slots[i]->recording.TakeFailure();
        if (failure.empty())
            continue;
        wxLogMessage("%s", failure);
        SetNotice(NOTICE_JOURNAL_FIRST + i, wxString(LangText(10232)) + " " + failure);
    }
}

void SPO2Frm::TakePersonInfo(int n, const NewPersonDlg& dlg)
{
    FillPersonInfo(Slot(n).person, dlg.GetDetails());
    Slot(n).recording.SetPerson(Slot(n).person);
}

void SPO2Frm::RefreshSessionHeader(int n)
{
    FillSessionHeader(Slot(n).person, monitor->Ring(n));
}
