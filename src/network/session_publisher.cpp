/*
 * Turns a monitor's device events into MQTT messages through the injected publish function,
 * keeping per-slot session state and a list of active alarms. StartSession resets a slot and
 * publishes its retained description. Record stores each record under its sequence number for
 * Resend and publishes it. Frame buffers wave samples until a batch fills, Tick's interval passes
 * or the session ends. Alarm updates the active list and republishes the retained snapshot.
 * Command decodes a central's request and routes it to a confirmation, a resend or an alarm
 * request, the last answered on the reply topic.
 */
#include "network/session_publisher.h"

#include <algorithm>
#include <utility>

namespace
{
// Records, descriptions, status, alarms and replies go with QoS 1; the latest record, wave and
// heartbeat go with QoS 0.
constexpr int QOS_AT_MOST_ONCE = 0;
constexpr int QOS_AT_LEAST_ONCE = 1;
// Heartbeat interval, checked in Tick.
constexpr std::chrono::milliseconds BEAT_INTERVAL{1000};
} // namespace

SessionPublisher::SessionPublisher(PublishMessage publish, const MonitorTopics& topics)
    : m_publish(std::move(publish)), m_topics(topics)
{
}

void SessionPublisher::AnnounceOnline(int64_t calendarNow)
{
    // The snapshot is published again after every online announcement, so active alarms reach the
    // broker with the new status.
    m_publish(m_topics.Of(MonitorTopic::Status), EncodeStatus({MonitorState::Online, "", calendarNow}),
              QOS_AT_LEAST_ONCE, true, 0);
    PublishSnapshot();
}

void SessionPublisher::StartSession(int slot, uint64_t session, const DeviceDescription& description)
{
    if (!IsSlot(slot))
        return;
    Slot& s = m_slots[slot];
    s.running = true;
    s.session = session;
    s.nextSequence = 0;
    // Records are cleared only here, so those of an ended session stay available to Resend until
    // the slot's next session.
    s.records.Clear();
    s.wave = WaveBatch();
    // Wave batch numbering restarts at frame 0 for each session.
    s.frames = 0;
    // Comes after running is set, since Describe ignores slots that are not running.
    Describe(slot, description);
}

void SessionPublisher::Describe(int slot, const DeviceDescription& description)
{
    if (!IsSlot(slot) || !m_slots[slot].running)
        return;
    DeviceDescription d = description;
    // The session number is taken from the slot, whatever the caller's description holds.
    d.session = m_slots[slot].session;
    m_publish(m_topics.Of(slot, DeviceTopic::Description), EncodeDescription(d), QOS_AT_LEAST_ONCE, true, 0);
}

void SessionPublisher::EndSession(int slot)
{
    if (!IsSlot(slot) || !m_slots[slot].running)
        return;
    // Buffered wave samples go out before the slot stops.
    FlushWave(slot);
    m_slots[slot].running = false;
    // An empty retained message removes what the broker kept.
    m_publish(m_topics.Of(slot, DeviceTopic::Description), "", QOS_AT_LEAST_ONCE, true, 0);
    m_publish(m_topics.Of(slot, DeviceTopic::Now), "", QOS_AT_LEAST_ONCE, true, 0);
    // Drops every active alarm of the slot; the snapshot is republished only if one was dropped.
    const auto ended = std::remove_if(m_active.begin(), m_active.end(), [&](const ActiveAlarm& a) { return a.slot == slot; });
    if (ended != m_active.end())
    {
        m_active.erase(ended, m_active.end());
        PublishSnapshot();
    }
}

void SessionPublisher::Record(int slot, uint32_t offsetSeconds, const OxiPacket& record)
{
    if (!IsSlot(slot) || !m_slots[slot].running)
        return;
    Slot& s = m_slots[slot];
    const WireRecord r{offsetSeconds, record};
    // Each record goes out as a batch of one. Example: nextSequence 41 gives a batch starting at
    // 41, stored under 41, and the next record gets 42.
    RecordBatch batch{s.session, s.nextSequence, {r}};
    s.records.Store(s.nextSequence, r);
    ++s.nextSequence;
    m_publish(m_topics.Of(slot, DeviceTopic::Records), EncodeRecords(WireKind::Records, batch), QOS_AT_LEAST_ONCE,
              false, 0);
    // The same batch, encoded as Latest, is retained on the now topic and expires after
    // LATEST_EXPIRY_SECONDS.
    m_publish(m_topics.Of(slot, DeviceTopic::Now), EncodeRecords(WireKind::Latest, batch), QOS_AT_MOST_ONCE, true,
              LATEST_EXPIRY_SECONDS);
}

