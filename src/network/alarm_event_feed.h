#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alarm/alarm_limits.h"
#include "alarm/device_alarms.h"
#include "network/wire_json.h"

// Turns the alarm conditions of one device's session into the protocol's
// alarm events: each condition that began since the last look is a start
// (its occurrence in the session is its id), each that ended an end.
//
// Thread rules: plain state of one owner, on the alarms' thread.
class AlarmEventFeed
{
public:
    // A new session: every condition it raises is new.
    void Begin(uint64_t session);
    // The events since the last call, starts with the value that raised
    // them and the limit it passed.
    std::vector<AlarmEventMessage> Take(const DeviceAlarms& alarms, const AlarmLimits& limits, int64_t calendarNow);
    // The session ended: an end for every condition still held.
    std::vector<AlarmEventMessage> End(int64_t calendarNow);

private:
    uint64_t m_session = 0;
    std::vector<AlarmEventMessage> m_held;
};

// The protocol's name of an alarm kind ("spo2-low", ...).
const char* WireAlarmKind(AlarmKind kind);
// The alarm kind of a protocol name; false for a name of no device alarm.
bool AlarmKindOfWire(const std::string& name, AlarmKind* kind);
