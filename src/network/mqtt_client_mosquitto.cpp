/*
 * Puts MqttClient on libmosquitto. Start creates the handle and sets MQTT 5, no-delay, reconnect
 * back-off, credentials, TLS and the will. It installs callbacks that reach the client through the
 * user pointer, then begins an asynchronous connect and the library's network thread. The
 * callbacks on that thread keep m_connected, count refused publishes, mark Close's last words
 * delivered and pass messages on. Subscriptions are remembered under a lock and sent again on each
 * successful connect. Close ends with a normal disconnect that drops the will; the destructor uses
 * a disconnect reason that asks the broker to send it.
 */
#include "network/mqtt_client.h"

#include <chrono>
#include <thread>

#include <mosquitto.h>
#include <mqtt_protocol.h>

namespace
{
// mosquitto_lib_init is not thread-safe: once per process.
void InitLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

std::string ReasonText(int mqttReason)
{
    return mosquitto_reason_string(mqttReason);
}
} // namespace

struct MqttClient::Native
{
    mosquitto* handle = nullptr;
    bool loopStarted = false;
};

MqttClient::MqttClient(MqttConnection connection, MessageHandler onMessage, LinkHandler onLink)
    : m_connection(std::move(connection)), m_onMessage(std::move(onMessage)), m_onLink(std::move(onLink)),
      m_native(std::make_unique<Native>())
{
    InitLibraryOnce();
}

MqttClient::~MqttClient()
{
    // Set first so that OnDisconnect reports no link change while the client is torn down.
    m_closing = true;
    if (m_native->handle != nullptr)
    {
        // After Close, loopStarted is false, so only the handle is destroyed here.
        if (m_native->loopStarted)
        {
            mosquitto_disconnect_v5(m_native->handle, MQTT_RC_DISCONNECT_WITH_WILL_MSG, nullptr);
            mosquitto_loop_stop(m_native->handle, true);
        }
        mosquitto_destroy(m_native->handle);
    }
}

