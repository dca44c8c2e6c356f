#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "device/device_monitor.h"
#include "frame/session_questions.h"
#include "session/session_recovery.h"

class AlarmRepeatWindow;
class CDeviceDisplay;
class EndedSession;
class NewPersonDlg;
class wxWindow;

// What the main window does with ended sessions: their save questions in
// turn (SessionQuestions), the note on a view whose session waits for its
// question, and, while a session dialog (a save question, "More Info")
// covers the views, the alarm boxes of the slots repeated beside it in a
// window of their own, so the dialog hides none of them (an ended session's
// view has no alarm left to show).
//
// Thread rules: GUI thread only. The dialogs are modal over frame.
class EndedSessionsController
{
public:
    // views: the slots' views, owned by the frame; monitor: whether a slot
    // has a session again; dataDir: where session files go.
    EndedSessionsController(wxWindow* frame, const std::array<CDeviceDisplay*, SLOT_COUNT>& views,
                            const DeviceMonitor& monitor, std::function<wxString()> dataDir, int fontSize);
    ~EndedSessionsController();
    EndedSessionsController(const EndedSessionsController&) = delete;
    EndedSessionsController& operator=(const EndedSessionsController&) = delete;

    // The session of slot ended: its question is queued, and the slot's view
    // says that it waits for it.
    void Add(int slot, std::unique_ptr<EndedSession> session);
    // Sessions an earlier run left unsaved, asked about in turn with the
    // ended ones; files that hold no session are named in a message after
    // them.
    void OfferLeftSessions(LeftSessions left);
    // The save questions, open or waiting.
    SessionQuestions& Questions() { return *m_questions; }
    const SessionQuestions& Questions() const { return *m_questions; }

    // A session dialog is about to show over the views (innermost last),
    // and it has closed.
    void WatchCoveringDialog(NewPersonDlg* dialog);
    void ForgetCoveringDialog(NewPersonDlg* dialog);
    // The alarm repeat shows the slots' alarm boxes now beside the innermost
    // covering dialog, or goes when there are none.
    void UpdateAlarmRepeat();

private:
    // A view whose session ended shows it until its question is answered.
    void ShowSessionEnded(int slot);
    void OnSessionFinished(const EndedSession& session);

    wxWindow* m_frame;
    std::array<CDeviceDisplay*, SLOT_COUNT> m_views;
    const DeviceMonitor& m_monitor;
    std::unique_ptr<SessionQuestions> m_questions;
    std::vector<NewPersonDlg*> m_coveringDialogs;
    AlarmRepeatWindow* m_alarmRepeat = nullptr;
};
