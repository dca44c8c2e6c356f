/*
 * Keeps the central's picture of its site from the messages handed to Take. The topic picks a
 * monitor, and then either one device slot or a monitor-wide kind; the decoded payload updates
 * descriptions, latest numbers, waves, records and alarms, or adds to a refusal counter when it
 * does not decode. Alarms shown and record gaps become queued requests (confirm, resend) that the
 * owner collects with TakeRequests. Acknowledge and audio pause also stay in m_commands until
 * TakeReply or Tick settles them. Tick and SetLink turn time and link state into technical alarms,
 * and changes set m_changed for TakeChanged.
 */
#include "network/central_model.h"

#include <algorithm>
#include <random>
#include <utility>

namespace
{
const char* const KIND_MONITOR_OFFLINE = "monitor-offline";
const char* const KIND_BROKER_LOST = "broker-lost";
const char* const TECHNICAL_PRIORITY = "medium";
} // namespace

CentralModel::CentralModel(std::string site) : m_site(std::move(site))
{
    std::random_device seed;
    // Masking keeps the start at most 2^30, leaving about three billion numbers before the
    // uint32_t wraps; the +1 keeps the first number off 0. For example, a seed of 0xFFFFFFFF
    // starts at 0x40000000.
    m_nextRequest = (static_cast<uint32_t>(seed()) & 0x3FFFFFFFu) + 1;
}

void CentralModel::Take(const MqttMessage& message, CentralClock::time_point now, int64_t calendarNow)
{
    const ParsedTopic topic = ParseMonitorTopic(m_site, message.topic);
    if (!topic.ok)
    {
        ++m_refusals.topic;
        return;
    }
    // operator[] creates the monitor on its first accepted topic, so it shows in Monitors() before
    // any status is known.
    CentralMonitor& monitor = m_monitors[topic.monitor];
    const std::string& payload = message.payload;
    // What the broker kept is no sign of life: the monitor may have frozen
    // since. Only fresh messages count.
    const bool fresh = !message.retained;

    if (topic.isDevice)
    {
        // TakeDevice returns nothing, so comparing these counters before and after tells whether
        // it refused the message. Duplicate batches are not counted here, so they still count as
        // heard.
        const unsigned refusedBefore = m_refusals.payload + m_refusals.sequence;
        TakeDevice(monitor, topic.monitor, topic.slot, topic.deviceTopic, message);
        if (fresh && m_refusals.payload + m_refusals.sequence == refusedBefore)
            monitor.lastHeard = now;
    }
    else
    {
        switch (topic.monitorTopic)
        {
        case MonitorTopic::Status:
        {
            StatusMessage status;
            if (!DecodeStatus(payload.data(), payload.size(), &status))
            {
                ++m_refusals.payload;
                return;
            }
            monitor.statusKnown = true;
            monitor.status = status;
            // A retained offline status also raises the alarm; retention only decides whether
            // lastHeard moves.
            if (status.state == MonitorState::Offline)
                RaiseTechnical(topic.monitor, KIND_MONITOR_OFFLINE, calendarNow);
            else
            {
                EndTechnical(topic.monitor, KIND_MONITOR_OFFLINE);
                if (fresh)
                    monitor.lastHeard = now;
            }
            break;
        }
        case MonitorTopic::Beat:
            // The beat's content is not decoded; an oversized beat is ignored without counting as
            // a refusal.
            if (fresh && payload.size() <= 32)
                monitor.lastHeard = now;
            break;
        case MonitorTopic::Alarms:
        {
            std::vector<AlarmSnapshotEntry> active;
            if (!DecodeAlarmSnapshot(payload.data(), payload.size(), &active))
            {
                ++m_refusals.payload;
                return;
            }
            // Each entry goes through the same path as a single event, so entries already in the
            // list only change state and unknown starts are added and confirmed.
            for (const AlarmSnapshotEntry& e : active)
                TakeAlarmEvent(topic.monitor, e.slot, e.alarm);
            break;
        }
        case MonitorTopic::Reply:
        {
            ReplyMessage reply;
            if (!DecodeReply(payload.data(), payload.size(), &reply))
            {
                ++m_refusals.payload;
                return;
            }
            TakeReply(topic.monitor, reply);
            if (fresh)
                monitor.lastHeard = now;
            break;
        }
        }
    }
    // After any accepted message, an online monitor heard recently ends its offline alarm,
    // including one Tick raised for silence. For example, after 6 s of silence a fresh beat sets
    // lastHeard to now, so 0 ms < 3000 ms and the alarm ends.
    if (monitor.statusKnown && monitor.status.state == MonitorState::Online &&
        now - monitor.lastHeard < MONITOR_NOT_CURRENT_AFTER)
        EndTechnical(topic.monitor, KIND_MONITOR_OFFLINE);
    // Reached also when TakeDevice refused the payload, since it does not return early here.
    m_changed = true;
}