void SessionPublisher::Frame(int slot, const OxiPacket& frame)
{
    if (!IsSlot(slot) || !m_slots[slot].running)
        return;
    Slot& s = m_slots[slot];
    if (s.wave.samples.empty())
    {
        s.wave.session = s.session;
        // A batch is numbered by the frames counted so far in the session. Example: after 100
        // frames the next batch starts at 100.
        s.wave.firstSequence = s.frames;
    }
    ++s.frames;
    // Keeps the low 7 bits of the wave value and the low 5 bits of the flags.
    s.wave.samples.push_back(WireWaveSample{static_cast<uint8_t>(frame.Wave() & 0x7F),
                                            static_cast<uint8_t>(frame.Flags() & 0x1F)});
    // A full batch goes out at once instead of waiting for Tick.
    if (s.wave.samples.size() >= WIRE_MAX_WAVE)
        FlushWave(slot);
}

void SessionPublisher::FlushWave(int slot)
{
    Slot& s = m_slots[slot];
    if (s.wave.samples.empty())
        return;
    m_publish(m_topics.Of(slot, DeviceTopic::Wave), EncodeWave(s.wave), QOS_AT_MOST_ONCE, false, 0);
    s.wave.samples.clear();
}

void SessionPublisher::Alarm(int slot, const AlarmEventMessage& event, PublisherClock::time_point now)
{
    if (!IsSlot(slot))
        return;
    // The event is published before the active list changes, whatever its kind.
    m_publish(m_topics.Of(slot, DeviceTopic::Alarm), EncodeAlarmEvent(event), QOS_AT_LEAST_ONCE, false, 0);
    // One alarm is the same slot, session, id and kind.
    const auto same = [&](const ActiveAlarm& a) {
        return a.slot == slot && a.event.session == event.session && a.event.id == event.id &&
               a.event.kind == event.kind;
    };
    auto it = std::find_if(m_active.begin(), m_active.end(), same);
    switch (event.event)
    {
    case AlarmEventKind::Start:
        // A repeated start is ignored, so since keeps the first start time.
        if (it == m_active.end())
            m_active.push_back(ActiveAlarm{slot, event, now, false});
        break;
    case AlarmEventKind::Acknowledged:
        if (it != m_active.end())
            it->event.event = AlarmEventKind::Acknowledged;
        break;
    case AlarmEventKind::End:
        if (it != m_active.end())
            m_active.erase(it);
        break;
    }
    // Republished after every event, even when the list did not change.
    PublishSnapshot();
}

void SessionPublisher::PublishSnapshot()
{
    std::vector<AlarmSnapshotEntry> snapshot;
    for (const ActiveAlarm& a : m_active)
    {
        // Capped at WIRE_MAX_SNAPSHOT entries, taken in the order the alarms started.
        if (snapshot.size() == WIRE_MAX_SNAPSHOT)
            break;
        snapshot.push_back(AlarmSnapshotEntry{a.slot, a.event});
    }
    m_publish(m_topics.Of(MonitorTopic::Alarms), EncodeAlarmSnapshot(snapshot), QOS_AT_LEAST_ONCE, true, 0);
}

void SessionPublisher::Command(const std::string& payload, PublisherClock::time_point now)
{
    CommandMessage command;
    if (!DecodeCommand(payload.data(), payload.size(), &command))
    {
        // A payload that does not decode is only counted; no reply is sent.
        ++m_refusedCommands;
        return;
    }
    switch (command.command)
    {
    case CommandKind::Confirm:
        // Marks every matching alarm, whatever its kind; an unknown alarm is ignored without a
        // reply.
        for (ActiveAlarm& a : m_active)
            if (a.slot == command.slot && a.event.session == command.session && a.event.id == command.alarm)
                a.confirmed = true;
        return;
    case CommandKind::Resend:
        Resend(command);
        return;
    case CommandKind::Acknowledge:
    case CommandKind::AudioPause:
        AnswerAlarmRequest(command, now);
        return;
    }
}

