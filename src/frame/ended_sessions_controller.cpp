/*
 * Hands ended device sessions to a SessionQuestions queue and marks their views as ended but not
 * saved until each question is answered. SessionQuestions reports back through three callbacks: a
 * dialog shown, a dialog closed, and a session finished. Shown dialogs are kept in a list, and the
 * newest one decides where the alarm repeat window goes. While that dialog is on screen, the
 * window shows the alarm boxes of every view in alarm beside it, because the dialog may cover the
 * views.
 */
#include "frame/ended_sessions_controller.h"

#include <algorithm>
#include <utility>

#include <wx/display.h>

#include "display/device_display.h"
#include "frame/alarm_repeat_place.h"
#include "frame/alarm_repeat_window.h"
#include "frame/area_refresh.h"
#include "frame/gui_poster.h"
#include "session/ended_session.h"
#include "session/new_person_dlg.h"
#include "settings/ui_texts.h"

namespace
{
// Ids passed to LangText for the view's note and the message about files not offered.
const int TEXT_SESSION_ENDED_NOT_SAVED = 10280;
const int TEXT_FILES_NOT_OFFERED = 10270;
} // namespace

EndedSessionsController::EndedSessionsController(wxWindow* frame, const std::array<CDeviceDisplay*, SLOT_COUNT>& views,
                                                 const DeviceMonitor& monitor, std::function<wxString()> dataDir,
                                                 int fontSize)
    : m_frame(frame), m_views(views), m_monitor(monitor)
{
    // The callbacks capture this, so they must not run after the controller is gone; m_questions
    // is its member and is destroyed with it.
    SessionQuestions::Watch watch;
    watch.shown = [this](NewPersonDlg* question, const EndedSession&) { WatchCoveringDialog(question); };
    watch.closed = [this](NewPersonDlg* question) { ForgetCoveringDialog(question); };
    watch.finished = [this](const EndedSession& session) { OnSessionFinished(session); };
    m_questions = std::make_unique<SessionQuestions>(frame, MakeGuiPoster(frame), std::move(dataDir), fontSize,
                                                     std::move(watch));
}

EndedSessionsController::~EndedSessionsController() = default;

// Queues the session first, so ShowSessionEnded finds it through HasSessionOf and sets the note.
void EndedSessionsController::Add(int slot, std::unique_ptr<EndedSession> session)
{
    m_questions->Add(std::move(session));
    ShowSessionEnded(slot);
}

void EndedSessionsController::OfferLeftSessions(LeftSessions left)
{
    for (auto& session : left.sessions)
        m_questions->Add(std::move(session));
    // The message is added only when some files were not offered.
    if (!left.notOffered.empty())
        m_questions->AddMessage(LangText(TEXT_FILES_NOT_OFFERED), left.notOffered);
}

// Resets the view, adds the note only while a question for the slot is still queued, then paints
// the view onto its canvas. The screen is refreshed only for a non-empty area.
void EndedSessionsController::ShowSessionEnded(int slot)
{
    CDeviceDisplay& view = *m_views[slot];
    view.Reset();
    if (m_questions->HasSessionOf(slot))
        view.SetNote(LangText(TEXT_SESSION_ENDED_NOT_SAVED));
    const wxRect area = view.PaintOnCanvas(true, true);
    if (!area.IsEmpty())
        RefreshArea(*m_frame, area);
}

void EndedSessionsController::OnSessionFinished(const EndedSession& session)
{
    // The view of an unplugged device keeps its note until its question is
    // answered; a new session in the slot has replaced it already.
    const int slot = session.Slot();
    // Skips slots below 0, live slots and views with no note, then runs ShowSessionEnded again,
    // which sets the note only if another question for the slot remains.
    if (slot >= 0 && !m_monitor.IsLive(slot) && !m_views[slot]->GetNote().empty())
        ShowSessionEnded(slot);
}

void EndedSessionsController::WatchCoveringDialog(NewPersonDlg* dialog)
{
    // The same dialog can be pushed more than once; ForgetCoveringDialog removes every copy.
    m_coveringDialogs.push_back(dialog);
    // Once the dialog is on screen, and again wherever a window manager or
    // the user puts it; the alarm timer keeps the boxes current.
    m_frame->CallAfter([this] { UpdateAlarmRepeat(); });
    auto follow = [this](wxEvent& event) {
        // Skip lets the dialog handle its own move and size as usual.
        event.Skip();
        UpdateAlarmRepeat();
    };
    dialog->Bind(wxEVT_MOVE, follow);
    dialog->Bind(wxEVT_SIZE, follow);
}

void EndedSessionsController::ForgetCoveringDialog(NewPersonDlg* dialog)
{
    // Removes all entries for the dialog, then updates, so the window may move to an earlier
    // dialog or hide.
    m_coveringDialogs.erase(std::remove(m_coveringDialogs.begin(), m_coveringDialogs.end(), dialog),
                            m_coveringDialogs.end());
    UpdateAlarmRepeat();
}

// Only the newest covering dialog counts, and only while it is shown. With no dialog, a hidden one
// or no view in alarm, the window is hidden. Otherwise it is created on first need, filled with
// the boxes and placed by PlaceAlarmRepeat from the dialog's rectangle, its clear band and its
// display's work area. It is resized only when the place changed and shown without taking focus
// from the dialog.
void EndedSessionsController::UpdateAlarmRepeat()
{
    std::vector<CAlarmLines> boxes;
    NewPersonDlg* const covering = m_coveringDialogs.empty() ? nullptr : m_coveringDialogs.back();
    if (covering && covering->IsShown())
    {
        for (const CDeviceDisplay* view : m_views)
            if (view->HasAlarm())
                boxes.push_back(view->GetAlarmLines());
    }
    if (boxes.empty())
    {
        if (m_alarmRepeat && m_alarmRepeat->IsShown())
            m_alarmRepeat->Hide();
        return;
    }
    if (!m_alarmRepeat)
        m_alarmRepeat = new AlarmRepeatWindow(m_frame);
    m_alarmRepeat->SetBoxes(boxes);

    const int display = wxDisplay::GetFromWindow(covering);
    // Falls back to display 0 when the dialog lies on no display.
    const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxRect dialog = covering->GetScreenRect();
    const wxRect band = covering->ClearBandOnScreen();
    const wxSize size = m_alarmRepeat->BoxesSize();
    const LayoutBox place =
        PlaceAlarmRepeat(size.x, size.y, {dialog.x, dialog.y, dialog.width, dialog.height},
                         {band.x, band.y, band.width, band.height}, {work.x, work.y, work.width, work.height});
    const wxRect placeRect(place.x, place.y, place.width, place.height);
    if (m_alarmRepeat->GetRect() != placeRect)
        m_alarmRepeat->SetSize(placeRect);
    if (!m_alarmRepeat->IsShown())
        m_alarmRepeat->ShowWithoutActivating();
}
