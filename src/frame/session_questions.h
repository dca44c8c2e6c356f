#pragma once

#include <deque>
#include <functional>
#include <memory>

#include <wx/string.h>

#include "device/device_monitor.h"
#include "session/ended_session.h"

class NewPersonDlg;
class wxWindow;

// The save questions of ended sessions, asked one after another and never
// inside the data path: Add only queues the session, and the questions are
// asked from a call posted to the GUI thread, so every device goes on being
// monitored, with its alarms and records, while a question is open. A
// session is finished (its journal or left file removed) once it is saved
// or declined.
//
// Thread rules: GUI thread only. The questions are modal dialogs over
// parent.
class SessionQuestions
{
public:
    struct Watch
    {
        // Just before a question shows, and once it has closed.
        std::function<void(NewPersonDlg*, const EndedSession&)> shown;
        std::function<void(NewPersonDlg*)> closed;
        // The session was saved or declined and is finished.
        std::function<void(const EndedSession&)> finished;
    };

    // dataDir: where the files of a session go, asked when it is saved.
    SessionQuestions(wxWindow* parent, PostToUi post, std::function<wxString()> dataDir, int fontSize,
                     Watch watch);
    ~SessionQuestions();
    SessionQuestions(const SessionQuestions&) = delete;
    SessionQuestions& operator=(const SessionQuestions&) = delete;

    // Queues the session; its question comes after those before it.
    void Add(std::unique_ptr<EndedSession> session);
    // Queues a message box, shown in turn with the questions.
    void AddMessage(const wxString& caption, const wxString& text);
    // Asks every waiting question now, until none is left (at exit).
    void AskAll();
    // The process is ending unasked: every session stays on disk, synced,
    // for the next start to offer.
    void KeepAll();

    // A question is open or waiting.
    bool IsBusy() const { return m_asking || !m_waiting.empty(); }
    bool IsAsking() const { return m_asking; }
    // A session of slot waits for its question or is being asked about.
    bool HasSessionOf(int slot) const { return SessionOf(slot) != nullptr; }
    // That session (the one being asked about first), or null.
    const EndedSession* SessionOf(int slot) const;

private:
    // A session to ask about, or a message to show.
    struct Question
    {
        std::unique_ptr<EndedSession> session;
        wxString caption;
        wxString text;
    };
    void Queue(Question question);
    void AskWaiting();
    void Ask(EndedSession& session);

    wxWindow* m_parent;
    PostToUi m_post;
    std::function<wxString()> m_dataDir;
    int m_fontSize;
    Watch m_watch;
    std::deque<Question> m_waiting;
    EndedSession* m_asked = nullptr;
    bool m_asking = false;
    bool m_posted = false;
    // Shared with the posted call, which may run after this is gone.
    std::shared_ptr<bool> m_alive;
};
