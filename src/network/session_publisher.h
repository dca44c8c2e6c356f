#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "network/topics.h"
#include "network/wire_json.h"
#include "network/wire_record_store.h"
#include "network/wire_records.h"

// Sends a message; false when it could not even be queued. The program's
// goes to MqttClient::Publish; tests collect the messages.
using PublishMessage =
    std::function<bool(const std::string& topic, const std::string& payload, int qos, bool retain, int expiry)>;

using PublisherClock = std::chrono::steady_clock;

// What carries out a central's alarm requests on this monitor; each returns
// whether it was done. Unset: the request is answered as not supported.
struct AlarmRequestHandlers
{
    // The alarm as this monitor published its start.
    std::function<bool(int slot, const AlarmEventMessage& alarm)> acknowledge;
    std::function<bool()> pauseAudio;
};

// A central must confirm an alarm it was sent within this time; after it
// the monitor says that the alarm has not reached the central.
constexpr std::chrono::milliseconds ALARM_CONFIRM_WITHIN{5000};
// Wave samples go out in batches of about this length.
constexpr std::chrono::milliseconds WAVE_BATCH_INTERVAL{250};
// The retained latest record is dropped by the broker once this old.
constexpr int LATEST_EXPIRY_SECONDS = 5;

// What one monitor publishes of its device sessions: the description of
// each session, its records (each with its sequence number in the
// session), the latest record, the wave in batches, the alarm events with
// a snapshot of those active, and a heartbeat. It answers a central's
// commands: confirmations, records to send again, and the alarm requests
// (acknowledge, audio pause), which the owner carries out and which are
// answered on the reply topic.
//
// Nothing here waits: messages are queued by the client, and a lost broker
// costs only what the client queues meanwhile.
//
// Thread rules: one owner thread (the GUI thread), which also calls Tick
// regularly (every WAVE_BATCH_INTERVAL or faster).
class SessionPublisher
{
public:
    SessionPublisher(PublishMessage publish, const MonitorTopics& topics);

    // The monitor's state, retained ("online" now; "closed" goes through
    // MqttClient::Close).
    void AnnounceOnline(int64_t calendarNow);

    // A session began in slot: session is its start second.
    void StartSession(int slot, uint64_t session, const DeviceDescription& description);
    // The description changed (patient details, limits).
    void Describe(int slot, const DeviceDescription& description);
    // The slot's session ended: its description and latest record are
    // withdrawn; its records stay for requests until the next session.
    void EndSession(int slot);

    // A record was stored: offsetSeconds after the session's start.
    void Record(int slot, uint32_t offsetSeconds, const OxiPacket& record);
    // A frame was decoded (its wave sample goes out with the next batch).
    void Frame(int slot, const OxiPacket& frame);

    // An alarm began, ended or was acknowledged on this monitor.
    void Alarm(int slot, const AlarmEventMessage& event, PublisherClock::time_point now);

    void SetAlarmRequestHandlers(AlarmRequestHandlers handlers) { m_handlers = std::move(handlers); }
    // A command from a central, as received (checked here).
    void Command(const std::string& payload, PublisherClock::time_point now);

    // Sends the wave batches and the heartbeat when due.
    void Tick(PublisherClock::time_point now);

    // Alarms started more than ALARM_CONFIRM_WITHIN ago that no central has
    // confirmed, and that still hold, each with its slot.
    std::vector<AlarmSnapshotEntry> UnconfirmedAlarms(PublisherClock::time_point now) const;
    // Commands refused as malformed or not for a running session, and alarm
    // requests answered as not done.
    unsigned RefusedCommands() const { return m_refusedCommands; }
    // The next sequence number of the slot's session.
    uint32_t NextSequence(int slot) const { return m_slots[slot].nextSequence; }

private:
    struct ActiveAlarm
    {
        int slot = 0;
        AlarmEventMessage event;
        PublisherClock::time_point since;
        bool confirmed = false;
    };
    struct Slot
    {
        bool running = false;
        uint64_t session = 0;
        uint32_t nextSequence = 0;
        WireRecordStore records;
        WaveBatch wave;
        uint32_t frames = 0;
    };

    void PublishSnapshot();
    void FlushWave(int slot);
    void Resend(const CommandMessage& command);
    void Answer(const CommandMessage& command, bool ok, const char* error);
    void AnswerAlarmRequest(const CommandMessage& command, PublisherClock::time_point now);
    bool IsSlot(int slot) const { return slot >= 0 && slot < NETWORK_SLOT_COUNT; }

    PublishMessage m_publish;
    MonitorTopics m_topics;
    std::array<Slot, NETWORK_SLOT_COUNT> m_slots;
    std::vector<ActiveAlarm> m_active;
    PublisherClock::time_point m_lastWave{};
    PublisherClock::time_point m_lastBeat{};
    uint64_t m_beats = 0;
    unsigned m_refusedCommands = 0;
    AlarmRequestHandlers m_handlers;
};

// The errors a reply names.
constexpr const char* REPLY_NO_SUCH_ALARM = "no-such-alarm";
constexpr const char* REPLY_NOT_SUPPORTED = "not-supported";
constexpr const char* REPLY_NOT_DONE = "not-done";
