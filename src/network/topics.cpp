/*
 * Builds and parses the protocol's topic names, which all start with PROTOCOL_ROOT followed by the
 * site. A monitor publishes under site/mon/name/ and its devices under dev/slot/ below that; it
 * reads commands on site/cmd/name. The two tables map each topic enum to its last level in both
 * directions. ParseMonitorTopic reverses Of for a given site, checking the monitor name, the level
 * count and the slot digit.
 */
#include "network/topics.h"

#include <vector>

#include "network/network_settings.h"

namespace
{
const char* const PROTOCOL_ROOT = "spo2/v1/";

struct Named
{
    const char* name;
    int value;
};
// Enum values are stored as int so one template serves both tables.
constexpr Named MONITOR_TOPICS[] = {
    {"status", static_cast<int>(MonitorTopic::Status)},
    {"beat", static_cast<int>(MonitorTopic::Beat)},
    {"alarms", static_cast<int>(MonitorTopic::Alarms)},
    {"reply", static_cast<int>(MonitorTopic::Reply)},
};
constexpr Named DEVICE_TOPICS[] = {
    {"desc", static_cast<int>(DeviceTopic::Description)},
    {"rec", static_cast<int>(DeviceTopic::Records)},
    {"now", static_cast<int>(DeviceTopic::Now)},
    {"wave", static_cast<int>(DeviceTopic::Wave)},
    {"alarm", static_cast<int>(DeviceTopic::Alarm)},
};

template <size_t N>
const char* NameOf(const Named (&table)[N], int value)
{
    for (const Named& n : table)
        if (n.value == value)
            return n.name;
    // A value missing from the table gives an empty last level.
    return "";
}

template <size_t N>
bool ValueOf(const Named (&table)[N], const std::string& name, int* value)
{
    for (const Named& n : table)
    {
        if (name == n.name)
        {
            *value = n.value;
            return true;
        }
    }
    return false;
}

// Splits at every '/', keeping empty levels. Example: "a//b" gives "a", "", "b"; an empty string
// gives one empty level.
std::vector<std::string> Levels(const std::string& topic)
{
    std::vector<std::string> levels;
    size_t start = 0;
    for (;;)
    {
        const size_t slash = topic.find('/', start);
        levels.push_back(topic.substr(start, slash - start));
        if (slash == std::string::npos)
            return levels;
        start = slash + 1;
    }
}
} // namespace

// Example: site "ward3" and name "bed1" give "spo2/v1/ward3/mon/bed1/" and
// "spo2/v1/ward3/cmd/bed1".
MonitorTopics::MonitorTopics(const std::string& site, const std::string& name)
    : m_monitor(PROTOCOL_ROOT + site + "/mon/" + name + "/"), m_commands(PROTOCOL_ROOT + site + "/cmd/" + name)
{
}

std::string MonitorTopics::Of(MonitorTopic topic) const
{
    return m_monitor + NameOf(MONITOR_TOPICS, static_cast<int>(topic));
}

std::string MonitorTopics::Of(int slot, DeviceTopic topic) const
{
    // Example: slot 0 and Records give "spo2/v1/ward3/mon/bed1/dev/0/rec".
    return m_monitor + "dev/" + std::to_string(slot) + "/" + NameOf(DEVICE_TOPICS, static_cast<int>(topic));
}

std::string MonitorTopics::Commands() const { return m_commands; }

// '#' matches every level below, so a central receives every monitor of the site with all its
// device topics.
std::string SiteMonitorsFilter(const std::string& site) { return PROTOCOL_ROOT + site + "/mon/#"; }

ParsedTopic ParseMonitorTopic(const std::string& site, const std::string& topic)
{
    ParsedTopic parsed;
    const std::string prefix = PROTOCOL_ROOT + site + "/mon/";
    // A topic shorter than the prefix, or one for another site, fails here.
    if (topic.compare(0, prefix.size(), prefix) != 0)
        return parsed;
    const std::vector<std::string> levels = Levels(topic.substr(prefix.size()));
    // Levels always returns at least one level; IsTopicName refuses an empty or otherwise invalid
    // monitor name.
    if (levels.empty() || !IsTopicName(levels[0]))
        return parsed;
    parsed.monitor = levels[0];
    int value = 0;
    // Example: "bed1/status" parses as monitor "bed1" with topic Status.
    if (levels.size() == 2 && ValueOf(MONITOR_TOPICS, levels[1], &value))
    {
        parsed.monitorTopic = static_cast<MonitorTopic>(value);
        parsed.ok = true;
    }
    else if (levels.size() == 4 && levels[1] == "dev" && levels[2].size() == 1 && levels[2][0] >= '0' &&
             levels[2][0] < '0' + NETWORK_SLOT_COUNT && ValueOf(DEVICE_TOPICS, levels[3], &value))
    {
        // Example: "bed1/dev/2/wave" gives slot 2 and Wave; the slot must be one digit below
        // NETWORK_SLOT_COUNT.
        parsed.isDevice = true;
        parsed.slot = levels[2][0] - '0';
        parsed.deviceTopic = static_cast<DeviceTopic>(value);
        parsed.ok = true;
    }
    // Unmatched shapes return with ok false, though monitor may already be set.
    return parsed;
}