void CentralModel::TakeDevice(CentralMonitor& monitor, const std::string& name, int slot, DeviceTopic topic,
                              const MqttMessage& message)
{
    CentralDevice& device = monitor.devices[slot];
    const std::string& payload = message.payload;
    switch (topic)
    {
    case DeviceTopic::Description:
        // Only the shown state is dropped; the sequence tracker and stored records stay until a
        // new session clears them below.
        if (payload.empty())
        {
            // The slot's session ended: its retained description was removed.
            device.described = false;
            device.hasLatest = false;
            device.wave.clear();
            return;
        }
        if (!DecodeDescription(payload.data(), payload.size(), &device.description))
        {
            ++m_refusals.payload;
            return;
        }
        device.described = true;
        return;
    case DeviceTopic::Now:
    {
        // An empty payload clears only the latest numbers, not the wave or description.
        if (payload.empty())
        {
            device.hasLatest = false;
            return;
        }
        RecordBatch latest;
        if (DecodeRecords(payload.data(), payload.size(), WireKind::Latest, &latest) != WireRefusal::None)
        {
            ++m_refusals.payload;
            return;
        }
        device.latest = latest.records[0].record;
        device.hasLatest = true;
        return;
    }
    case DeviceTopic::Wave:
    {
        WaveBatch wave;
        if (DecodeWave(payload.data(), payload.size(), &wave) != WireRefusal::None)
        {
            ++m_refusals.payload;
            return;
        }
        // Samples are appended, and the oldest are then dropped down to CENTRAL_WAVE_SAMPLES. For
        // example, 290 held plus 20 new gives 310, and the ten oldest go.
        for (const WireWaveSample& s : wave.samples)
            device.wave.push_back(s.wave);
        while (device.wave.size() > CENTRAL_WAVE_SAMPLES)
            device.wave.pop_front();
        return;
    }
    case DeviceTopic::Records:
    {
        RecordBatch batch;
        if (DecodeRecords(payload.data(), payload.size(), WireKind::Records, &batch) != WireRefusal::None)
        {
            ++m_refusals.payload;
            return;
        }
        // Taken before Take so that afterwards it can be seen whether the tracker moved to another
        // session, and where a gap would have started.
        const uint64_t sessionBefore = device.sequence.Session();
        const uint32_t nextBefore = device.sequence.Next();
        const auto count = static_cast<uint32_t>(batch.records.size());
        const SequenceTracker::Verdict verdict = device.sequence.Take(batch.session, batch.firstSequence, count);
        if (verdict == SequenceTracker::Verdict::Refused)
        {
            ++m_refusals.sequence;
            return;
        }
        if (verdict == SequenceTracker::Verdict::Duplicate)
        {
            ++m_refusals.duplicate;
            return;
        }
        // A new session starts an empty store, so records of two sessions never share one store.
        if (device.sequence.Session() != sessionBefore)
            device.records.Clear();
        for (uint32_t i = 0; i < count; ++i)
        {
            // A failed store stops the batch; the records stored before it stay, and the tracker
            // has already taken the batch.
            if (!device.records.Store(batch.firstSequence + i, batch.records[i]))
            {
                ++m_refusals.sequence;
                return;
            }
        }
        // A batch past the next expected one left a gap: the monitor sends
        // it again from its journal.
        const uint32_t gapFrom = device.sequence.Session() != sessionBefore ? 0 : nextBefore;
        // For example, with 10 expected and a batch starting at 14, 10..13 are asked for. In a new
        // session, a batch starting at 5 asks for 0..4. A batch starting exactly at gapFrom asks
        // for nothing.
        if (verdict == SequenceTracker::Verdict::New && batch.firstSequence > gapFrom)
        {
            CommandMessage resend;
            resend.command = CommandKind::Resend;
            resend.slot = slot;
            resend.session = batch.session;
            resend.first = gapFrom;
            resend.last = batch.firstSequence - 1;
            Request(name, resend);
        }
        return;
    }
    case DeviceTopic::Alarm:
    {
        AlarmEventMessage event;
        if (!DecodeAlarmEvent(payload.data(), payload.size(), &event))
        {
            ++m_refusals.payload;
            return;
        }
        TakeAlarmEvent(name, slot, event);
        return;
    }
    }
}