bool MqttClient::Start(std::string* error)
{
    // Passing this as the user data is how the captureless callbacks below find the client. An
    // empty clientId lets the library choose one, which it allows with a clean session.
    mosquitto* m = mosquitto_new(m_connection.clientId.empty() ? nullptr : m_connection.clientId.c_str(), true,
                                 this);
    if (m == nullptr)
    {
        *error = "out of memory";
        return false;
    }
    m_native->handle = m;
    mosquitto_int_option(m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_int_option(m, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_reconnect_delay_set(m, 1, 30, true);
    if (!m_connection.user.empty())
        mosquitto_username_pw_set(m, m_connection.user.c_str(), m_connection.password.c_str());
    if (m_connection.tls)
    {
        const char* caFile = m_connection.caFile.empty() ? nullptr : m_connection.caFile.c_str();
        // Without a CA file, the certificates in /etc/ssl/certs are used.
        const char* caPath = caFile == nullptr ? "/etc/ssl/certs" : nullptr;
        const int rc = mosquitto_tls_set(m, caFile, caPath, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
        {
            *error = std::string("TLS: ") + mosquitto_strerror(rc);
            return false;
        }
    }
    const MqttWill& will = m_connection.will;
    // The will must be set before the connect below to go with it.
    if (!will.topic.empty())
        mosquitto_will_set_v5(m, will.topic.c_str(), static_cast<int>(will.payload.size()), will.payload.data(),
                              will.qos, will.retain, nullptr);

    mosquitto_connect_v5_callback_set(m, [](mosquitto*, void* self, int rc, int, const mosquitto_property*) {
        static_cast<MqttClient*>(self)->OnConnect(rc);
    });
    mosquitto_disconnect_v5_callback_set(m, [](mosquitto*, void* self, int rc, const mosquitto_property*) {
        static_cast<MqttClient*>(self)->OnDisconnect(rc);
    });
    mosquitto_publish_v5_callback_set(m, [](mosquitto*, void* self, int mid, int reason, const mosquitto_property*) {
        auto* client = static_cast<MqttClient*>(self);
        // MQTT 5 reason codes of 0x80 and above are failures.
        if (reason >= 0x80)
            ++client->m_refused;
        if (mid == client->m_closeMid)
            client->m_closeDone = true;
    });
    mosquitto_message_v5_callback_set(
        m, [](mosquitto*, void* self, const mosquitto_message* msg, const mosquitto_property*) {
            auto* client = static_cast<MqttClient*>(self);
            // A null topic or negative length is dropped; the payload is copied with its length,
            // so zero bytes in it are kept.
            if (client->m_onMessage && msg->topic != nullptr && msg->payloadlen >= 0)
                client->m_onMessage(MqttMessage{msg->topic,
                                                std::string(static_cast<const char*>(msg->payload),
                                                            static_cast<size_t>(msg->payloadlen)),
                                                msg->retain});
        });

    // Asynchronous: a broker that is down now is tried again by the thread.
    const int rc = mosquitto_connect_bind_async(m, m_connection.host.c_str(), m_connection.port,
                                                m_connection.keepAliveSeconds, nullptr);
    // A broker that is down or refusing is not a settings error: Start still succeeds and the
    // thread keeps trying.
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_ERRNO && rc != MOSQ_ERR_CONN_REFUSED)
    {
        *error = mosquitto_strerror(rc);
        return false;
    }
    if (mosquitto_loop_start(m) != MOSQ_ERR_SUCCESS)
    {
        *error = "the network thread did not start";
        return false;
    }
    m_native->loopStarted = true;
    // The first attempt failed, so another is queued for the network thread.
    if (rc != MOSQ_ERR_SUCCESS)
        mosquitto_reconnect_async(m);
    return true;
}

void MqttClient::OnConnect(int rc)
{
    // A refused connect leaves m_connected false and reports the reason.
    if (rc != 0)
    {
        if (m_onLink)
            m_onLink(false, ReasonText(rc));
        return;
    }
    {
        // Sending under the lock keeps Subscribe on another thread from changing the list during
        // the replay.
        std::lock_guard<std::mutex> lock(m_subscriptionsLock);
        for (const auto& s : m_subscriptions)
            mosquitto_subscribe_v5(m_native->handle, nullptr, s.first.c_str(), s.second, 0, nullptr);
    }
    m_connected = true;
    if (m_onLink)
        m_onLink(true, "");
}

void MqttClient::OnDisconnect(int rc)
{
    // exchange makes a loss reported once. A failed attempt with a non-zero rc is reported even
    // when never connected.
    const bool wasConnected = m_connected.exchange(false);
    if (m_onLink && !m_closing && (wasConnected || rc != 0))
        m_onLink(false, rc == MOSQ_ERR_CONN_LOST ? "connection lost" : mosquitto_strerror(rc));
}

bool MqttClient::Publish(const std::string& topic, const std::string& payload, int qos, bool retain,
                         int expirySeconds)
{
    if (m_native->handle == nullptr)
        return false;
    mosquitto_property* props = nullptr;
    if (expirySeconds > 0)
        mosquitto_property_add_int32(&props, MQTT_PROP_MESSAGE_EXPIRY_INTERVAL,
                                     static_cast<uint32_t>(expirySeconds));
    const int rc = mosquitto_publish_v5(m_native->handle, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                                        payload.data(), qos, retain, props);
    // props is null without an expiry, and is freed here whether or not the publish succeeded.
    mosquitto_property_free_all(&props);
    return rc == MOSQ_ERR_SUCCESS;
}

void MqttClient::Subscribe(const std::string& filter, int qos)
{
    {
        std::lock_guard<std::mutex> lock(m_subscriptionsLock);
        // Stored first, so OnConnect subscribes to it again after every reconnect, even when it
        // cannot be sent now.
        m_subscriptions.emplace_back(filter, qos);
    }
    if (m_connected && m_native->handle != nullptr)
        mosquitto_subscribe_v5(m_native->handle, nullptr, filter.c_str(), qos, 0, nullptr);
}

void MqttClient::Close(const std::string& topic, const std::string& payload, int timeoutMs)
{
    // Does nothing before Start or after an earlier Close.
    if (m_native->handle == nullptr || !m_native->loopStarted)
        return;
    m_closing = true;
    if (m_connected && !topic.empty())
    {
        int mid = 0;
        m_closeDone = false;
        // Reset before publishing, so that an acknowledgement of an earlier message cannot match.
        m_closeMid = -1;
        if (mosquitto_publish_v5(m_native->handle, &mid, topic.c_str(), static_cast<int>(payload.size()),
                                 payload.data(), 1, true, nullptr) == MOSQ_ERR_SUCCESS)
        {
            m_closeMid = mid;
            // The broker's acknowledgement comes on the network thread.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
            // Polls every 2 ms until the broker acknowledges, the link drops or timeoutMs passes.
            while (!m_closeDone && m_connected && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // A normal disconnect: the broker drops the last will.
    mosquitto_disconnect_v5(m_native->handle, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
    // With force false, this waits for the thread to end after the disconnect.
    mosquitto_loop_stop(m_native->handle, false);
    m_native->loopStarted = false;
    m_connected = false;
}
