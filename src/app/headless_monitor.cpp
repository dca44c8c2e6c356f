#include "app/headless_monitor.h"

#include <ctime>

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "session/ended_device_session.h"
#include "session/journal_file.h"
#include "session/session_files.h"
#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_ALARM_NOT_AT_CENTRAL = 10321;
} // namespace

HeadlessMonitor::HeadlessMonitor(const wxString& dataDir, std::unique_ptr<AlarmCenter> alarms, PostToUi post,
                                 std::unique_ptr<NetworkLink> link)
    : m_dataDir(dataDir), m_alarms(std::move(alarms)), m_monitor(*this, std::move(post))
{
    if (link)
        m_broadcast = std::make_unique<SessionBroadcast>(std::move(link), [this] { return m_alarms.get(); });
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
    {
        m_sessions[slot] = std::make_unique<DeviceSession>(slot);
        m_alarms->Watch(slot, &m_sessions[slot]->Alarms());
    }
}

HeadlessMonitor::~HeadlessMonitor() = default;

wxString UnattendedSessionName(int port, int64_t start)
{
    return wxString::Format("COM%d ", port) + wxDateTime(static_cast<time_t>(start)).Format("%Y-%m-%d %H-%M-%S");
}

void HeadlessMonitor::OnSessionStarted(int slot, int port)
{
    m_sessions[slot]->Begin(JournalDirectory(m_dataDir), port, m_alarms->Now());
    m_alarms->Update();
    m_sessionStart[slot] = std::time(nullptr);
    if (m_broadcast)
        m_broadcast->Started(slot, port, *m_sessions[slot]);
}

void HeadlessMonitor::OnFrame(int slot, const uint8_t* frame5, int64_t arrivalSecond)
{
    const bool recordStored = m_sessions[slot]->OnFrame(frame5, arrivalSecond, m_alarms->Now());
    m_alarms->Update();
    if (m_broadcast)
        m_broadcast->Frame(slot, *m_sessions[slot], recordStored);
}

void HeadlessMonitor::OnSessionEnded(int slot, int port)
{
    m_sessions[slot]->End(m_alarms->Now());
    if (m_broadcast)
        m_broadcast->Ended(slot);
    std::unique_ptr<DeviceSession> ended =
        std::exchange(m_sessions[slot], std::make_unique<DeviceSession>(slot, m_sessions[slot]->Limits()));
    m_alarms->Watch(slot, &m_sessions[slot]->Alarms());
    m_alarms->Update();

    EndedDeviceSession session(port, std::move(ended));
    if (session.IsEmpty())
    {
        session.Finish();
        return;
    }
    PersonInfo person = session.Person();
    person.SetStartTime(session.StartText());
    const wxString base = UnattendedSessionName(port, m_sessionStart[slot]);
    wxString name = base;
    for (int n = 2; wxFileName(m_dataDir, name + ".spo").Exists(); ++n)
        name = base + wxString::Format(" (%d)", n);
    const SessionWriteResult written = WriteSessionFiles(m_dataDir, name, person, *session.Records(),
                                                              session.CompanionText());
    if (!written.ok)
    {
        // The journal stays: the next start with a window offers it.
        wxLogError("The session of COM%d was not saved: %s: %s", port, written.failedPath, written.reason);
        session.Keep();
        return;
    }
    m_saved.push_back(wxFileName(m_dataDir, name + ".spo").GetFullPath());
    session.Finish();
}

void HeadlessMonitor::OnConnectFailed(int port) { wxLogError("Can't open COM%d", port); }

void HeadlessMonitor::Tick()
{
    const AlarmInstant now = m_alarms->Now();
    for (auto& session : m_sessions)
        session->Tick(now);
    m_alarms->Update();
    if (!m_broadcast)
        return;
    std::array<const DeviceSession*, SLOT_COUNT> live{};
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        live[slot] = m_monitor.IsLive(slot) ? m_sessions[slot].get() : nullptr;
    m_broadcast->Tick(live);
    for (const AlarmSnapshotEntry& a : m_broadcast->TakeNewlyUnconfirmed())
        wxLogWarning("%s: %s, COM%d", wxString(LangText(TEXT_ALARM_NOT_AT_CENTRAL)), wxString::FromUTF8(a.alarm.kind),
                     m_monitor.Port(a.slot));
}

void HeadlessMonitor::Stop()
{
    m_monitor.SetDetection(false);
    m_monitor.CloseAll();
    if (m_broadcast)
        m_broadcast->Close(std::time(nullptr));
}

void HeadlessMonitor::StopKeepingJournals()
{
    m_monitor.StopReading();
    for (auto& session : m_sessions)
        session->recording.Abandon();
}
