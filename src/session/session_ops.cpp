// The main frame's session operations: patient details into a slot's
// record, and the save dialog and files at the end of a session.
#include <wx/file.h>
#include <wx/msgdlg.h>

#include "frame/spo2_frm.h"
#include "session/new_person_dlg.h"
#include "session/session_files.h"
#include "settings/ui_texts.h"

void SPO2Frm::TakePersonInfo(int n, const NewPersonDlg& dlg)
{
    FillPersonInfo(Slot(n).person, dlg.GetDetails());
    Slot(n).recording.SetPerson(Slot(n).person);
}

void SPO2Frm::RefreshSessionHeader(int n)
{
    DeviceSlot& slot = Slot(n);
    slot.person.recordCount = HeldRecordCount(*slot.ring);
    slot.person.SetStartTime(SessionStartText(*slot.ring));
}

wxString SPO2Frm::SessionStartText(const CPacketRing& ring)
{
    return FormatSessionStart(ring);
}

bool SPO2Frm::WriteRecords(const CPacketRing& ring, wxFile& file, int offset)
{
    return WriteRingRecords(ring, file, offset);
}

bool SPO2Frm::AskSaveSession(int n, std::optional<PersonDetails>* typed)
{
    DeviceSlot& slot = Slot(n);
    NewPersonDlg dlg(this, 1, FormatLangText(10158, n + 1), wxDefaultPosition, wxDefaultSize,
                     wxCAPTION);
    dlg.SetSaveMode();
    if (typed && typed->has_value())
        dlg.FillFromDetails(**typed, slot.fileName);
    else
        dlg.FillFromPersonInfo(&slot.person);
    if (dlg.ShowModal() != wxID_OK || !dlg.IsRealTime())
        return false;

    TakePersonInfo(n, dlg);
    if (typed)
        *typed = dlg.GetDetails();
    if (!dlg.IsSaveChosen())
    {
        slot.fileName = "";
        return false;
    }
    slot.fileName = dlg.GetFileName();
    return true;
}

void SPO2Frm::SaveSessionFiles(int n)
{
    DeviceSlot& slot = Slot(n);
    // An empty session is neither asked about nor saved.
    if (slot.ring->Count() == 0)
        return;

    // The records are given up only when the user declines to save: after a
    // failed write the user is told why and asked again.
    // After a failed write the dialog comes back as the user left it.
    std::optional<PersonDetails> typed;
    while (AskSaveSession(n, &typed) && !slot.fileName.empty())
    {
        // The whole session: from the journal, or the ring's two hours when
        // the journal could not be written.
        slot.person.SetStartTime(slot.recording.StartText(*slot.ring));
        const std::unique_ptr<SessionRecords> records = slot.recording.RecordsToSave(*slot.ring);
        slot.person.recordCount = records->Count();
        const SessionWriteResult result =
            WriteSessionFiles(SessionDataDirectory(), slot.fileName, slot.person, *records);
        if (result.ok)
            break;
        wxMessageBox(result.failedPath + "\n" + result.reason, "",
                     wxOK | wxCENTRE | wxICON_ERROR, nullptr);
    }
    slot.fileName = "";
}