// An alarm is known by monitor, slot, session, id and kind together. A repeated start finds the
// existing entry and changes nothing.
void CentralModel::TakeAlarmEvent(const std::string& monitor, int slot, const AlarmEventMessage& event)
{
    auto it = std::find_if(m_alarms.begin(), m_alarms.end(), [&](const CentralAlarm& a) {
        return a.monitor == monitor && a.slot == slot && a.session == event.session && a.id == event.id &&
               a.kind == event.kind;
    });
    if (it == m_alarms.end())
    {
        if (event.event != AlarmEventKind::Start)
            return;  // the end of an alarm never seen: nothing to show
        CentralAlarm alarm;
        alarm.monitor = monitor;
        alarm.slot = slot;
        alarm.session = event.session;
        alarm.id = event.id;
        alarm.kind = event.kind;
        alarm.priority = event.priority;
        alarm.value = event.value;
        alarm.limit = event.limit;
        alarm.time = event.time;
        // Nothing in this file removes an alarm, so indexes passed to RequestAcknowledge stay
        // valid.
        m_alarms.push_back(alarm);
        // The confirmation goes through Request, not SendCommand, so it is neither kept in
        // m_commands nor timed out.
        CommandMessage confirm;
        confirm.command = CommandKind::Confirm;
        confirm.slot = slot;
        confirm.session = event.session;
        confirm.alarm = event.id;
        Request(monitor, confirm);
        return;
    }
    // The state follows the last event, so an acknowledgement after an end still turns the alarm
    // to Acknowledged.
    if (event.event == AlarmEventKind::End)
        it->state = CentralAlarmState::Ended;
    else if (event.event == AlarmEventKind::Acknowledged)
        it->state = CentralAlarmState::Acknowledged;
}

void CentralModel::RaiseTechnical(const std::string& monitor, const std::string& kind, int64_t calendarNow)
{
    // There is at most one alarm on per monitor and kind; once it has ended, a new one may be
    // raised.
    for (const CentralAlarm& a : m_alarms)
        if (a.monitor == monitor && a.kind == kind && a.state == CentralAlarmState::On)
            return;
    // slot stays -1, so RequestAcknowledge refuses technical alarms.
    CentralAlarm alarm;
    alarm.monitor = monitor;
    alarm.kind = kind;
    alarm.priority = TECHNICAL_PRIORITY;
    alarm.time = calendarNow;
    m_alarms.push_back(alarm);
    m_changed = true;
}

void CentralModel::EndTechnical(const std::string& monitor, const std::string& kind)
{
    // Acknowledged entries are left alone; only alarms still on end.
    for (CentralAlarm& a : m_alarms)
    {
        if (a.monitor == monitor && a.kind == kind && a.state == CentralAlarmState::On)
        {
            a.state = CentralAlarmState::Ended;
            m_changed = true;
        }
    }
}

void CentralModel::SetLink(bool up, CentralClock::time_point now)
{
    // Only a change acts, so repeated reports of the same state neither move m_linkDownSince nor
    // request resends again.
    if (up == m_linkUp)
        return;
    m_linkUp = up;
    m_changed = true;
    if (!up)
    {
        m_linkDownSince = now;
        return;
    }
    EndTechnical("", KIND_BROKER_LOST);
    // Whatever went missing while the link was down is asked for again.
    for (auto& [name, monitor] : m_monitors)
    {
        for (int slot = 0; slot < NETWORK_SLOT_COUNT; ++slot)
        {
            const SequenceTracker& sequence = monitor.devices[slot].sequence;
            // Each gap becomes one resend for the tracker's current session, with the gap's two
            // ends as first and last.
            for (const auto& gap : sequence.Gaps())
            {
                CommandMessage resend;
                resend.command = CommandKind::Resend;
                resend.slot = slot;
                resend.session = sequence.Session();
                resend.first = gap.first;
                resend.last = gap.second;
                Request(name, resend);
            }
        }
    }
}

