#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The JSON messages of the protocol (version 1). Every message is an object
// with "v": 1. Encoding never fails; decoding refuses (false) anything that
// is not exactly what it should be: too long, not JSON, not an object, a
// wrong version, a missing or mistyped field, a value out of its range or a
// name it does not know. Values are coded with the IEEE 11073 terms where
// they name a measurement.

constexpr size_t WIRE_JSON_MAX_BYTES = 8192;
constexpr size_t WIRE_TEXT_MAX_CHARS = 128;

// MDC_PULS_OXIM_SAT_O2 and MDC_PULS_OXIM_PULS_RATE.
constexpr int MDC_PULS_OXIM_SAT_O2 = 150456;
constexpr int MDC_PULS_OXIM_PULS_RATE = 149530;

enum class MonitorState
{
    Online,
    Offline,  // the last will: the broker lost the monitor
    Closed,   // the monitor ended cleanly
};

struct StatusMessage
{
    MonitorState state = MonitorState::Online;
    std::string cause;
    int64_t time = 0;
};

struct DeviceDescription
{
    uint64_t session = 0;
    int port = 0;
    std::string label;
    std::string patient;
    int spo2Low = 0;
    int pulseHigh = 0;
    int pulseLow = 0;  // 0: no low pulse alarm
};

enum class AlarmEventKind
{
    Start,
    End,
    Acknowledged,
};

struct AlarmEventMessage
{
    uint64_t session = 0;
    uint32_t id = 0;            // the condition's occurrence in the session
    AlarmEventKind event = AlarmEventKind::Start;
    std::string kind;           // "spo2-low", "pulse-high", "pulse-low", "no-data", "check-probe"
    std::string priority;       // "high", "medium", "low"
    int code = 0;               // the measurement's term; 0 for technical alarms
    int value = -1;             // the reading; -1 for none
    int limit = -1;             // the limit passed; -1 for none
    int64_t time = 0;
};

enum class CommandKind
{
    Confirm,      // the central has shown alarm id
    Acknowledge,  // acknowledge alarm id
    AudioPause,   // pause the monitor's alarm sound
    Resend,       // send records first..last of session again
};

struct CommandMessage
{
    CommandKind command = CommandKind::Confirm;
    uint32_t request = 0;
    int slot = -1;       // -1: not about one device
    uint64_t session = 0;
    uint32_t alarm = 0;
    uint32_t first = 0;
    uint32_t last = 0;
};

struct ReplyMessage
{
    uint32_t request = 0;
    bool ok = false;
    std::string error;
};

// The alarms active now on one monitor, kept by the broker for a central
// that starts later (at most WIRE_MAX_SNAPSHOT, each with its slot).
constexpr size_t WIRE_MAX_SNAPSHOT = 32;
struct AlarmSnapshotEntry
{
    int slot = 0;
    AlarmEventMessage alarm;
};

std::string EncodeStatus(const StatusMessage& m);
std::string EncodeAlarmSnapshot(const std::vector<AlarmSnapshotEntry>& active);
bool DecodeAlarmSnapshot(const void* data, size_t size, std::vector<AlarmSnapshotEntry>* out);
std::string EncodeDescription(const DeviceDescription& m);
std::string EncodeAlarmEvent(const AlarmEventMessage& m);
std::string EncodeCommand(const CommandMessage& m);
std::string EncodeReply(const ReplyMessage& m);

bool DecodeStatus(const void* data, size_t size, StatusMessage* out);
bool DecodeDescription(const void* data, size_t size, DeviceDescription* out);
bool DecodeAlarmEvent(const void* data, size_t size, AlarmEventMessage* out);
bool DecodeCommand(const void* data, size_t size, CommandMessage* out);
bool DecodeReply(const void* data, size_t size, ReplyMessage* out);

// The alarm kinds the protocol knows, by their file names.
bool IsWireAlarmKind(const std::string& kind);
