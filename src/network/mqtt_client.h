#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One connection to an MQTT 5 broker, kept up by a network thread of its
// own: it connects in the background, reconnects with a growing delay
// (1 s up to 30 s) after a loss, and subscribes again to every filter after
// each connect. Nagle's algorithm is off: messages are small and late ones
// are worth less than the bytes saved.
//
// Thread rules: every member function may be called from any thread. The
// handlers run ON THE NETWORK THREAD: keep them short and hand the work on.
// Destroying the client ends the thread; no handler runs after that.
struct MqttWill
{
    std::string topic;  // empty: no last will
    std::string payload;
    int qos = 1;
    bool retain = true;
};

struct MqttConnection
{
    std::string host = "127.0.0.1";
    int port = 1883;
    std::string clientId;
    std::string user;      // empty: anonymous
    std::string password;
    bool tls = false;
    std::string caFile;    // with tls; empty: the system's authorities
    int keepAliveSeconds = 5;
    MqttWill will;
};

struct MqttMessage
{
    std::string topic;
    std::string payload;
    bool retained = false;
};

class MqttClient
{
public:
    using MessageHandler = std::function<void(const MqttMessage&)>;
    // up: connected (why empty) or lost / refused (why says what happened).
    using LinkHandler = std::function<void(bool up, const std::string& why)>;

    MqttClient(MqttConnection connection, MessageHandler onMessage, LinkHandler onLink);
    ~MqttClient();
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // Starts the network thread and the first connection; false with *error
    // when the settings cannot be used (a bad certificate file, say).
    bool Start(std::string* error);
    // Sends the message (queued while the link is down, for QoS above 0);
    // expirySeconds > 0 lets the broker drop it once it is that old.
    bool Publish(const std::string& topic, const std::string& payload, int qos, bool retain,
                 int expirySeconds = 0);
    // Subscribes now when connected and after every connect.
    void Subscribe(const std::string& filter, int qos);
    // Publishes the last words (a "closed" status, say) and waits at most
    // timeoutMs for them to leave, then disconnects without the last will.
    void Close(const std::string& topic, const std::string& payload, int timeoutMs);

    bool IsConnected() const { return m_connected; }
    // QoS 1 messages the broker refused (not authorised, say).
    unsigned RefusedPublishes() const { return m_refused; }

private:
    struct Native;
    void OnConnect(int rc);
    void OnDisconnect(int rc);

    MqttConnection m_connection;
    MessageHandler m_onMessage;
    LinkHandler m_onLink;
    std::unique_ptr<Native> m_native;
    std::mutex m_subscriptionsLock;
    std::vector<std::pair<std::string, int>> m_subscriptions;
    std::atomic<bool> m_connected{false};
    std::atomic<unsigned> m_refused{0};
    std::atomic<bool> m_closing{false};
    // The message id of Close's last words, and whether the broker has it.
    std::atomic<int> m_closeMid{-1};
    std::atomic<bool> m_closeDone{false};
};