void CentralModel::Tick(CentralClock::time_point now, int64_t calendarNow)
{
    for (CentralCommand& c : m_commands)
    {
        // For example, a command sent at t becomes Unanswered at the first tick at or after t + 10
        // s; TakeReply then ignores a late reply, since it only matches Waiting.
        if (c.state == CentralCommand::State::Waiting && now - c.sent >= COMMAND_ANSWER_WITHIN)
        {
            c.state = CentralCommand::State::Unanswered;
            m_changed = true;
        }
    }
    // RaiseTechnical's check keeps repeated ticks from adding a second broker-lost alarm.
    if (!m_linkUp && now - m_linkDownSince >= BROKER_LOST_AFTER)
        RaiseTechnical("", KIND_BROKER_LOST, calendarNow);
    // While the link is down every monitor is silent: one alarm says why.
    if (!m_linkUp)
        return;
    for (const auto& [name, monitor] : m_monitors)
    {
        // A monitor known only from a retained online status still has a zero lastHeard, so its
        // silence counts from the clock's epoch.
        if (monitor.statusKnown && monitor.status.state == MonitorState::Online &&
            now - monitor.lastHeard >= MONITOR_SILENT_ALARM_AFTER)
            RaiseTechnical(name, KIND_MONITOR_OFFLINE, calendarNow);
    }
}

bool CentralModel::IsCurrent(const std::string& monitor, CentralClock::time_point now) const
{
    const auto it = m_monitors.find(monitor);
    if (it == m_monitors.end())
        return false;
    const CentralMonitor& m = it->second;
    // The zero check keeps a monitor never heard fresh from counting as current.
    return m.statusKnown && m.status.state == MonitorState::Online && m.lastHeard != CentralClock::time_point{} &&
           now - m.lastHeard < MONITOR_NOT_CURRENT_AFTER;
}

uint32_t CentralModel::Request(const std::string& monitor, CommandMessage command)
{
    // command is a copy, so the number lands in the queued request and is returned for the
    // caller's own copy.
    command.request = m_nextRequest++;
    m_requests.push_back(CentralRequest{monitor, command});
    return command.request;
}

void CentralModel::SendCommand(const std::string& monitor, const CommandMessage& command, CentralClock::time_point now)
{
    CentralCommand c;
    c.monitor = monitor;
    c.command = command;
    c.command.request = Request(monitor, command);
    c.sent = now;
    m_commands.push_back(c);
    // Only the newest CENTRAL_COMMANDS_KEPT are kept; a reply to a dropped command finds nothing
    // in TakeReply.
    while (m_commands.size() > CENTRAL_COMMANDS_KEPT)
        m_commands.pop_front();
    m_changed = true;
}

bool CentralModel::RequestAcknowledge(size_t alarm, CentralClock::time_point now)
{
    if (alarm >= m_alarms.size())
        return false;
    const CentralAlarm& a = m_alarms[alarm];
    // The alarm's state is not changed here; only a successful reply or the monitor's own
    // acknowledged event changes it.
    if (a.state != CentralAlarmState::On || a.slot < 0)
        return false;
    CommandMessage c;
    c.command = CommandKind::Acknowledge;
    c.slot = a.slot;
    c.session = a.session;
    c.alarm = a.id;
    SendCommand(a.monitor, c, now);
    return true;
}

bool CentralModel::RequestAudioPause(const std::string& monitor, CentralClock::time_point now)
{
    // Only monitors already seen can be asked; the command carries no slot.
    if (m_monitors.count(monitor) == 0)
        return false;
    CommandMessage c;
    c.command = CommandKind::AudioPause;
    SendCommand(monitor, c, now);
    return true;
}

void CentralModel::TakeReply(const std::string& monitor, const ReplyMessage& reply)
{
    // Answers to other centrals' requests, and late ones, are not ours.
    const auto it = std::find_if(m_commands.begin(), m_commands.end(), [&](const CentralCommand& c) {
        return c.monitor == monitor && c.command.request == reply.request && c.state == CentralCommand::State::Waiting;
    });
    if (it == m_commands.end())
        return;
    // A refusal records the monitor's error; success on an acknowledge also marks the matching
    // alarm that is still on.
    it->state = reply.ok ? CentralCommand::State::Done : CentralCommand::State::Refused;
    it->error = reply.error;
    if (!reply.ok || it->command.command != CommandKind::Acknowledge)
        return;
    for (CentralAlarm& a : m_alarms)
        if (a.monitor == monitor && a.slot == it->command.slot && a.session == it->command.session &&
            a.id == it->command.alarm && a.state == CentralAlarmState::On)
            a.state = CentralAlarmState::Acknowledged;
}

std::vector<CentralRequest> CentralModel::TakeRequests()
{
    std::vector<CentralRequest> out;
    // The swap leaves m_requests empty, ready for the next requests.
    out.swap(m_requests);
    return out;
}

bool CentralModel::TakeChanged()
{
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}