void SessionPublisher::AnswerAlarmRequest(const CommandMessage& command, PublisherClock::time_point now)
{
    if (command.command == CommandKind::AudioPause)
    {
        // Audio pause needs no matching alarm, only a handler.
        if (!m_handlers.pauseAudio)
            Answer(command, false, REPLY_NOT_SUPPORTED);
        else
            Answer(command, m_handlers.pauseAudio(), REPLY_NOT_DONE);
        return;
    }
    const auto it = std::find_if(m_active.begin(), m_active.end(), [&](const ActiveAlarm& a) {
        return a.slot == command.slot && a.event.session == command.session && a.event.id == command.alarm;
    });
    if (it == m_active.end())
    {
        Answer(command, false, REPLY_NO_SUCH_ALARM);
        return;
    }
    if (!m_handlers.acknowledge)
    {
        Answer(command, false, REPLY_NOT_SUPPORTED);
        return;
    }
    // A central that acknowledges an alarm has it.
    it->confirmed = true;
    // Already acknowledged: reported as done without calling the handler again.
    if (it->event.event == AlarmEventKind::Acknowledged)
    {
        Answer(command, true, "");
        return;
    }
    const int slot = it->slot;
    AlarmEventMessage acknowledged = it->event;
    if (!m_handlers.acknowledge(slot, acknowledged))
    {
        Answer(command, false, REPLY_NOT_DONE);
        return;
    }
    acknowledged.event = AlarmEventKind::Acknowledged;
    // The acknowledgment goes out as an alarm event, updating the active entry and the snapshot.
    Alarm(slot, acknowledged, now);
    Answer(command, true, "");
}

void SessionPublisher::Answer(const CommandMessage& command, bool ok, const char* error)
{
    // Every failed answer is counted among the refused commands.
    if (!ok)
        ++m_refusedCommands;
    m_publish(m_topics.Of(MonitorTopic::Reply), EncodeReply(ReplyMessage{command.request, ok, ok ? "" : error}),
              QOS_AT_LEAST_ONCE, false, 0);
}

void SessionPublisher::Resend(const CommandMessage& command)
{
    const Slot& s = m_slots[command.slot];
    // Only the slot's current session, running or ended, is served, and first must be below the
    // next sequence.
    if (command.session != s.session || command.first >= s.nextSequence)
    {
        ++m_refusedCommands;
        return;
    }
    // Example: nextSequence 50 and a request for 40 to 100 serve 40 to 49.
    const uint32_t last = std::min(command.last, s.nextSequence - 1);
    // Runs of records present, in batches the receiver accepts.
    RecordBatch batch{s.session, 0, {}};
    const auto send = [&] {
        if (!batch.records.empty())
            m_publish(m_topics.Of(command.slot, DeviceTopic::Records), EncodeRecords(WireKind::Records, batch),
                      QOS_AT_LEAST_ONCE, false, 0);
        batch.records.clear();
    };
    for (uint32_t seq = command.first; seq <= last; ++seq)
    {
        const WireRecord* r = s.records.Get(seq);
        // A missing record or a full batch closes the current batch. Example: with 40 to 44 and 47
        // to 49 stored, two batches go out, 40 to 44 and 47 to 49.
        if (r == nullptr || batch.records.size() == WIRE_MAX_RECORDS)
            send();
        if (r == nullptr)
            continue;
        if (batch.records.empty())
            batch.firstSequence = seq;
        batch.records.push_back(*r);
    }
    send();
}

void SessionPublisher::Tick(PublisherClock::time_point now)
{
    // Both time points start at the clock's epoch, so the first Tick flushes and beats at once.
    if (now - m_lastWave >= WAVE_BATCH_INTERVAL)
    {
        m_lastWave = now;
        for (int slot = 0; slot < NETWORK_SLOT_COUNT; ++slot)
            FlushWave(slot);
    }
    if (now - m_lastBeat >= BEAT_INTERVAL)
    {
        m_lastBeat = now;
        // The payload is the beat count as decimal text, starting at "1".
        m_publish(m_topics.Of(MonitorTopic::Beat), std::to_string(++m_beats), QOS_AT_MOST_ONCE, false, 0);
    }
}

std::vector<AlarmSnapshotEntry> SessionPublisher::UnconfirmedAlarms(PublisherClock::time_point now) const
{
    std::vector<AlarmSnapshotEntry> out;
    for (const ActiveAlarm& a : m_active)
        if (!a.confirmed && now - a.since >= ALARM_CONFIRM_WITHIN)
            out.push_back(AlarmSnapshotEntry{a.slot, a.event});
    return out;
}
