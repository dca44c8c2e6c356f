/*
 * Computes what the window shows of its slots from the monitor and the sessions. Select keeps the
 * selected index; UpdateSelection rebuilds that slot's label and stores it; ChangeTrendLength
 * stores the selected slot's trend length; TakeJournalNotices moves each slot's journal messages
 * onto the notice board. Labels start as just the slot number, trend lengths start at 600 seconds,
 * and both are kept per slot across sessions.
 */
#include "frame/slot_presenter.h"

#include <wx/log.h>

#include "frame/session_summary.h"
#include "settings/ui_texts.h"

namespace
{
const int TEXT_FRAMES_LOST = 10233;
const int TEXT_JOURNAL_FAILED = 10232;
const int TEXT_JOURNAL_REMADE = 10250;
constexpr int FIRST_TREND_SECONDS = 600;
} // namespace

SlotPresenter::SlotPresenter(const DeviceMonitor& monitor, SlotSessions& sessions)
    : m_monitor(monitor), m_sessions(sessions)
{
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        m_labels[i] = wxString::Format("<%d> : ", i + 1);
        m_trendSeconds[i] = FIRST_TREND_SECONDS;
    }
}

bool SlotPresenter::Select(int n)
{
    // An index out of 0..SLOT_COUNT-1, or the one already selected, changes nothing and returns
    // false.
    if (n < 0 || n >= SLOT_COUNT || n == m_selected)
        return false;
    m_selected = n;
    return true;
}

DeviceButtonState SlotPresenter::Button(int n) const
{
    // The alarm look wins over live; a slot in neither state shows idle.
    const DeviceButtonLook look = m_monitor.State(n) == SlotState::LiveAlarm ? DeviceButtonLook::Alarm
                                  : m_monitor.IsLive(n)                      ? DeviceButtonLook::Live
                                                                             : DeviceButtonLook::Idle;
    return DeviceButtonState{look, n == m_selected};
}

BarSelection SlotPresenter::UpdateSelection()
{
    const int s = m_selected;
    const bool live = m_monitor.IsLive(s);
    wxString& label = m_labels[s];
    // m_sessions[s] is dereferenced, so the selected slot must hold a session object here.
    label = SlotInfoLabel(s, live, m_monitor.Port(s), m_sessions[s]->person.NameText());
    const uint64_t dropped = m_monitor.DroppedFrames(s);
    // Lost frames, when there are any, add a third line with their count.
    if (dropped > 0)
        label += wxString::Format("\r\n%s %llu", LangText(TEXT_FRAMES_LOST), static_cast<unsigned long long>(dropped));
    return BarSelection{label, live, TrendLengthIndex(m_trendSeconds[s])};
}

std::optional<TrendSetting> SlotPresenter::ChangeTrendLength(int seconds)
{
    if (!m_monitor.IsLive(m_selected) || seconds == m_trendSeconds[m_selected])
        return std::nullopt;
    const TrendSetting setting = ChooseTrendSetting(seconds);
    // The setting's seconds are stored, not the requested ones, so the next request is compared
    // with what was actually chosen.
    m_trendSeconds[m_selected] = setting.seconds;
    return setting;
}

bool SlotPresenter::TakeJournalNotices()
{
    bool changed = false;
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        SessionRecording& recording = m_sessions[i]->recording;
        const wxString remade = recording.TakeRemade();
        if (!remade.empty())
        {
            wxLogMessage("%s %s", wxString(LangText(TEXT_JOURNAL_REMADE)), remade);
            // Both notices use the slot's key NOTICE_JOURNAL_FIRST + i; when both arrive in one
            // pass, the failure is set second.
            changed |= m_notices.Set(NOTICE_JOURNAL_FIRST + i, wxString(LangText(TEXT_JOURNAL_REMADE)) + " " + remade);
        }
        const wxString failure = recording.TakeFailure();
        if (failure.empty())
            continue;
        wxLogMessage("%s", failure);
        changed |= m_notices.Set(NOTICE_JOURNAL_FIRST + i, wxString(LangText(TEXT_JOURNAL_FAILED)) + " " + failure);
    }
    return changed;
}
