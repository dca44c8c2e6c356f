/*
 * Turns the owner's device-session events into calls on the link's publisher. Started stamps the
 * slot's start time and port, opens its alarm feed and publishes the description. Frame sends the
 * wave sample and, after a stored record, the record with its offset and the alarm events the feed
 * yields. Tick republishes changed descriptions, drains the feeds, ticks the link and follows
 * unconfirmed alarms. Arrays indexed by slot carry the start, port, feed and last description
 * between calls, so a slot's Started must come before its Frame and Ended. Central requests run on
 * the alarm center fetched when each one arrives.
 */
#include "frame/session_broadcast.h"

#include <algorithm>
#include <ctime>

namespace
{
// Two entries are the same alarm when slot, session, id and kind all agree; FollowUnconfirmed uses
// this to tell new unconfirmed alarms from ones already seen.
bool SameAlarm(const AlarmSnapshotEntry& a, const AlarmSnapshotEntry& b)
{
    return a.slot == b.slot && a.alarm.session == b.alarm.session && a.alarm.id == b.alarm.id &&
           a.alarm.kind == b.alarm.kind;
}

// Every published field is compared, so a new patient name or any changed limit makes Tick send
// the description again.
bool SameDescription(const DeviceDescription& a, const DeviceDescription& b)
{
    return a.session == b.session && a.port == b.port && a.label == b.label && a.patient == b.patient &&
           a.spo2Low == b.spo2Low && a.pulseHigh == b.pulseHigh && a.pulseLow == b.pulseLow;
}

AlarmRequestHandlers HandlersOn(std::function<AlarmCenter*()> alarms)
{
    AlarmRequestHandlers h;
    // The center is fetched at each request, not captured once; a null center, or a wire kind with
    // no AlarmKind, answers false without acknowledging anything.
    h.acknowledge = [alarms](int slot, const AlarmEventMessage& alarm) {
        AlarmCenter* center = alarms();
        AlarmKind kind;
        return center != nullptr && AlarmKindOfWire(alarm.kind, &kind) && center->Acknowledge(slot, kind, alarm.id);
    };
    // A pause that runs already is what was asked for; a second request
    // does not end it, as a second press of the button would.
    h.pauseAudio = [alarms] {
        AlarmCenter* center = alarms();
        if (center == nullptr)
            return false;
        if (!center->IsAudioPaused())
            center->ToggleAudioPause();
        // The answer is the pause state after the call, so true whenever audio ends up paused.
        return center->IsAudioPaused();
    };
    return h;
}
} // namespace

SessionBroadcast::SessionBroadcast(std::unique_ptr<NetworkLink> link, std::function<AlarmCenter*()> alarms)
    : m_link(std::move(link))
{
    // The handlers are set once and hold only the function, so they follow whatever center it
    // returns later.
    m_link->Publisher().SetAlarmRequestHandlers(HandlersOn(std::move(alarms)));
}

DeviceDescription SessionBroadcast::Describe(int slot, const DeviceSession& session) const
{
    DeviceDescription d;
    d.session = static_cast<uint64_t>(m_start[slot]);
    d.port = m_port[slot];
    // The label is the port's number after "COM", e.g. port 3 gives "COM3".
    d.label = "COM" + std::to_string(m_port[slot]);
    d.patient = std::string(session.person.NameText().utf8_str());
    d.spo2Low = session.Limits().spo2Low;
    d.pulseHigh = session.Limits().pulseHigh;
    d.pulseLow = session.Limits().pulseLow;
    return d;
}

void SessionBroadcast::Started(int slot, int port, const DeviceSession& session)
{
    // Frame's record offset, the feed and Describe all read the start and port stored here, so
    // this runs first for a slot.
    m_start[slot] = std::time(nullptr);
    m_port[slot] = port;
    m_feeds[slot].Begin(static_cast<uint64_t>(m_start[slot]));
    m_described[slot] = Describe(slot, session);
    m_link->Publisher().StartSession(slot, static_cast<uint64_t>(m_start[slot]), m_described[slot]);
}

void SessionBroadcast::Frame(int slot, const DeviceSession& session, bool recordStored)
{
    const CPacketRing& ring = session.Ring();
    SessionPublisher& publisher = m_link->Publisher();
    publisher.Frame(slot, ring.Current());
    if (!recordStored || ring.Latest() == nullptr)
        return;
    // The offset is the store time minus the start, e.g. start 1000 and store 1075 give 75; a
    // store time before the start is clamped to 0 rather than wrapping in the unsigned cast.
    const int64_t offset = ring.LastStoreTime() - m_start[slot];
    publisher.Record(slot, static_cast<uint32_t>(offset < 0 ? 0 : offset), *ring.Latest());
    // A record is what the physiological alarms are judged on; the
    // technical ones change with time and go out from Tick.
    PublishAlarms(slot, session);
}

void SessionBroadcast::PublishAlarms(int slot, const DeviceSession& session)
{
    // One publisher time stamps every event of this batch.
    const auto now = PublisherClock::now();
    for (const AlarmEventMessage& e : m_feeds[slot].Take(session.Alarms(), session.Limits(), std::time(nullptr)))
        m_link->Publisher().Alarm(slot, e, now);
}

void SessionBroadcast::Ended(int slot)
{
    // The feed's closing events go out before EndSession, so they belong to the session they end.
    for (const AlarmEventMessage& e : m_feeds[slot].End(std::time(nullptr)))
        m_link->Publisher().Alarm(slot, e, PublisherClock::now());
    m_link->Publisher().EndSession(slot);
}

void SessionBroadcast::Tick(const std::array<const DeviceSession*, SLOT_COUNT>& live)
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
    {
        // A slot that is not live gets neither alarms nor a description check.
        if (live[slot] == nullptr)
            continue;
        PublishAlarms(slot, *live[slot]);
        const DeviceDescription d = Describe(slot, *live[slot]);
        if (!SameDescription(d, m_described[slot]))
        {
            m_described[slot] = d;
            m_link->Publisher().Describe(slot, d);
        }
    }
    // The link's tick and the unconfirmed check come after every slot has published, with one
    // clock reading for both.
    const auto now = PublisherClock::now();
    m_link->Tick(now);
    FollowUnconfirmed(now);
}

void SessionBroadcast::FollowUnconfirmed(PublisherClock::time_point now)
{
    // m_unconfirmed holds the previous tick's list; an entry is added to m_newlyUnconfirmed only
    // when absent from it, so an alarm that stays unconfirmed is reported once, and one that drops
    // out and comes back is reported again.
    const std::vector<AlarmSnapshotEntry> unconfirmed = m_link->Publisher().UnconfirmedAlarms(now);
    m_hasUnconfirmed = !unconfirmed.empty();
    for (const AlarmSnapshotEntry& a : unconfirmed)
    {
        const auto known = [&](const AlarmSnapshotEntry& b) { return SameAlarm(a, b); };
        if (std::none_of(m_unconfirmed.begin(), m_unconfirmed.end(), known))
            m_newlyUnconfirmed.push_back(a);
    }
    m_unconfirmed = unconfirmed;
}

std::vector<AlarmSnapshotEntry> SessionBroadcast::TakeNewlyUnconfirmed()
{
    std::vector<AlarmSnapshotEntry> out;
    // Swapping hands over the pending entries and leaves the member empty, so each one is taken
    // once.
    out.swap(m_newlyUnconfirmed);
    return out;
}

void SessionBroadcast::Close(int64_t calendarNow) { m_link->Close(calendarNow); }
