#include "session/session_save_flow.h"

#include <memory>

#include <wx/msgdlg.h>

#include "session/new_person_dlg.h"
#include "session/session_files.h"
#include "session/session_recording.h"
#include "settings/ui_texts.h"

SessionSaveFlow::SessionSaveFlow(wxWindow* parent, int slot, const CPacketRing& ring, PersonInfo& person,
                                 SessionRecording& recording, const wxString& dataDir, int fontSize)
    : m_parent(parent), m_slot(slot), m_ring(ring), m_person(person), m_recording(recording),
      m_dataDir(dataDir), m_fontSize(fontSize)
{
}

bool SessionSaveFlow::Ask()
{
    NewPersonDlg dlg(m_parent, 1, FormatLangText(10158, m_slot + 1), wxDefaultPosition, wxDefaultSize,
                     wxCAPTION, m_fontSize);
    dlg.SetSaveMode();
    if (m_typed.has_value())
        dlg.FillFromDetails(*m_typed, m_fileName);
    else
        dlg.FillFromPersonInfo(&m_person);
    if (m_watch)
        m_watch(&dlg);
    const int answer = dlg.ShowModal();
    if (m_watch)
        m_watch(nullptr);
    if (answer != wxID_OK || !dlg.IsRealTime())
        return false;

    m_typed = dlg.GetDetails();
    FillPersonInfo(m_person, *m_typed);
    m_recording.SetPerson(m_person);
    m_fileName = dlg.IsSaveChosen() ? dlg.GetFileName() : wxString();
    return dlg.IsSaveChosen();
}

bool SessionSaveFlow::Run()
{
    if (m_ring.Count() == 0)
        return false;

    while (Ask() && !m_fileName.empty())
    {
        m_person.SetStartTime(m_recording.StartText(m_ring));
        const std::unique_ptr<SessionRecords> records = m_recording.RecordsToSave(m_ring);
        m_person.recordCount = records->Count();
        const SessionWriteResult result = WriteSessionFiles(m_dataDir, m_fileName, m_person, *records);
        if (result.ok)
            return true;
        wxMessageBox(result.failedPath + "\n" + result.reason, "", wxOK | wxCENTRE | wxICON_ERROR, nullptr);
    }
    return false;
}
