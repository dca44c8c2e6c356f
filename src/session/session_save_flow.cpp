/*
 * Runs the end-of-session save question: Run calls Ask in a loop, and Ask shows the patient
 * dialog, copies what was typed into the session's person and sets m_fileName. Run then stamps the
 * start and record count into the person and writes the files; a failed write shows its path and
 * reason and asks again, with the dialog refilled from m_typed and the last name.
 */
#include "session/session_save_flow.h"

#include <memory>

#include <wx/msgdlg.h>

#include "session/edf_export.h"
#include "session/ended_session.h"
#include "session/new_person_dlg.h"
#include "session/session_files.h"

SessionSaveFlow::SessionSaveFlow(wxWindow* parent, EndedSession& session, const wxString& dataDir, int fontSize)
    : m_parent(parent), m_session(session), m_dataDir(dataDir), m_fontSize(fontSize)
{
}

bool SessionSaveFlow::Ask()
{
    NewPersonDlg dlg(m_parent, 1, m_session.Title(), wxDefaultPosition, wxDefaultSize, wxCAPTION, m_fontSize);
    // The proposed file name carries the session's start, not the time of
    // the question.
    wxDateTime start;
    // When the start text does not parse, the dialog keeps its own clock.
    if (ParseSessionStartText(m_session.StartText(), &start))
    {
        const time_t startSeconds = start.GetTicks();
        dlg.SetClock([startSeconds] { return startSeconds; });
    }
    dlg.SetSaveMode();
    if (m_typed.has_value())
        dlg.FillFromDetails(*m_typed, m_fileName);
    else
        dlg.FillFromPersonInfo(&m_session.Person());
    if (m_watch)
        m_watch(&dlg);
    const int answer = dlg.ShowModal();
    if (m_watch)
        m_watch(nullptr);
    if (answer != wxID_OK || !dlg.IsRealTime())
        return false;

    // Kept even when saving is declined, so the session's details take what was entered.
    m_typed = dlg.GetDetails();
    FillPersonInfo(m_session.Person(), *m_typed);
    m_session.PersonChanged();
    m_fileName = dlg.IsSaveChosen() ? dlg.GetFileName() : wxString();
    return dlg.IsSaveChosen();
}

bool SessionSaveFlow::Run()
{
    if (m_session.IsEmpty())
        return false;

    while (Ask() && !m_fileName.empty())
    {
        PersonInfo& person = m_session.Person();
        person.SetStartTime(m_session.StartText());
        const std::unique_ptr<SessionRecords> records = m_session.Records();
        // Counted from the same records that are written, so the header matches them.
        person.recordCount = records->Count();
        const SessionWriteResult result = WriteSessionFiles(m_dataDir, m_fileName, person, *records,
                                                              m_session.CompanionText());
        if (result.ok)
            return true;
        wxMessageBox(result.failedPath + "\n" + result.reason, "", wxOK | wxCENTRE | wxICON_ERROR, nullptr);
    }
    return false;
}
