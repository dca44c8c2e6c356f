/*
 * Joins an MqttClient and a SessionPublisher into one link for a monitor. The constructor builds
 * the broker connection from the settings, with a retained offline status as the last will, and
 * subscribes to the monitor's command topic. Commands that arrive on the client's thread are
 * queued under a lock, and a posted task hands them to DeliverCommands on the owner's thread,
 * which feeds them to SessionPublisher::Command. Tick announces online when it finds the link
 * newly connected and then lets the publisher send what is due, while Close replaces the last will
 * with a closed status.
 */
#include "network/network_link.h"

#include <ctime>
#include <unistd.h>

namespace
{
MqttConnection ConnectionOf(const NetworkSettings& s, const std::string& password, const MonitorTopics& topics)
{
    MqttConnection c;
    c.host = s.host;
    c.port = s.port;
    // Example: site "ward3" and name "bed1" give the client id "spo2-ward3-bed1".
    c.clientId = "spo2-" + s.site + "-" + s.name;
    c.user = s.user;
    c.password = password;
    c.tls = s.tls;
    c.caFile = s.caFile;
    // Retained at QoS 1 on the status topic with calendar time 0, so the broker stores "offline,
    // connection lost" when the connection drops without Close.
    c.will = MqttWill{topics.Of(MonitorTopic::Status),
                      EncodeStatus({MonitorState::Offline, "connection lost", 0}), 1, true};
    return c;
}
} // namespace

// Members are built in declaration order, so m_topics is ready before ConnectionOf and Subscribe
// use it, and m_client is ready before m_publisher's send function can reach it.
NetworkLink::NetworkLink(const NetworkSettings& settings, const std::string& password, PostToUi post)
    : m_topics(settings.site, settings.name),
      m_client(
          ConnectionOf(settings, password, m_topics),
          [this](const MqttMessage& m) {
              {
                  std::lock_guard<std::mutex> lock(m_commandsLock);
                  m_commands.push_back(m.payload);
              }
              // The task captures its own copy of the shared flag, so it can still test the flag
              // after the link is destroyed or closed.
              std::shared_ptr<std::atomic<bool>> alive = m_alive;
              m_post([this, alive] {
                  if (*alive)
                      DeliverCommands();
              });
          },
          [this](bool up, const std::string&) {
              // Only ever set and never cleared, so IsLost can tell a link that was never reached
              // from one that dropped.
              if (up)
                  m_wasUp = true;
          }),
      m_publisher(
          [this](const std::string& topic, const std::string& payload, int qos, bool retain, int expiry) {
              return m_client.Publish(topic, payload, qos, retain, expiry);
          },
          m_topics),
      m_post(std::move(post))
{
    m_client.Subscribe(m_topics.Commands(), 1);
}

// Tasks posted earlier and run later see false and skip DeliverCommands.
NetworkLink::~NetworkLink() { *m_alive = false; }

bool NetworkLink::Start(std::string* error) { return m_client.Start(error); }

void NetworkLink::DeliverCommands()
{
    std::vector<std::string> commands;
    {
        std::lock_guard<std::mutex> lock(m_commandsLock);
        // Takes the whole queue under the lock and processes it after unlocking, so the network
        // thread can keep queuing meanwhile.
        commands.swap(m_commands);
    }
    for (const std::string& c : commands)
        m_publisher.Command(c, PublisherClock::now());
}

void NetworkLink::Tick(PublisherClock::time_point now)
{
    // The status is retained: said again after every reconnect, in case a
    // last will replaced it meanwhile.
    const bool up = m_client.IsConnected();
    // Example: Tick sees connected, disconnected, then connected again, and announces online on
    // the first and third call only.
    if (up && !m_announced)
        m_publisher.AnnounceOnline(std::time(nullptr));
    m_announced = up;
    m_publisher.Tick(now);
}

void NetworkLink::Close(int64_t calendarNow)
{
    *m_alive = false;
    // Sending "closed" through Close keeps the broker from publishing the offline will for this
    // disconnect.
    m_client.Close(m_topics.Of(MonitorTopic::Status), EncodeStatus({MonitorState::Closed, "", calendarNow}), 2000);
}
