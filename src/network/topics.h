#pragma once

#include <string>

// Topics of version 1 of the protocol, all under spo2/v1/<site>/:
//
//   mon/<name>/status            retained JSON: state online | offline | closed
//                                (offline is the monitor's last will)
//   mon/<name>/beat              a counter, once a second (QoS 0)
//   mon/<name>/alarms            retained JSON: the alarms active now
//   mon/<name>/reply             JSON answers to commands (QoS 1)
//   mon/<name>/dev/<slot>/desc   retained JSON: port, label, patient, limits
//                                (empty: the slot has no session)
//   mon/<name>/dev/<slot>/rec    binary per-second records (QoS 1)
//   mon/<name>/dev/<slot>/now    binary latest record, retained, short expiry
//   mon/<name>/dev/<slot>/wave   binary wave batches of about 250 ms (QoS 0)
//   mon/<name>/dev/<slot>/alarm  JSON alarm events: start, end, ack (QoS 1)
//   cmd/<name>                   JSON commands from a central (QoS 1)
//
// A monitor writes only under its own mon/<name>/ and reads only its own
// cmd/<name>; a central reads mon/# and writes only cmd/#. Keeping commands
// out of the monitor's tree lets the broker's access list say exactly that.

enum class DeviceTopic
{
    Description,
    Records,
    Now,
    Wave,
    Alarm,
};

enum class MonitorTopic
{
    Status,
    Beat,
    Alarms,
    Reply,
};

constexpr int NETWORK_SLOT_COUNT = 4;

class MonitorTopics
{
public:
    // site and name must pass IsTopicName.
    MonitorTopics(const std::string& site, const std::string& name);

    std::string Of(MonitorTopic topic) const;
    std::string Of(int slot, DeviceTopic topic) const;
    std::string Commands() const;

private:
    std::string m_monitor;
    std::string m_commands;
};

// What a central subscribes to: every monitor of the site.
std::string SiteMonitorsFilter(const std::string& site);

// A topic a central received, taken apart. Anything that is not one of the
// topics above is not parsed (ok false).
struct ParsedTopic
{
    bool ok = false;
    std::string monitor;
    bool isDevice = false;
    MonitorTopic monitorTopic = MonitorTopic::Status;
    int slot = -1;
    DeviceTopic deviceTopic = DeviceTopic::Description;
};
ParsedTopic ParseMonitorTopic(const std::string& site, const std::string& topic);
