/*
 * Runs the monitor with --headless in a sandbox, with simulated oximeters in a private ports
 * directory and a private broker, and plays the central station itself. The broker knows two
 * users: bed1, limited to its own cmd and mon topics, and desk, with the wildcards of the whole
 * site. The MQTT callbacks only append to received and seenReplies under lock_. Take, on the test
 * thread, moves received into a CentralModel and publishes the requests the model makes, and
 * WaitModel calls Take on every poll. Tests call WriteSettings before StartMonitor, and Listen
 * before anything is waited on through the model.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <wx/dir.h>

#include "../device/sim_process.h"
#include "network/central_model.h"
#include "network/mqtt_client.h"
#include "network/topics.h"
#include "network/wire_json.h"
#include "private_broker.h"
#include "program_sandbox.h"
#include "test_support.h"

namespace
{
// The site name builds both the broker's topic permissions and the model, so the two always agree.
const std::string SITE = "ward";

// The output of a command, "" when it cannot run.
std::string CommandOutput(const std::string& command)
{
    std::string out;
    // Reads until end of file and ignores the exit status, so a failing command yields whatever it
    // printed, often "". Callers compare exact text such as "2\n" from wc, trailing newline
    // included.
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    pclose(p);
    return out;
}

// A headless monitor in a sandbox with simulated oximeters, and a central's
// model fed by a real broker.
class Headless : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any Start, so every monitor started in the test writes to this log, which Log
        // reads back.
        sandbox.SetOutputFile(sandbox.Path("monitor.log"));
        const std::string mon = "spo2/v1/" + SITE + "/mon/";
        const std::string cmd = "spo2/v1/" + SITE + "/cmd/";
        ASSERT_TRUE(broker.Start({{"bed1", "pw-bed1", {cmd + "bed1"}, {mon + "bed1/#"}},
                                  {"desk", "pw-desk", {mon + "#"}, {cmd + "#"}}}))
            << broker.Log();
        // The same directory goes to the simulators as --port-dir and to the monitor as
        // SPO2_PORT_DIR, so the monitor finds only simulated ports.
        ASSERT_EQ(mkdir(sandbox.Path("ports").c_str(), 0700), 0);
    }
    void TearDown() override
    {
        // Tests that reap the monitor themselves set monitor to -1 so it is not stopped twice.
        if (monitor > 0)
            ProgramSandbox::Stop(monitor);
        devices.clear();
    }

    void WriteSettings(bool network)
    {
        // Sound is off. The file is written as UTF-16 bytes by Utf16FileBytes.
        std::string ini = "\n[General]\nlanguage=English.txt\n\n[Alarms]\nsound=0\n\n";
        if (network)
        {
            // The password in the file matches the broker's bed1 user. The file is made readable
            // by its owner only.
            ASSERT_TRUE(WriteFileBytes(sandbox.Path("bed1.pw"), "pw-bed1\n"));
            ASSERT_EQ(chmod(sandbox.Path("bed1.pw").c_str(), 0600), 0);
            ini += "[Network]\nbroker=127.0.0.1:" + std::to_string(broker.Port()) + "\nsite=" + SITE +
                   "\nname=bed1\nuser=bed1\npassword_file=" + sandbox.Path("bed1.pw") + "\n\n";
        }
        ASSERT_TRUE(WriteFileBytes(sandbox.Path("SpO2.ini"), Utf16FileBytes(ini)));
    }

    void StartMonitor()
    {
        // The ASSERT in this and the other void helpers ends only the helper, not the test, as
        // gtest's fatal assertions do in subroutines.
        monitor = sandbox.Start({"--headless"}, {{"SPO2_PORT_DIR", sandbox.Path("ports")}});
        ASSERT_GT(monitor, 0);
    }

    void Plug(int port, std::vector<std::string> args)
    {
        auto sim = std::make_unique<SimProcess>();
        // Port options are appended after the caller's options. Plug returns only once the
        // simulator has printed "ready", and devices keeps the simulators in plugging order.
        args.insert(args.end(), {"--port-dir", sandbox.Path("ports"), "--port", std::to_string(port)});
        ASSERT_TRUE(sim->Start(args));
        ASSERT_TRUE(sim->WaitForLine("ready"));
        devices.push_back(std::move(sim));
    }

    void Listen()
    {
        MqttConnection c;
        c.port = broker.Port();
        // The desk user may read every monitor topic of the site and write every command topic.
        c.clientId = "desk";
        c.user = "desk";
        c.password = "pw-desk";
        central = std::make_unique<MqttClient>(
            c,
            [this](const MqttMessage& m) {
                // Both vectors are also read from the test thread, hence the lock. Replies are
                // kept apart in seenReplies because Take empties received.
                std::lock_guard<std::mutex> lock(lock_);
                received.push_back(m);
                if (m.topic == MonitorTopics(SITE, "bed1").Of(MonitorTopic::Reply))
                    seenReplies.push_back(m);
            },
            [this](bool up, const std::string&) { linkUp = up; });
        // Subscribing is done before Start.
        central->Subscribe(SiteMonitorsFilter(SITE), 1);
        std::string error;
        ASSERT_TRUE(central->Start(&error)) << error;
    }

    // Takes what arrived into the model.
    void Take()
    {
        std::vector<MqttMessage> taken;
        {
            std::lock_guard<std::mutex> lock(lock_);
            // Swapping under the lock hands everything over at once and leaves received empty, so
            // the model is fed without holding the lock.
            taken.swap(received);
        }
        model.SetLink(linkUp, CentralClock::now());
        for (const MqttMessage& m : taken)
            model.Take(m, CentralClock::now(), 0);
        // Tick lets the model act on time passing without a message, as when a monitor falls
        // silent.
        model.Tick(CentralClock::now(), 0);
        // What a central sends: confirmations, records again, requests.
        for (const CentralRequest& r : model.TakeRequests())
            central->Publish(MonitorTopics(SITE, r.monitor).Commands(), EncodeCommand(r.command), 1, false);
    }

    // The index of the first alarm of kind in state, -1 when none.
    int AlarmIndex(const std::string& kind, CentralAlarmState state) const
    {
        // The index is used after later Take calls to read the same alarm's state, so it must stay
        // valid while the model is fed.
        for (size_t i = 0; i < model.Alarms().size(); ++i)
            if (model.Alarms()[i].kind == kind && model.Alarms()[i].state == state)
                return static_cast<int>(i);
        return -1;
    }

    // The replies of the monitor received so far.
    std::vector<ReplyMessage> Replies()
    {
        std::vector<ReplyMessage> out;
        std::lock_guard<std::mutex> lock(lock_);
        // Every reply seen so far is decoded again on each call; a payload that does not decode is
        // skipped.
        for (const MqttMessage& m : seenReplies)
            if (ReplyMessage r; DecodeReply(m.payload.data(), m.payload.size(), &r))
                out.push_back(r);
        return out;
    }

    bool WaitModel(const std::function<bool()>& pred, int timeoutMs)
    {
        return WaitFor(
            [&] {
                // The predicate should not call Take itself; it sees the model as just fed.
                Take();
                return pred();
            },
            timeoutMs);
    }

    std::string Log() const { return ReadFileBytes(sandbox.Path("monitor.log")); }

    ProgramSandbox sandbox;
    PrivateBroker broker;
    pid_t monitor = -1;
    std::vector<std::unique_ptr<SimProcess>> devices;
    std::unique_ptr<MqttClient> central;
    std::mutex lock_;
    std::vector<MqttMessage> received;
    std::vector<MqttMessage> seenReplies;
    std::atomic<bool> linkUp{false};
    CentralModel model{SITE};
};

bool HasAlarm(const CentralModel& model, const std::string& kind, CentralAlarmState state)
{
    for (const CentralAlarm& a : model.Alarms())
        if (a.kind == kind && a.state == state)
            return true;
    return false;
}
} // namespace

// A bedside box: the device's session, its numbers and its alarm reach the
// central; a frozen box turns not current and then an alarm; a killed one
// is offline at once by its last will.
TEST_F(Headless, PublishesItsDevicesAndIsMissedWhenItFreezesOrDies)
{
    WriteSettings(true);
    Listen();
    StartMonitor();
    Plug(2, {"--spo2", "62", "--pulse", "75"});
    ASSERT_TRUE(WaitModel(
        [&] {
            const auto it = model.Monitors().find("bed1");
            return it != model.Monitors().end() && it->second.devices[0].described &&
                   it->second.devices[0].hasLatest && model.IsCurrent("bed1", CentralClock::now());
        },
        20000))
        << Log();
    // A reference into the model, read right away before any further Take.
    const CentralDevice& device = model.Monitors().at("bed1").devices[0];
    EXPECT_EQ(device.description.label, "COM2");
    EXPECT_EQ(device.latest.Spo2(), 62);
    ASSERT_TRUE(WaitModel([&] { return HasAlarm(model, "spo2-low", CentralAlarmState::On); }, 20000)) << Log();

    ASSERT_EQ(kill(monitor, SIGSTOP), 0);
    const auto frozen = CentralClock::now();
    // With the monitor stopped, its messages stop: the model first marks it not current, then
    // raises monitor-offline.
    ASSERT_TRUE(WaitModel([&] { return !model.IsCurrent("bed1", CentralClock::now()); }, 10000));
    ASSERT_TRUE(WaitModel([&] { return HasAlarm(model, "monitor-offline", CentralAlarmState::On); }, 10000));
    // The alarm may come at most 1.1 s before MONITOR_SILENT_ALARM_AFTER counted from the freeze,
    // which allows for polling and clock steps.
    EXPECT_GE(CentralClock::now() - frozen, MONITOR_SILENT_ALARM_AFTER - std::chrono::milliseconds(1100));
    ASSERT_EQ(kill(monitor, SIGCONT), 0);
    ASSERT_TRUE(WaitModel([&] { return model.IsCurrent("bed1", CentralClock::now()); }, 10000));
    EXPECT_FALSE(HasAlarm(model, "monitor-offline", CentralAlarmState::On));

    ASSERT_EQ(kill(monitor, SIGKILL), 0);
    // Reaped here and set to -1 so TearDown does not stop a dead process. The Offline state then
    // can come only from the broker's last will.
    ProgramSandbox::WaitExit(monitor, 5000);
    monitor = -1;
    ASSERT_TRUE(WaitModel(
        [&] {
            return model.Monitors().at("bed1").status.state == MonitorState::Offline &&
                   HasAlarm(model, "monitor-offline", CentralAlarmState::On);
        },
        10000));
}

// With nobody to ask, an unplugged device's session is saved under its
// port and start; SIGTERM saves the others and says "closed". Without a
// [Network] section the monitor opens no network socket at all.
TEST_F(Headless, SavesEverySessionUnaskedAndWithoutNetworkOpensNoSocket)
{
    WriteSettings(false);
    StartMonitor();
    Plug(1, {"--spo2", "97", "--pulse", "70"});
    Plug(3, {"--spo2", "95", "--pulse", "80"});
    const std::string journals = sandbox.Path("Data/.journal");
    // Two journal entries mean both devices have a session.
    ASSERT_TRUE(WaitFor([&] { return CommandOutput("ls " + journals + " 2>/dev/null | wc -l") == "2\n"; }, 20000))
        << Log();
    // The comma after the pid keeps, for example, pid=12 from matching pid=123.
    const std::string sockets = CommandOutput("ss -tuanpH 2>/dev/null | grep 'pid=" + std::to_string(monitor) + ",'");
    EXPECT_EQ(sockets, "");

    // devices[0] is the simulator on port 1, as plugged first.
    devices[0]->Stop();
    ASSERT_TRUE(WaitFor([&] { return CommandOutput("ls " + sandbox.Path("Data") + " | grep -c '^COM1 .*\\.spo$'") == "1\n"; },
                        20000))
        << CommandOutput("ls -la " + sandbox.Path("Data")) << Log();
    // SIGTERM must end the monitor with 0 after saving the COM3 session and emptying the journal
    // directory.
    ASSERT_EQ(kill(monitor, SIGTERM), 0);
    EXPECT_EQ(ProgramSandbox::WaitExit(monitor, 20000), 0) << Log();
    monitor = -1;
    EXPECT_EQ(CommandOutput("ls " + sandbox.Path("Data") + " | grep -c '^COM3 .*\\.spo$'"), "1\n")
        << CommandOutput("ls -la " + sandbox.Path("Data"));
    EXPECT_EQ(CommandOutput("ls " + journals + " 2>/dev/null | wc -l"), "0\n");
}

// Acknowledge and audio pause from the central are requests: the monitor
// carries them out and answers, and only the answer makes them done at the
// central. A request for an alarm the monitor does not have is refused.
TEST_F(Headless, CarriesOutTheCentralsAlarmRequestsAndAnswersThem)
{
    WriteSettings(true);
    Listen();
    StartMonitor();
    Plug(2, {"--spo2", "62", "--pulse", "75"});
    ASSERT_TRUE(WaitModel([&] { return AlarmIndex("spo2-low", CentralAlarmState::On) >= 0; }, 20000)) << Log();

    const auto alarm = static_cast<size_t>(AlarmIndex("spo2-low", CentralAlarmState::On));
    // Only a request: the command waits and the alarm stays On until the monitor's reply arrives
    // through a later Take.
    ASSERT_TRUE(model.RequestAcknowledge(alarm, CentralClock::now()));
    ASSERT_EQ(model.Commands().size(), 1u);
    EXPECT_EQ(model.Commands().back().state, CentralCommand::State::Waiting);
    EXPECT_EQ(model.Alarms()[alarm].state, CentralAlarmState::On);
    // The command itself is published by Take inside WaitModel.
    ASSERT_TRUE(WaitModel([&] { return model.Commands().back().state != CentralCommand::State::Waiting; }, 10000))
        << Log();
    EXPECT_EQ(model.Commands().back().state, CentralCommand::State::Done) << model.Commands().back().error;
    EXPECT_EQ(model.Alarms()[alarm].state, CentralAlarmState::Acknowledged);

    ASSERT_TRUE(model.RequestAudioPause("bed1", CentralClock::now()));
    ASSERT_TRUE(WaitModel([&] { return model.Commands().back().state != CentralCommand::State::Waiting; }, 10000))
        << Log();
    EXPECT_EQ(model.Commands().back().state, CentralCommand::State::Done) << model.Commands().back().error;

    CommandMessage unknown;
    unknown.command = CommandKind::Acknowledge;
    unknown.request = 77;
    // The session is taken from a real alarm, so only the alarm number 999 is unknown to the
    // monitor. Request 77 marks this command's reply.
    unknown.slot = 0;
    unknown.session = model.Alarms()[alarm].session;
    unknown.alarm = 999;
    central->Publish(MonitorTopics(SITE, "bed1").Commands(), EncodeCommand(unknown), 1, false);
    // Plain WaitFor suffices here: Replies reads what the callback stored, without the model.
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const ReplyMessage& r : Replies())
                if (r.request == 77)
                    return true;
            return false;
        },
        10000));
    for (const ReplyMessage& r : Replies())
    {
        if (r.request != 77)
            continue;
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "no-such-alarm");
    }
    // The central confirmed the alarm, so the monitor must not log it as missed.
    EXPECT_EQ(Log().find("An alarm has not reached the central station"), std::string::npos) << Log();
}

// With no central to confirm it, an alarm is logged as not having reached
// the central station once its time to be confirmed has passed.
TEST_F(Headless, LogsAnAlarmNoCentralConfirmed)
{
    WriteSettings(true);
    // No Listen here: nothing on the broker confirms the alarm.
    StartMonitor();
    Plug(2, {"--spo2", "62", "--pulse", "75"});
    ASSERT_TRUE(WaitFor([&] { return Log().find("An alarm has not reached the central station: spo2-low, COM2") !=
                                     std::string::npos; },
                        30000))
        << Log();
}

// The broker crashes (kill -9) and comes back, ten times, while a device
// is monitored: what the central missed meanwhile it asks for, and within
// 10 s of the reconnect it holds every record of the session, no gap.
TEST_F(Headless, NoRecordIsMissingAtTheCentralAfterBrokerCrashes)
{
    WriteSettings(true);
    Listen();
    StartMonitor();
    Plug(2, {"--spo2", "97", "--pulse", "70"});
    // Null until the model has heard of bed1.
    const auto device = [&]() -> const CentralDevice* {
        const auto it = model.Monitors().find("bed1");
        return it == model.Monitors().end() ? nullptr : &it->second.devices[0];
    };
    // At least three records before the first crash, so every cycle starts from a session in
    // progress.
    ASSERT_TRUE(WaitModel([&] { return device() != nullptr && device()->sequence.Next() >= 3; }, 20000)) << Log();
    const uint64_t session = device()->sequence.Session();
    for (int cycle = 0; cycle < 10; ++cycle)
    {
        // The next expected sequence number before the crash. The cycle passes once the model is
        // past before + 1, in the same session and with no gap.
        const uint32_t before = device()->sequence.Next();
        broker.Kill();
        ASSERT_TRUE(WaitModel([&] { return !model.IsLinkUp(); }, 10000));
        // The outage itself: records are made while nothing is delivered.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_TRUE(broker.Restart()) << broker.Log();
        // The reconnect may take long; only the time after it is held to 10 s.
        ASSERT_TRUE(WaitModel([&] { return model.IsLinkUp(); }, 40000)) << "cycle " << cycle;
        const auto reconnected = CentralClock::now();
        ASSERT_TRUE(WaitModel(
            [&] {
                const CentralDevice* d = device();
                return d->sequence.Session() == session && d->sequence.Next() > before + 1 &&
                       d->sequence.Gaps().empty();
            },
            10000))
            << "cycle " << cycle << ": next " << device()->sequence.Next() << ", missing "
            << device()->sequence.MissingCount() << "\n"
            << Log();
        EXPECT_LE(CentralClock::now() - reconnected, std::chrono::seconds(10));
    }
    const CentralDevice* d = device();
    // Every sequence number from 0 up to Next must have a record.
    for (uint32_t seq = 0; seq < d->sequence.Next(); ++seq)
        ASSERT_NE(d->records.Get(seq), nullptr) << "record " << seq;
    // In the order they were made.
    for (uint32_t seq = 1; seq < d->sequence.Next(); ++seq)
        EXPECT_GE(d->records.Get(seq)->offsetSeconds, d->records.Get(seq - 1)->offsetSeconds) << seq;
}
