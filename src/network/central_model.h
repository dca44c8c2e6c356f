#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "network/mqtt_client.h"
#include "network/sequence_tracker.h"
#include "network/topics.h"
#include "network/wire_json.h"
#include "network/wire_records.h"
#include "network/wire_record_store.h"

using CentralClock = std::chrono::steady_clock;

// A monitor is current while something of it arrived within this time;
// after the second time its silence is an alarm.
constexpr std::chrono::milliseconds MONITOR_NOT_CURRENT_AFTER{3000};
constexpr std::chrono::milliseconds MONITOR_SILENT_ALARM_AFTER{5000};
// The broker link counts as lost after this long down.
constexpr std::chrono::milliseconds BROKER_LOST_AFTER{2000};
// Wave samples kept per device for its tile.
constexpr size_t CENTRAL_WAVE_SAMPLES = 300;

struct CentralDevice
{
    bool described = false;  // a session runs in the slot
    DeviceDescription description;
    bool hasLatest = false;
    OxiPacket latest{};
    std::deque<uint8_t> wave;
    SequenceTracker sequence;
    WireRecordStore records;
};

struct CentralMonitor
{
    bool statusKnown = false;
    StatusMessage status;
    CentralClock::time_point lastHeard{};
    std::array<CentralDevice, NETWORK_SLOT_COUNT> devices;
};

enum class CentralAlarmState
{
    On,
    Ended,
    Acknowledged,
};

struct CentralAlarm
{
    std::string monitor;
    int slot = -1;            // -1: about the monitor or the link
    uint64_t session = 0;
    uint32_t id = 0;
    std::string kind;         // the wire kinds, and "monitor-offline", "broker-lost"
    std::string priority;     // "high", "medium", "low"
    int value = -1;
    int limit = -1;
    int64_t time = 0;         // calendar second it began
    CentralAlarmState state = CentralAlarmState::On;
};

// What the central asks of a monitor.
struct CentralRequest
{
    std::string monitor;
    CommandMessage command;
};

// A monitor must answer an alarm request within this time.
constexpr std::chrono::milliseconds COMMAND_ANSWER_WITHIN{10000};

// An alarm request (acknowledge, audio pause) the central sent, and what
// became of it: done is shown only when the monitor says so.
struct CentralCommand
{
    enum class State
    {
        Waiting,
        Done,
        Refused,     // error says why
        Unanswered,  // no answer within COMMAND_ANSWER_WITHIN
    };
    std::string monitor;
    CommandMessage command;
    State state = State::Waiting;
    std::string error;
    CentralClock::time_point sent{};
};
// Requests kept for showing, newest last.
constexpr size_t CENTRAL_COMMANDS_KEPT = 32;

// Why received messages were refused, counted.
struct CentralRefusals
{
    unsigned topic = 0;      // not a topic of the protocol
    unsigned payload = 0;    // size, version, JSON or a value out of range
    unsigned sequence = 0;   // an older session or an impossible jump
    unsigned duplicate = 0;  // records it already had
};

// Everything a central station knows, without a window: every monitor of
// its site with the devices' descriptions, numbers, waves and session
// records; the alarm list with the technical alarms of the central itself
// (a monitor silent or offline, the broker lost); and the requests it must
// send (confirmations of alarms shown, records to send again).
//
// Thread rules: one owner thread (the GUI thread); the network thread hands
// messages over, never calls in.
class CentralModel
{
public:
    explicit CentralModel(std::string site);

    void Take(const MqttMessage& message, CentralClock::time_point now, int64_t calendarNow);
    void SetLink(bool up, CentralClock::time_point now);
    // Regularly (a few times a second): silence and link loss become
    // alarms, requests not answered in time are given up.
    void Tick(CentralClock::time_point now, int64_t calendarNow);

    const std::map<std::string, CentralMonitor>& Monitors() const { return m_monitors; }
    const std::vector<CentralAlarm>& Alarms() const { return m_alarms; }
    // Something of the monitor arrived within MONITOR_NOT_CURRENT_AFTER
    // and it is not offline or closed.
    bool IsCurrent(const std::string& monitor, CentralClock::time_point now) const;
    bool IsLinkUp() const { return m_linkUp; }
    const CentralRefusals& Refusals() const { return m_refusals; }
    // Asks the alarm's monitor to acknowledge it (index into Alarms());
    // false for an alarm that is not on or not of a device.
    bool RequestAcknowledge(size_t alarm, CentralClock::time_point now);
    // Asks the monitor to pause its alarm sound.
    bool RequestAudioPause(const std::string& monitor, CentralClock::time_point now);
    const std::deque<CentralCommand>& Commands() const { return m_commands; }
    // The requests gathered since the last call, oldest first.
    std::vector<CentralRequest> TakeRequests();
    // Whether anything shown changed since the last call.
    bool TakeChanged();

private:
    void TakeDevice(CentralMonitor& monitor, const std::string& name, int slot, DeviceTopic topic,
                    const MqttMessage& message);
    void TakeAlarmEvent(const std::string& monitor, int slot, const AlarmEventMessage& event);
    void RaiseTechnical(const std::string& monitor, const std::string& kind, int64_t calendarNow);
    void EndTechnical(const std::string& monitor, const std::string& kind);
    uint32_t Request(const std::string& monitor, CommandMessage command);
    void TakeReply(const std::string& monitor, const ReplyMessage& reply);
    void SendCommand(const std::string& monitor, const CommandMessage& command, CentralClock::time_point now);

    std::string m_site;
    std::map<std::string, CentralMonitor> m_monitors;
    std::vector<CentralAlarm> m_alarms;
    std::vector<CentralRequest> m_requests;
    std::deque<CentralCommand> m_commands;
    CentralRefusals m_refusals;
    // Replies reach every central of the site: each numbers its requests
    // from a start of its own.
    uint32_t m_nextRequest;
    bool m_linkUp = false;
    CentralClock::time_point m_linkDownSince{};
    bool m_changed = false;
};
