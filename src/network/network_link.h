#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/device_monitor.h"
#include "network/mqtt_client.h"
#include "network/network_settings.h"
#include "network/session_publisher.h"

// A monitor's link to its site: the broker connection with the monitor's
// last will, the publisher of its sessions, and the commands of a central,
// handed to the owner's thread. A lost broker changes nothing but the link
// state: the client reconnects on its own, and monitoring never waits.
//
// Thread rules: made and used on the owner's thread (the GUI thread); the
// client's network thread only queues commands and posts their delivery.
class NetworkLink
{
public:
    // password: read from the settings' password file by the caller.
    NetworkLink(const NetworkSettings& settings, const std::string& password, PostToUi post);
    ~NetworkLink();
    NetworkLink(const NetworkLink&) = delete;
    NetworkLink& operator=(const NetworkLink&) = delete;

    bool Start(std::string* error);
    SessionPublisher& Publisher() { return m_publisher; }
    // The broker has been reached since start and the link is up now.
    bool IsUp() const { return m_client.IsConnected(); }
    // The link went down after it was up once (for "Central link lost").
    bool IsLost() const { return m_wasUp && !m_client.IsConnected(); }
    void Tick(PublisherClock::time_point now);
    // A clean end: "closed" instead of the last will.
    void Close(int64_t calendarNow);

private:
    void DeliverCommands();

    MonitorTopics m_topics;
    MqttClient m_client;
    SessionPublisher m_publisher;
    PostToUi m_post;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
    std::mutex m_commandsLock;
    std::vector<std::string> m_commands;
    std::atomic<bool> m_wasUp{false};
    bool m_announced = false;
};
