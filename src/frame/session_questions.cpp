/*
 * Queues ended sessions and messages and works through them one at a time on the GUI thread. Queue
 * posts at most one AskWaiting call; AskAll drains the queue; Ask runs a session's save flow,
 * reports its dialogs through Watch and then finishes the session. m_asking keeps a nested AskAll,
 * reached from inside a modal dialog, from starting a second drain, and m_alive makes a posted
 * call that outlives the object do nothing.
 */
#include "frame/session_questions.h"

#include <utility>

#include <wx/msgdlg.h>

#include "session/session_save_flow.h"

SessionQuestions::SessionQuestions(wxWindow* parent, PostToUi post, std::function<wxString()> dataDir,
                                   int fontSize, Watch watch)
    : m_parent(parent), m_post(std::move(post)), m_dataDir(std::move(dataDir)), m_fontSize(fontSize),
      m_watch(std::move(watch)), m_alive(std::make_shared<bool>(true))
{
}

SessionQuestions::~SessionQuestions()
{
    *m_alive = false;
}

void SessionQuestions::Add(std::unique_ptr<EndedSession> session)
{
    // A null session is dropped, not queued.
    if (session)
        Queue({std::move(session), {}, {}});
}

void SessionQuestions::AddMessage(const wxString& caption, const wxString& text)
{
    Queue({nullptr, caption, text});
}

void SessionQuestions::Queue(Question question)
{
    m_waiting.push_back(std::move(question));
    // An open question picks the new one up when it closes.
    if (m_asking || m_posted)
        return;
    // m_posted keeps one call posted at a time, however many questions arrive before it runs.
    m_posted = true;
    m_post([this, alive = m_alive] {
        if (*alive)
            AskWaiting();
    });
}

void SessionQuestions::AskWaiting()
{
    // Cleared first, so once this drain ends the next Queue posts a call again.
    m_posted = false;
    AskAll();
}

void SessionQuestions::AskAll()
{
    if (m_asking)
        return;
    m_asking = true;
    while (!m_waiting.empty())
    {
        // Each question leaves the queue before it is asked, so ones queued while a dialog is open
        // are reached by this same loop.
        Question question = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (question.session)
            Ask(*question.session);
        else
            wxMessageBox(question.text, question.caption, wxOK | wxCENTRE | wxICON_WARNING, nullptr);
    }
    m_asking = false;
}

void SessionQuestions::Ask(EndedSession& session)
{
    m_asked = &session;
    SessionSaveFlow flow(m_parent, session, m_dataDir(), m_fontSize);
    NewPersonDlg* open = nullptr;
    // open remembers the dialog last shown, so when the flow reports null, closed gets the dialog
    // that just closed.
    flow.WatchQuestion([this, &session, &open](NewPersonDlg* question) {
        if (question && m_watch.shown)
            m_watch.shown(question, session);
        else if (!question && m_watch.closed)
            m_watch.closed(open);
        open = question;
    });
    flow.Run();
    // Cleared before Finish, so SessionOf and KeepAll no longer see this session.
    m_asked = nullptr;
    session.Finish();
    if (m_watch.finished)
        m_watch.finished(session);
}

void SessionQuestions::KeepAll()
{
    // Keep goes to the session being asked about and to every waiting one; waiting messages are
    // dropped with the queue.
    if (m_asked)
        m_asked->Keep();
    for (Question& question : m_waiting)
        if (question.session)
            question.session->Keep();
    m_waiting.clear();
}

const EndedSession* SessionQuestions::SessionOf(int slot) const
{
    // The session being asked about is checked first, so it wins over a waiting one of the same
    // slot.
    if (m_asked && m_asked->Slot() == slot)
        return m_asked;
    for (const Question& question : m_waiting)
        if (question.session && question.session->Slot() == slot)
            return question.session.get();
    return nullptr;
}
