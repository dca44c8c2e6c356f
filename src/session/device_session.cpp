/*
 * Runs one device slot's session: Begin starts the alarms and the recording, OnFrame decodes each
 * frame into the ring and lets the alarms judge it, and Tick and End drive the technical alarms.
 * The alarm log and limits are handed to the recording as companion text, but only when they
 * changed since the last hand-over, and a long log at most every ten seconds. Begin must come
 * first because it resets the hand-over state.
 */
#include "session/device_session.h"

#include "session/session_companion.h"

namespace
{
constexpr int COMPANION_UPDATE_SECONDS = 10;
// Logs up to this size are handed over with every change.
constexpr std::size_t COMPANION_SMALL_LOG = 1000;
} // namespace

DeviceSession::DeviceSession(int slot, const AlarmLimits& limits) : slot(slot), alarms(slot), limits(limits) {}

void DeviceSession::Begin(const wxString& journalDir, int port, const AlarmInstant& now)
{
    alarms.Start(now);
    recording.Begin(journalDir, port);
    // Resetting marks nothing as given yet, so the first update always hands over the text.
    companionGiven = CompanionState();
    UpdateCompanion(now, true);
}

bool DeviceSession::OnFrame(const uint8_t* frame5, int64_t arrivalSecond, const AlarmInstant& now)
{
    // The alarms see every frame for signal validity, but limits are judged only on a stored
    // record, at most one per second.
    const bool recordStored = ring.Decode(frame5, arrivalSecond);
    const OxiPacket& current = ring.Current();
    const bool valid = ring.IsCurrentValid();
    alarms.OnFrame(now, valid);
    if (!recordStored)
        return false;
    alarms.EvaluateLimits(now, current.Spo2(), valid, current.PulseRate(), limits);
    recording.NoteRecordStored(ring);
    return true;
}

void DeviceSession::Tick(const AlarmInstant& now)
{
    alarms.Tick(now);
    UpdateCompanion(now, false);
}

void DeviceSession::End(const AlarmInstant& now)
{
    alarms.Stop(now);
    UpdateCompanion(now, true);
}

std::string DeviceSession::CompanionText() const
{
    return SessionCompanionText(alarms.Log(), limits, slot);
}

void DeviceSession::UpdateCompanion(const AlarmInstant& now, bool force)
{
    const AlarmLog& log = alarms.Log();
    const auto lastTime = log.Empty() ? std::chrono::system_clock::time_point() : log.Entries().back().time;
    // Size, time of the last entry and limits together stand for the log's state, so an appended
    // entry or a limit change counts as a change.
    const bool changed = !companionGiven.given || log.Size() != companionGiven.size ||
                         lastTime != companionGiven.lastTime || limits != companionGiven.limits;
    if (!changed && !force)
        return;
    // Throttles only logs over 1000 entries: with the last hand-over 4 s ago a change waits, and
    // since companionGiven is not updated, a later Tick picks it up after 10 s. Forced updates at
    // Begin and End always go through.
    if (!force && companionGiven.given && log.Size() > COMPANION_SMALL_LOG &&
        now.tick - companionGiven.at.tick < std::chrono::seconds(COMPANION_UPDATE_SECONDS))
        return;
    recording.SetCompanion(CompanionText());
    companionGiven.size = log.Size();
    companionGiven.lastTime = lastTime;
    companionGiven.limits = limits;
    companionGiven.given = true;
    companionGiven.at = now;
}
