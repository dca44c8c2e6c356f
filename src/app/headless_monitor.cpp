/*
 * Keeps one DeviceSession per slot, feeds it the device monitor's callbacks and updates the alarm
 * center after each change. When a link exists, frames, stored records and alarm events are
 * published per slot. An ended session is swapped for a fresh one with the same limits, then
 * written to the data directory under a port-and-start name, or left as a journal when writing
 * fails. Tick advances the sessions' time and the link, and Stop ends detection and the sessions
 * before it closes the link.
 */
#include "app/headless_monitor.h"

#include <ctime>

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "session/ended_device_session.h"
#include "session/journal_file.h"
#include "session/session_files.h"

HeadlessMonitor::HeadlessMonitor(const wxString& dataDir, std::unique_ptr<AlarmCenter> alarms, PostToUi post,
                                 std::unique_ptr<NetworkLink> link)
    : m_dataDir(dataDir), m_alarms(std::move(alarms)), m_link(std::move(link)), m_monitor(*this, std::move(post))
{
    // Every slot holds a session from the start, so callbacks and Tick never meet an empty slot;
    // the alarm center watches each session's alarm set.
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
    {
        m_sessions[slot] = std::make_unique<DeviceSession>(slot);
        m_alarms->Watch(slot, &m_sessions[slot]->Alarms());
    }
}

HeadlessMonitor::~HeadlessMonitor() = default;

// Local time as %Y-%m-%d %H-%M-%S, with hyphens in place of colons; for port 3 the name begins
// "COM3 ".
wxString UnattendedSessionName(int port, int64_t start)
{
    return wxString::Format("COM%d ", port) + wxDateTime(static_cast<time_t>(start)).Format("%Y-%m-%d %H-%M-%S");
}

DeviceDescription HeadlessMonitor::Describe(int slot, int port) const
{
    DeviceDescription d;
    d.port = port;
    d.label = std::string(wxString::Format("COM%d", port).utf8_str());
    d.patient = std::string(m_sessions[slot]->person.NameText().utf8_str());
    d.spo2Low = m_sessions[slot]->Limits().spo2Low;
    d.pulseHigh = m_sessions[slot]->Limits().pulseHigh;
    d.pulseLow = m_sessions[slot]->Limits().pulseLow;
    return d;
}

void HeadlessMonitor::OnSessionStarted(int slot, int port)
{
    m_sessions[slot]->Begin(JournalDirectory(m_dataDir), port, m_alarms->Now());
    m_alarms->Update();
    // The wall-clock start is the base of record offsets and of the saved file's name.
    m_sessionStart[slot] = std::time(nullptr);
    if (m_link)
    {
        m_alarmFeeds[slot].Begin(static_cast<uint64_t>(m_sessionStart[slot]));
        m_link->Publisher().StartSession(slot, static_cast<uint64_t>(m_sessionStart[slot]), Describe(slot, port));
    }
}

void HeadlessMonitor::OnFrame(int slot, const uint8_t* frame5, int64_t arrivalSecond)
{
    const bool recordStored = m_sessions[slot]->OnFrame(frame5, arrivalSecond, m_alarms->Now());
    m_alarms->Update();
    const CPacketRing& ring = m_sessions[slot]->Ring();
    if (!m_link)
        return;
    SessionPublisher& publisher = m_link->Publisher();
    publisher.Frame(slot, ring.Current());
    // A frame always goes out; a record and the alarm check go out only when this frame stored
    // one.
    if (!recordStored || ring.Latest() == nullptr)
        return;
    // Whole seconds since the start, never negative: a record stored at second 95 of a session
    // started at 100 is sent at offset 0.
    const int64_t offset = ring.LastStoreTime() - m_sessionStart[slot];
    publisher.Record(slot, static_cast<uint32_t>(offset < 0 ? 0 : offset), *ring.Latest());
    // A record is what the physiological alarms are judged on; the
    // technical ones change with time and go out from Tick.
    PublishAlarms(slot);
}

void HeadlessMonitor::PublishAlarms(int slot)
{
    const auto now = PublisherClock::now();
    for (const AlarmEventMessage& e :
         m_alarmFeeds[slot].Take(m_sessions[slot]->Alarms(), m_sessions[slot]->Limits(), std::time(nullptr)))
        m_link->Publisher().Alarm(slot, e, now);
}

void HeadlessMonitor::OnSessionEnded(int slot, int port)
{
    m_sessions[slot]->End(m_alarms->Now());
    // The ended session leaves the slot and its successor keeps the limits; the alarm center is
    // re-pointed before Update, so it never reads the ended set.
    std::unique_ptr<DeviceSession> ended =
        std::exchange(m_sessions[slot], std::make_unique<DeviceSession>(slot, m_sessions[slot]->Limits()));
    m_alarms->Watch(slot, &m_sessions[slot]->Alarms());
    m_alarms->Update();
    if (m_link)
    {
        for (const AlarmEventMessage& e : m_alarmFeeds[slot].End(std::time(nullptr)))
            m_link->Publisher().Alarm(slot, e, PublisherClock::now());
        m_link->Publisher().EndSession(slot);
    }

    EndedDeviceSession session(port, std::move(ended));
    // With nothing recorded, the session is finished without writing files.
    if (session.IsEmpty())
    {
        session.Finish();
        return;
    }
    PersonInfo person = session.Person();
    person.SetStartTime(session.StartText());
    const wxString base = UnattendedSessionName(port, m_sessionStart[slot]);
    wxString name = base;
    // When "<base>.spo" exists, "<base> (2)" is tried, then "(3)", until a name is free.
    for (int n = 2; wxFileName(m_dataDir, name + ".spo").Exists(); ++n)
        name = base + wxString::Format(" (%d)", n);
    const SessionWriteResult written = WriteSessionFiles(m_dataDir, name, person, *session.Records());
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
    if (m_link)
    {
        for (int slot = 0; slot < SLOT_COUNT; ++slot)
            if (m_monitor.IsLive(slot))
                PublishAlarms(slot);
        m_link->Tick(PublisherClock::now());
    }
}

void HeadlessMonitor::Stop()
{
    // Detection goes off first, so no new session starts while all of them are closed.
    m_monitor.SetDetection(false);
    m_monitor.CloseAll();
    if (m_link)
        m_link->Close(std::time(nullptr));
}

void HeadlessMonitor::StopKeepingJournals()
{
    m_monitor.StopReading();
    // The recordings are abandoned, not ended, so their journals are left for the next start.
    for (auto& session : m_sessions)
        session->recording.Abandon();
}
