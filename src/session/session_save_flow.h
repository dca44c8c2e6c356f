#pragma once

#include <functional>
#include <optional>

#include <wx/string.h>

#include "device/packet_ring.h"
#include "session/person_info.h"

class NewPersonDlg;
class SessionRecording;

class wxWindow;

// The end of a recording as the user sees it: the patient dialog in save
// mode asks whether and under which name to keep the session, and the files
// are written to the data directory. A failed write is reported (the path
// and the system's reason) and the question comes back, so the records are
// given up only when the user declines; the dialog then comes back as the
// user left it. The files hold the whole session from its journal, or the
// ring's records when the journal could not be written. An empty session is
// neither asked about nor saved.
//
// Thread rules: GUI thread only; runs modal dialogs over parent.
class SessionSaveFlow
{
public:
    // slot: 0..3, named in the dialog's title; person: the session's patient
    // details, which take what the user entered (and so does the journal's
    // header); fontSize: of the dialog's texts (0: the toolkit's normal size).
    SessionSaveFlow(wxWindow* parent, int slot, const CPacketRing& ring, PersonInfo& person,
                    SessionRecording& recording, const wxString& dataDir, int fontSize = 0);

    // Called with the dialog just before it is shown, and with nullptr as
    // soon as it has closed: the caller may keep something in view beside it.
    void WatchQuestion(std::function<void(NewPersonDlg*)> watch) { m_watch = std::move(watch); }

    // Asks and writes until the files are written or the user declines.
    // True when the session was saved.
    bool Run();

private:
    // True when the user chose to save; the name is then in m_fileName.
    bool Ask();

    wxWindow* m_parent;
    int m_slot;
    const CPacketRing& m_ring;
    PersonInfo& m_person;
    SessionRecording& m_recording;
    // What was typed into the dialog last time, shown again after a failed write.
    std::optional<PersonDetails> m_typed;
    wxString m_dataDir;
    wxString m_fileName;
    int m_fontSize;
    std::function<void(NewPersonDlg*)> m_watch;
};
