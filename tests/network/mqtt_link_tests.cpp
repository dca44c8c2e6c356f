/*
 * Integration tests run real MqttClient instances against a PrivateBroker that each test starts
 * with three accounts: two monitors and one central desk. Client callbacks fire on each client's
 * network thread, so Inbox and MessageQueue collect messages and link changes under a mutex, and
 * the test thread reads them, polling with WaitFor. The first two tests check the retained status
 * and last will, and what the broker lets each account read and write. The third drives a
 * SessionPublisher and a CentralModel through broker kills and a central restart, and checks that
 * every record arrives.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "network/central_model.h"
#include "network/mqtt_client.h"
#include "network/session_publisher.h"
#include "network/topics.h"
#include "network/wire_json.h"
#include "private_broker.h"
#include "test_support.h"

namespace
{
// The site name from which every topic and every account filter in these tests is built.
const std::string SITE = "ward";

// What one client received and how its link went, from its network thread.
class Inbox
{
public:
    // The handler captures this, so the Inbox must outlive the client it is given to; the tests
    // declare each Inbox before its client, so it is destroyed after it.
    MqttClient::MessageHandler Messages()
    {
        return [this](const MqttMessage& m) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_messages.push_back(m);
        };
    }
    MqttClient::LinkHandler LinkChanges()
    {
        return [this](bool up, const std::string& why) {
            std::lock_guard<std::mutex> lock(m_lock);
            // Each change becomes "up", or "down: " followed by the reason, in the order the
            // client reported them.
            m_links.push_back(up ? "up" : "down: " + why);
        };
    }
    // The payloads received on topic so far.
    std::vector<std::string> On(const std::string& topic) const
    {
        // The result is built under the lock and keeps arrival order, so callers can index it; a
        // later call may return more entries.
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::string> out;
        for (const MqttMessage& m : m_messages)
            if (m.topic == topic)
                out.push_back(m.payload);
        return out;
    }
    std::vector<std::string> Links() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_links;
    }

private:
    // mutable so that the const readers can lock it.
    mutable std::mutex m_lock;
    std::vector<MqttMessage> m_messages;
    std::vector<std::string> m_links;
};

// Gives the state name of a status payload, or "undecodable" when DecodeStatus refuses it, so a
// bad payload shows up as a readable mismatch in the expectation.
std::string StateOf(const std::string& payload)
{
    StatusMessage m;
    if (!DecodeStatus(payload.data(), payload.size(), &m))
        return "undecodable";
    const char* names[] = {"online", "offline", "closed"};
    return names[static_cast<int>(m.state)];
}

class MqttLink : public ::testing::Test
{
protected:
    // Starts the broker with one entry per account: name, password, then two topic filter lists.
    // The tests below expect each account to receive only topics in the first list and to publish
    // only to the second. So a monitor reads its own command topic and writes under its own
    // monitor subtree, while the desk reads every monitor and writes every command. The broker log
    // is printed on failure.
    void SetUp() override
    {
        const std::string mon = "spo2/v1/" + SITE + "/mon/";
        const std::string cmd = "spo2/v1/" + SITE + "/cmd/";
        ASSERT_TRUE(broker.Start({
            {"bed1", "pw-bed1", {cmd + "bed1"}, {mon + "bed1/#"}},
            {"bed2", "pw-bed2", {cmd + "bed2"}, {mon + "bed2/#"}},
            {"desk", "pw-desk", {mon + "#"}, {cmd + "#"}},
        })) << broker.Log();
    }

    // The counter gives every client a distinct id: the first "desk" client is desk-1 and a later
    // one desk-2, so two clients of one account can be connected at once. With a will topic, the
    // broker is given a retained QoS 1 Offline status to publish if the link is lost without a
    // clean close.
    MqttConnection As(const std::string& user, const std::string& password, const std::string& willTopic = "")
    {
        MqttConnection c;
        c.port = broker.Port();
        c.clientId = user + "-" + std::to_string(++clients);
        c.user = user;
        c.password = password;
        if (!willTopic.empty())
            c.will = MqttWill{willTopic, EncodeStatus({MonitorState::Offline, "connection lost", 0}), 1, true};
        return c;
    }

    // Only expects Start to succeed and returns the client either way, so a test can still check
    // its link reports, as the wrong-account test does.
    std::unique_ptr<MqttClient> Connect(const MqttConnection& c, Inbox& inbox)
    {
        auto client = std::make_unique<MqttClient>(c, inbox.Messages(), inbox.LinkChanges());
        std::string error;
        EXPECT_TRUE(client->Start(&error)) << error;
        return client;
    }

    PrivateBroker broker;
    int clients = 0;
};
} // namespace

// The status a monitor leaves behind: "offline" when it vanishes (its last
// will), "closed" when it ends cleanly; a central that starts later finds
// the retained state at once.
TEST_F(MqttLink, LastWillSaysOfflineAndACleanEndSaysClosed)
{
    const MonitorTopics topics(SITE, "bed1");
    const std::string status = topics.Of(MonitorTopic::Status);
    Inbox desk;
    auto central = Connect(As("desk", "pw-desk"), desk);
    central->Subscribe(SiteMonitorsFilter(SITE), 1);
    ASSERT_TRUE(WaitFor([&] { return central->IsConnected(); }, 10000));

    Inbox bed;
    auto monitor = Connect(As("bed1", "pw-bed1", status), bed);
    ASSERT_TRUE(WaitFor([&] { return monitor->IsConnected(); }, 10000)) << broker.Log();
    // Retained, so the broker keeps this as the topic's current status for later subscribers.
    ASSERT_TRUE(monitor->Publish(status, EncodeStatus({MonitorState::Online, "", 1}), 1, true));
    ASSERT_TRUE(WaitFor([&] { return desk.On(status).size() == 1; }, 10000));
    EXPECT_EQ(StateOf(desk.On(status)[0]), "online");

    // Destroying the client without Close drops the link, so the broker publishes the will: the
    // second status seen is Offline.
    monitor.reset();  // gone without a word
    ASSERT_TRUE(WaitFor([&] { return desk.On(status).size() == 2; }, 10000));
    EXPECT_EQ(StateOf(desk.On(status)[1]), "offline");

    monitor = Connect(As("bed1", "pw-bed1", status), bed);
    ASSERT_TRUE(WaitFor([&] { return monitor->IsConnected(); }, 10000));
    // Close publishes the given Closed status and ends the link cleanly, waiting up to 5000 ms;
    // after a clean end the broker does not send the will.
    monitor->Close(status, EncodeStatus({MonitorState::Closed, "", 2}), 5000);
    ASSERT_TRUE(WaitFor([&] { return desk.On(status).size() == 3; }, 10000));
    EXPECT_EQ(StateOf(desk.On(status)[2]), "closed");

    Inbox late;
    // A desk client that subscribes only now receives just the retained message, so it gets
    // exactly one payload, the last status: Closed.
    auto second = Connect(As("desk", "pw-desk"), late);
    second->Subscribe(status, 1);
    ASSERT_TRUE(WaitFor([&] { return late.On(status).size() == 1; }, 10000));
    EXPECT_EQ(StateOf(late.On(status)[0]), "closed");
    // Destroying the already closed monitor must add nothing to the first desk's three statuses.
    monitor.reset();
    EXPECT_EQ(desk.On(status).size(), 3u) << "a clean end sent the last will too";
}

// Who may do what: no anonymous or wrongly named client gets in, and a
// monitor may write neither another monitor's topics nor any commands.
TEST_F(MqttLink, TheBrokerLetsEachAccountDoOnlyItsOwnPart)
{
    // Both an empty account and a known account with a wrong password must be refused: the first
    // link report is a "down" and the client is not connected.
    for (const auto& who : {std::make_pair(std::string(), std::string()), std::make_pair(std::string("bed1"),
                                                                                          std::string("wrong"))})
    {
        SCOPED_TRACE(who.first.empty() ? "anonymous" : "wrong password");
        Inbox inbox;
        auto client = Connect(As(who.first, who.second), inbox);
        ASSERT_TRUE(WaitFor([&] { return !inbox.Links().empty(); }, 10000));
        EXPECT_FALSE(client->IsConnected());
        // rfind with position 0 can only match at the start, so this checks that the entry begins
        // with "down".
        EXPECT_EQ(inbox.Links()[0].rfind("down", 0), 0u) << inbox.Links()[0];
    }

    Inbox desk;
    auto central = Connect(As("desk", "pw-desk"), desk);
    // Both clients subscribe to the whole site, so anything the broker let through would be seen;
    // what arrives is limited by each account's read filters alone.
    central->Subscribe("spo2/v1/" + SITE + "/#", 1);
    Inbox bed;
    auto monitor = Connect(As("bed1", "pw-bed1"), bed);
    monitor->Subscribe("spo2/v1/" + SITE + "/#", 1);
    ASSERT_TRUE(WaitFor([&] { return central->IsConnected() && monitor->IsConnected(); }, 10000));

    const MonitorTopics other(SITE, "bed2");
    const MonitorTopics own(SITE, "bed1");
    const std::string forged = EncodeStatus({MonitorState::Online, "forged", 1});
    // The monitor makes three publishes it is not allowed: another monitor's status, another
    // monitor's commands, and its own commands. The desk's publish to bed2's commands is allowed,
    // but the desk may not read commands, so it never sees that one either.
    monitor->Publish(other.Of(MonitorTopic::Status), forged, 1, false);
    monitor->Publish(other.Commands(), "{}", 1, false);
    monitor->Publish(own.Commands(), "{}", 1, false);
    central->Publish(other.Commands(), "{\"v\":1}", 1, false);
    // Messages of one client arrive in order: after the marker, nothing
    // forged can come any more.
    monitor->Publish(own.Of(MonitorTopic::Beat), "marker", 1, false);
    ASSERT_TRUE(WaitFor([&] { return desk.On(own.Of(MonitorTopic::Beat)).size() == 1; }, 10000));
    EXPECT_TRUE(desk.On(other.Of(MonitorTopic::Status)).empty());
    EXPECT_TRUE(desk.On(other.Commands()).empty());
    EXPECT_TRUE(desk.On(own.Commands()).empty());
    // Exactly the three forbidden publishes are counted as refused; this is polled because
    // refusals may be counted after the marker has arrived.
    EXPECT_TRUE(WaitFor([&] { return monitor->RefusedPublishes() == 3; }, 10000))
        << monitor->RefusedPublishes();
    // The monitor reads nothing but its own commands.
    monitor->Publish(own.Of(MonitorTopic::Beat), "second marker", 1, false);
    central->Publish(own.Commands(), "{\"v\":1}", 1, false);
    // Once the bed's own command has arrived, its inbox is checked: its own beat was not delivered
    // back to it, and the desk's earlier command for bed2 never reached it.
    ASSERT_TRUE(WaitFor([&] { return bed.On(own.Commands()).size() == 1; }, 10000));
    EXPECT_TRUE(bed.On(own.Of(MonitorTopic::Beat)).empty());
    EXPECT_TRUE(bed.On(other.Commands()).empty());
}

namespace
{
// Messages from a client's network thread, taken in the test's thread.
class MessageQueue
{
public:
    // The handler captures this, so the queue must outlive the client; SessionPublisher and
    // CentralModel are then called only from the test thread, through Drain.
    MqttClient::MessageHandler Messages()
    {
        return [this](const MqttMessage& m) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_messages.push_back(m);
        };
    }
    MqttClient::LinkHandler LinkChanges()
    {
        // Only up or down is kept; the reason is dropped.
        return [this](bool up, const std::string&) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_links.push_back(up);
        };
    }
    template <typename OnMessage, typename OnLink>
    void Drain(OnMessage onMessage, OnLink onLink)
    {
        // Swapping under the lock takes everything queued so far and leaves the queue empty, so
        // the callbacks run without the lock held and new arrivals wait for the next Drain.
        std::vector<MqttMessage> messages;
        std::vector<bool> links;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            messages.swap(m_messages);
            links.swap(m_links);
        }
        // All link changes of one drain are passed before any of its messages, so their order
        // relative to messages received in between is lost.
        for (bool up : links)
            onLink(up);
        for (const MqttMessage& m : messages)
            onMessage(m);
    }

private:
    std::mutex m_lock;
    std::vector<MqttMessage> m_messages;
    std::vector<bool> m_links;
};
} // namespace

// Records sent while the broker is down, or before the central started,
// reach the central all the same: it finds the gaps and asks the monitor,
// which sends them again. Three kill -9 and restarts of the broker, then a
// restart of the central in the middle of the session.
TEST_F(MqttLink, NoRecordIsLostAcrossBrokerAndCentralRestarts)
{
    const MonitorTopics topics(SITE, "bed1");
    MessageQueue toMonitor;
    MqttConnection monitorLink = As("bed1", "pw-bed1", topics.Of(MonitorTopic::Status));
    // This client lives for the whole test; it is subscribed to its command topic before starting,
    // and its will reports Offline on the status topic.
    MqttClient monitorClient(monitorLink, toMonitor.Messages(), toMonitor.LinkChanges());
    monitorClient.Subscribe(topics.Commands(), 1);
    // The publisher sends through the monitor's client, and the result of Publish goes back to the
    // publisher.
    SessionPublisher publisher(
        [&](const std::string& topic, const std::string& payload, int qos, bool retain, int expiry) {
            return monitorClient.Publish(topic, payload, qos, retain, expiry);
        },
        topics);

    MessageQueue toCentral;
    std::unique_ptr<MqttClient> centralClient;
    std::unique_ptr<CentralModel> centralModel;
    std::string error;
    // Replaces both the client and the model. The old client goes first, so its link ends before a
    // new desk client connects. The fresh model knows no records, so every record must reach it
    // again. toCentral is kept, so anything the old client queued is drained into the new model.
    const auto startCentral = [&] {
        centralClient.reset();
        centralModel = std::make_unique<CentralModel>(SITE);
        centralClient = std::make_unique<MqttClient>(As("desk", "pw-desk"), toCentral.Messages(), toCentral.LinkChanges());
        centralClient->Subscribe(SiteMonitorsFilter(SITE), 1);
        return centralClient->Start(&error);
    };
    ASSERT_TRUE(monitorClient.Start(&error)) << error;
    ASSERT_TRUE(startCentral()) << error;
    ASSERT_TRUE(WaitFor([&] { return monitorClient.IsConnected() && centralClient->IsConnected(); }, 10000));

    // The same session number is given to the publisher and to every CentralModel::Take.
    constexpr uint64_t SESSION = 1700000000;
    publisher.AnnounceOnline(SESSION);
    publisher.StartSession(0, SESSION, DeviceDescription{0, 1, "COM1", "", 70, 180, 0});
    uint32_t sent = 0;
    // One round: a record from the monitor, and what each side received.
    const auto round = [&] {
        // Sequence numbers are the values of sent: 0, 1, 2 and so on. The fourth byte cycles from
        // 60 to 109, so neighbouring records differ.
        OxiPacket record{{0, 0x30, 0x20, static_cast<uint8_t>(60 + sent % 50), 95}};
        publisher.Record(0, sent, record);
        ++sent;
        // Commands for the monitor, such as resend requests, go to the publisher; link changes are
        // ignored on this side.
        toMonitor.Drain([&](const MqttMessage& m) { publisher.Command(m.payload, PublisherClock::now()); }, [](bool) {});
        const auto now = CentralClock::now();
        // All messages of one round share the timestamp taken just before.
        toCentral.Drain([&](const MqttMessage& m) { centralModel->Take(m, now, SESSION); },
                        [&](bool up) { centralModel->SetLink(up, now); });
        // Requests the model raised, for instance for the gaps it found, go out as commands on the
        // named monitor's command topic.
        for (const CentralRequest& r : centralModel->TakeRequests())
            centralClient->Publish(MonitorTopics(SITE, r.monitor).Commands(), EncodeCommand(r.command), 1, false);
    };
    // True once the central holds bed1's slot 0 with every sequence below sent and no gap; false
    // until a first message from bed1 has created its entry.
    const auto received = [&] {
        const auto it = centralModel->Monitors().find("bed1");
        if (it == centralModel->Monitors().end())
            return false;
        const CentralDevice& d = it->second.devices[0];
        return d.sequence.Next() == sent && d.sequence.MissingCount() == 0;
    };

    for (int cycle = 0; cycle < 3; ++cycle)
    {
        SCOPED_TRACE(cycle);
        for (int i = 0; i < 20; ++i)
            round();
        // Kill stops the broker at once; both clients must see the link drop before any records
        // are sent with no broker.
        broker.Kill();
        ASSERT_TRUE(WaitFor([&] { return !monitorClient.IsConnected() && !centralClient->IsConnected(); }, 10000));
        // These twenty records go out while the broker is down, so the central can only get them
        // later, through resends.
        for (int i = 0; i < 20; ++i)
            round();
        ASSERT_TRUE(broker.Restart()) << broker.Log();
        // Each poll runs a round, so commands and resends keep flowing and new records keep coming
        // while waiting; Next must catch up with sent, which grows each round.
        ASSERT_TRUE(WaitFor(
            [&] {
                round();
                return received();
            },
            20000))
            << "missing " << centralModel->Monitors().at("bed1").devices[0].sequence.MissingCount() << " of "
            << sent;
    }

    for (int i = 0; i < 20; ++i)
        round();
    // Twenty more records reached the old central; its replacement starts with an empty model and
    // must ask for the whole session again.
    ASSERT_TRUE(startCentral()) << error;
    ASSERT_TRUE(WaitFor(
        [&] {
            round();
            return received();
        },
        20000));
    // Every sequence from 0 to sent - 1 must be stored: at least 140 records, since three cycles
    // of 40 plus 20 rounds give 140 and the polling rounds add more.
    const CentralDevice& device = centralModel->Monitors().at("bed1").devices[0];
    for (uint32_t seq = 0; seq < sent; ++seq)
        ASSERT_NE(device.records.Get(seq), nullptr) << seq;
    // No message was refused by the central's sequence check, and no command by the publisher.
    EXPECT_EQ(centralModel->Refusals().sequence, 0u);
    EXPECT_EQ(publisher.RefusedCommands(), 0u);
}
