/*
 * Converts each JSON message of the protocol between its struct and text. Every encoder starts
 * from Object(), which stamps "v", and writes compact text through Dump. Every decoder first runs
 * Parse, which checks size, JSON syntax, object shape and version, and then the typed readers,
 * which fail on a missing, mistyped or out-of-range field. Each decoder fills a local message and
 * moves it into *out only after every check passes, so *out is untouched when a message is
 * refused.
 */
#include "network/wire_json.h"

#include <cstring>

#include <nlohmann/json.hpp>

#include "network/topics.h"

using nlohmann::json;

namespace
{
// Parse refuses any message whose "v" differs from this, and Object puts it into every outgoing
// message.
constexpr int WIRE_JSON_VERSION = 1;

// STATES, EVENTS and COMMANDS are indexed by the values of MonitorState, AlarmEventKind and
// CommandKind, so reordering a table or its enum changes what goes on the wire.
const char* const STATES[] = {"online", "offline", "closed"};
const char* const EVENTS[] = {"start", "end", "ack"};
const char* const COMMANDS[] = {"confirm", "ack", "pause", "resend"};
// These two tables only validate text; a decoded priority is replaced by the table's own string.
const char* const PRIORITIES[] = {"high", "medium", "low"};
const char* const ALARM_KINDS[] = {"spo2-low", "pulse-high", "pulse-low", "no-data", "check-probe"};

// Matching is exact and case-sensitive, and *index is written only on a match, so a miss leaves
// the caller's value as it was.
template <size_t N>
bool IndexOf(const char* const (&names)[N], const std::string& name, int* index)
{
    for (size_t i = 0; i < N; ++i)
    {
        if (name == names[i])
        {
            *index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// The message as an object of version 1, or a discarded value.
json Parse(const void* data, size_t size)
{
    // The size cap is checked before parsing, so text over WIRE_JSON_MAX_BYTES is never parsed.
    if (data == nullptr || size == 0 || size > WIRE_JSON_MAX_BYTES)
        return json(json::value_t::discarded);
    const char* text = static_cast<const char*>(data);
    // The null callback and false turn exceptions off: malformed JSON comes back as a discarded
    // value instead of throwing.
    json j = json::parse(text, text + size, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return json(json::value_t::discarded);
    const auto v = j.find("v");
    // A float such as 1.0 is not an integer and is refused, as is a missing "v".
    if (v == j.end() || !v->is_number_integer() || v->get<int64_t>() != WIRE_JSON_VERSION)
        return json(json::value_t::discarded);
    return j;
}

// Readers that answer false unless the field is there with the right type
// and in range.
bool Integer(const json& j, const char* key, int64_t min, int64_t max, int64_t* out)
{
    const auto f = j.find(key);
    if (f == j.end() || !f->is_number_integer())
        return false;
    // A negative number is stored signed, a large one unsigned.
    if (f->is_number_unsigned())
    {
        const uint64_t u = f->get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX))
            return false;
        *out = static_cast<int64_t>(u);
    }
    else
        *out = f->get<int64_t>();
    // *out is written even when the range check fails; Field then returns false without using it.
    return *out >= min && *out <= max;
}

template <typename T>
bool Field(const json& j, const char* key, int64_t min, int64_t max, T* out)
{
    int64_t v = 0;
    if (!Integer(j, key, min, max, &v))
        return false;
    *out = static_cast<T>(v);
    return true;
}

bool Session(const json& j, uint64_t* out)
{
    const auto f = j.find("session");
    // Only an unsigned integer is taken, so a negative session is refused while the full 64-bit
    // range is accepted.
    if (f == j.end() || !f->is_number_unsigned())
        return false;
    *out = f->get<uint64_t>();
    return true;
}

bool Text(const json& j, const char* key, std::string* out, bool optional = false)
{
    const auto f = j.find(key);
    // A missing optional field succeeds and leaves *out as it was, so the message's empty default
    // stays.
    if (f == j.end())
        return optional;
    if (!f->is_string())
        return false;
    const std::string& s = f->get_ref<const std::string&>();
    // The bound is in bytes: 128 characters of up to four UTF-8 bytes each gives 512.
    if (s.size() > WIRE_TEXT_MAX_CHARS * 4)
        return false;
    *out = s;
    return true;
}

template <size_t N>
bool Name(const json& j, const char* key, const char* const (&names)[N], int* index)
{
    std::string s;
    return Text(j, key, &s) && IndexOf(names, s, index);
}

std::string Dump(const json& j)
{
    // Names and patients may carry any text: invalid UTF-8 is replaced, never thrown on.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

json Object() { return json{{"v", WIRE_JSON_VERSION}}; }

// Seconds since 1970 that fit a calendar: 0 .. the year 9999.
constexpr int64_t MAX_TIME = 253402300799;
} // namespace

bool IsWireAlarmKind(const std::string& kind)
{
    int index = 0;
    // The index found is thrown away; only membership matters.
    return IndexOf(ALARM_KINDS, kind, &index);
}

std::string EncodeStatus(const StatusMessage& m)
{
    json j = Object();
    j["state"] = STATES[static_cast<int>(m.state)];
    // An empty cause is left out, and DecodeStatus reads cause as optional, so an empty cause
    // survives the round trip.
    if (!m.cause.empty())
        j["cause"] = m.cause;
    j["time"] = m.time;
    return Dump(j);
}

bool DecodeStatus(const void* data, size_t size, StatusMessage* out)
{
    const json j = Parse(data, size);
    if (j.is_discarded())
        return false;
    StatusMessage m;
    int state = 0;
    if (!Name(j, "state", STATES, &state) || !Text(j, "cause", &m.cause, true) ||
        !Field(j, "time", 0, MAX_TIME, &m.time))
        return false;
    // Name succeeded, so state is a valid index of STATES and the cast yields a real MonitorState.
    m.state = static_cast<MonitorState>(state);
    *out = std::move(m);
    return true;
}

std::string EncodeDescription(const DeviceDescription& m)
{
    json j = Object();
    j["session"] = m.session;
    j["port"] = m.port;
    j["label"] = m.label;
    j["patient"] = m.patient;
    j["limits"] = json{{"spo2_low", m.spo2Low}, {"pulse_high", m.pulseHigh}, {"pulse_low", m.pulseLow}};
    return Dump(j);
}

bool DecodeDescription(const void* data, size_t size, DeviceDescription* out)
{
    const json j = Parse(data, size);
    if (j.is_discarded())
        return false;
    DeviceDescription m;
    // label and patient are required here even when empty, unlike status's cause.
    if (!Session(j, &m.session) || !Field(j, "port", 0, 9999, &m.port) || !Text(j, "label", &m.label) ||
        !Text(j, "patient", &m.patient))
        return false;
    const auto limits = j.find("limits");
    // The limits object must hold all three keys: the SpO2 limit as a percentage 0..100, the pulse
    // limits 0..255.
    if (limits == j.end() || !limits->is_object() || !Field(*limits, "spo2_low", 0, 100, &m.spo2Low) ||
        !Field(*limits, "pulse_high", 0, 255, &m.pulseHigh) || !Field(*limits, "pulse_low", 0, 255, &m.pulseLow))
        return false;
    *out = std::move(m);
    return true;
}

namespace
{
// Shared by single alarm events and snapshot entries, so both carry the same fields.
json AlarmEventObject(const AlarmEventMessage& m)
{
    json j = Object();
    j["session"] = m.session;
    j["id"] = m.id;
    j["event"] = EVENTS[static_cast<int>(m.event)];
    j["kind"] = m.kind;
    j["priority"] = m.priority;
    j["code"] = m.code;
    j["value"] = m.value;
    j["limit"] = m.limit;
    j["time"] = m.time;
    return j;
}

bool AlarmEventFrom(const json& j, AlarmEventMessage* out)
{
    AlarmEventMessage m;
    int event = 0;
    int priority = 0;
    if (!Session(j, &m.session) || !Field(j, "id", 0, UINT32_MAX, &m.id) || !Name(j, "event", EVENTS, &event) ||
        !Text(j, "kind", &m.kind) || !IsWireAlarmKind(m.kind) || !Name(j, "priority", PRIORITIES, &priority) ||
        !Field(j, "value", -1, 255, &m.value) || !Field(j, "limit", -1, 255, &m.limit) ||
        !Field(j, "time", 0, MAX_TIME, &m.time) || !Field(j, "code", 0, INT32_MAX, &m.code))
        return false;
    // Example: 150456 (SpO2) and 149530 (pulse rate) pass, 0 passes for technical alarms; 12345 is
    // refused although it is within 0..INT32_MAX.
    if (m.code != 0 && m.code != MDC_PULS_OXIM_SAT_O2 && m.code != MDC_PULS_OXIM_PULS_RATE)
        return false;
    m.event = static_cast<AlarmEventKind>(event);
    m.priority = PRIORITIES[priority];
    *out = std::move(m);
    return true;
}

} // namespace

std::string EncodeAlarmEvent(const AlarmEventMessage& m) { return Dump(AlarmEventObject(m)); }

bool DecodeAlarmEvent(const void* data, size_t size, AlarmEventMessage* out)
{
    const json j = Parse(data, size);
    // A discarded parse stops before AlarmEventFrom, which itself writes *out only on success.
    return !j.is_discarded() && AlarmEventFrom(j, out);
}

std::string EncodeAlarmSnapshot(const std::vector<AlarmSnapshotEntry>& active)
{
    json list = json::array();
    for (const AlarmSnapshotEntry& e : active)
    {
        // Each entry is an event object plus "slot"; it also carries its own "v", which
        // AlarmEventFrom does not check.
        json a = AlarmEventObject(e.alarm);
        a["slot"] = e.slot;
        list.push_back(std::move(a));
    }
    json j = Object();
    j["active"] = std::move(list);
    return Dump(j);
}

bool DecodeAlarmSnapshot(const void* data, size_t size, std::vector<AlarmSnapshotEntry>* out)
{
    const json j = Parse(data, size);
    if (j.is_discarded())
        return false;
    const auto list = j.find("active");
    // The length cap is checked before any entry is read; an empty array decodes to an empty list.
    if (list == j.end() || !list->is_array() || list->size() > WIRE_MAX_SNAPSHOT)
        return false;
    std::vector<AlarmSnapshotEntry> active;
    for (const json& a : *list)
    {
        AlarmSnapshotEntry e;
        // One bad entry refuses the whole snapshot, leaving *out with its old contents.
        if (!a.is_object() || !Field(a, "slot", 0, NETWORK_SLOT_COUNT - 1, &e.slot) || !AlarmEventFrom(a, &e.alarm))
            return false;
        active.push_back(std::move(e));
    }
    *out = std::move(active);
    return true;
}

std::string EncodeCommand(const CommandMessage& m)
{
    json j = Object();
    // Every field is written whatever the command, because DecodeCommand requires all of them.
    j["cmd"] = COMMANDS[static_cast<int>(m.command)];
    j["req"] = m.request;
    j["slot"] = m.slot;
    j["session"] = m.session;
    j["alarm"] = m.alarm;
    j["first"] = m.first;
    j["last"] = m.last;
    return Dump(j);
}

bool DecodeCommand(const void* data, size_t size, CommandMessage* out)
{
    const json j = Parse(data, size);
    if (j.is_discarded())
        return false;
    CommandMessage m;
    int command = 0;
    if (!Name(j, "cmd", COMMANDS, &command) || !Field(j, "req", 0, UINT32_MAX, &m.request) ||
        !Field(j, "slot", -1, NETWORK_SLOT_COUNT - 1, &m.slot) || !Session(j, &m.session) ||
        !Field(j, "alarm", 0, UINT32_MAX, &m.alarm) || !Field(j, "first", 0, UINT32_MAX, &m.first) ||
        !Field(j, "last", 0, UINT32_MAX, &m.last))
        return false;
    m.command = static_cast<CommandKind>(command);
    // Resend needs a device slot and first <= last: first 10, last 12 asks for three records;
    // first 10, last 9 is refused.
    if (m.command == CommandKind::Resend && (m.slot < 0 || m.last < m.first))
        return false;
    *out = m;
    return true;
}

std::string EncodeReply(const ReplyMessage& m)
{
    json j = Object();
    j["req"] = m.request;
    j["ok"] = m.ok;
    if (!m.error.empty())
        j["error"] = m.error;
    return Dump(j);
}

bool DecodeReply(const void* data, size_t size, ReplyMessage* out)
{
    const json j = Parse(data, size);
    if (j.is_discarded())
        return false;
    ReplyMessage m;
    const auto ok = j.find("ok");
    // ok must be a JSON boolean; 0 or 1 is refused.
    if (!Field(j, "req", 0, UINT32_MAX, &m.request) || ok == j.end() || !ok->is_boolean() ||
        !Text(j, "error", &m.error, true))
        return false;
    m.ok = ok->get<bool>();
    *out = std::move(m);
    return true;
}
