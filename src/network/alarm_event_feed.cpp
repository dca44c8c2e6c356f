/*
 * Turns one session's alarm states into start and end messages for the network. Take compares the
 * active alarms with those already announced, kept in m_held, and returns the ends before the new
 * starts; End closes every alarm still held. An alarm is known by its occurrence id together with
 * its wire kind name. Begin sets the session of later starts and drops held alarms without sending
 * ends.
 */
#include "network/alarm_event_feed.h"

#include <algorithm>

namespace
{
int CodeOf(AlarmKind kind)
{
    switch (kind)
    {
    // NoData and CheckProbe have no code and get 0; both pulse kinds share one code.
    case AlarmKind::Spo2Low: return MDC_PULS_OXIM_SAT_O2;
    case AlarmKind::PulseHigh:
    case AlarmKind::PulseLow: return MDC_PULS_OXIM_PULS_RATE;
    case AlarmKind::NoData:
    case AlarmKind::CheckProbe: break;
    }
    return 0;
}

int LimitOf(AlarmKind kind, const AlarmLimits& limits)
{
    switch (kind)
    {
    case AlarmKind::Spo2Low: return limits.spo2Low;
    case AlarmKind::PulseHigh: return limits.pulseHigh;
    case AlarmKind::PulseLow: return limits.pulseLow;
    case AlarmKind::NoData:
    case AlarmKind::CheckProbe: break;
    }
    // -1 for kinds without a limit.
    return -1;
}

// The value of the reading that started the newest condition of kind.
int StartValue(const AlarmLog& log, AlarmKind kind)
{
    const auto& entries = log.Entries();
    // Searched newest first; the value is clamped into -1..255, so a reading of 300 is sent as
    // 255, and -1 comes back when no start entry exists.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->kind == kind && it->start)
            return std::clamp(it->value, -1, 255);
    return -1;
}
} // namespace

const char* WireAlarmKind(AlarmKind kind)
{
    switch (kind)
    {
    case AlarmKind::Spo2Low: return "spo2-low";
    case AlarmKind::PulseHigh: return "pulse-high";
    case AlarmKind::PulseLow: return "pulse-low";
    case AlarmKind::NoData: return "no-data";
    case AlarmKind::CheckProbe: return "check-probe";
    }
    return "";
}

bool AlarmKindOfWire(const std::string& name, AlarmKind* kind)
{
    // Relies on the kinds running from 0 to ALARM_KIND_COUNT - 1; an unknown name returns false
    // and leaves *kind untouched.
    for (int k = 0; k < ALARM_KIND_COUNT; ++k)
    {
        if (name == WireAlarmKind(static_cast<AlarmKind>(k)))
        {
            *kind = static_cast<AlarmKind>(k);
            return true;
        }
    }
    return false;
}

void AlarmEventFeed::Begin(uint64_t session)
{
    m_session = session;
    // Alarms held from the previous session get no end message.
    m_held.clear();
}

std::vector<AlarmEventMessage> AlarmEventFeed::Take(const DeviceAlarms& alarms, const AlarmLimits& limits,
                                                    int64_t calendarNow)
{
    std::vector<ActiveAlarm> active;
    alarms.AppendActive(active);
    std::vector<AlarmEventMessage> events;
    // Ends first: a condition that ended and began again within one look is
    // an end and a new start.
    for (auto it = m_held.begin(); it != m_held.end();)
    {
        const bool still = std::any_of(active.begin(), active.end(), [&](const ActiveAlarm& a) {
            return a.occurrence == it->id && it->kind == WireAlarmKind(a.kind);
        });
        if (still)
        {
            ++it;
            continue;
        }
        AlarmEventMessage end = *it;
        end.event = AlarmEventKind::End;
        end.time = calendarNow;
        events.push_back(end);
        // erase returns the next entry, so the loop goes on without skipping one.
        it = m_held.erase(it);
    }
    for (const ActiveAlarm& a : active)
    {
        const bool known = std::any_of(m_held.begin(), m_held.end(), [&](const AlarmEventMessage& h) {
            return h.id == a.occurrence && h.kind == WireAlarmKind(a.kind);
        });
        if (known)
            continue;
        AlarmEventMessage start;
        start.session = m_session;
        start.id = a.occurrence;
        start.event = AlarmEventKind::Start;
        start.kind = WireAlarmKind(a.kind);
        // Technical alarms are sent with low priority and no value, the others with medium
        // priority and the reading that started them.
        start.priority = IsTechnicalAlarm(a.kind) ? "low" : "medium";
        start.code = CodeOf(a.kind);
        start.value = IsTechnicalAlarm(a.kind) ? -1 : StartValue(alarms.Log(), a.kind);
        start.limit = LimitOf(a.kind, limits);
        start.time = calendarNow;
        m_held.push_back(start);
        events.push_back(start);
    }
    return events;
}

std::vector<AlarmEventMessage> AlarmEventFeed::End(int64_t calendarNow)
{
    std::vector<AlarmEventMessage> events;
    // Each entry is copied, so m_held is not changed before it is cleared; nothing held gives an
    // empty list.
    for (AlarmEventMessage end : m_held)
    {
        end.event = AlarmEventKind::End;
        end.time = calendarNow;
        events.push_back(end);
    }
    m_held.clear();
    return events;
}
