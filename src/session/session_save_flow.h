#pragma once

#include <functional>
#include <optional>

#include <wx/string.h>

#include "session/person_info.h"

class EndedSession;
class NewPersonDlg;

class wxWindow;

// The end of a recording as the user sees it: the patient dialog in save
// mode asks whether and under which name to keep the session, and the files
// are written to the data directory. A failed write is reported (the path
// and the system's reason) and the question comes back, so the records are
// given up only when the user declines; the dialog then comes back as the
// user left it. An empty session is neither asked about nor saved. The same
// loop serves a session that has just ended and one an earlier run left.
//
// Thread rules: GUI thread only; runs modal dialogs over parent. Never call
// it from inside the data path: post it.
class SessionSaveFlow
{
public:
    // session: what to ask about, whose details take what the user entered;
    // fontSize: of the dialog's texts (0: the toolkit's normal size).
    SessionSaveFlow(wxWindow* parent, EndedSession& session, const wxString& dataDir, int fontSize = 0);

    // Called with the dialog just before it is shown, and with nullptr as
    // soon as it has closed: the caller may keep something in view beside it.
    void WatchQuestion(std::function<void(NewPersonDlg*)> watch) { m_watch = std::move(watch); }

    // Asks and writes until the files are written or the user declines.
    // True when the session was saved. The session is not finished here.
    bool Run();

private:
    // True when the user chose to save; the name is then in m_fileName.
    bool Ask();

    wxWindow* m_parent;
    EndedSession& m_session;
    // What was typed into the dialog last time, shown again after a failed write.
    std::optional<PersonDetails> m_typed;
    wxString m_dataDir;
    wxString m_fileName;
    int m_fontSize;
    std::function<void(NewPersonDlg*)> m_watch;
};
