/*
 * Checks that a central started without a [Network] section runs a broker of its own, reports its
 * port in its log, and takes that broker down when it ends. The fixture writes a UTF-16 settings
 * file, starts the central with XDG_RUNTIME_DIR set to a freshly made private directory, and reads
 * the port from the announcement line. Listens probes a port with a throwaway MQTT client, and
 * EntryCount watches the runtime directory fill and empty. Tests that end the central themselves
 * set pid to -1, so TearDown does not stop it a second time.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>

#include <dirent.h>
#include <sys/stat.h>

#include "network/mqtt_client.h"
#include "network/topics.h"
#include "private_broker.h"
#include "program_sandbox.h"
#include "test_support.h"

namespace
{
// Entries of a directory but . and .., -1 when it cannot be read.
int EntryCount(const std::string& path)
{
    // A directory that cannot be opened gives -1, so a missing directory is told apart from an
    // empty one, which gives 0.
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return -1;
    int count = 0;
    while (const dirent* e = readdir(dir))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            ++count;
    closedir(dir);
    return count;
}

bool Listens(int port)
{
    MqttConnection c;
    c.port = port;
    c.clientId = "probe";
    // Both handlers ignore what they get; the answer is true only if Start succeeds and the client
    // connects within 2 s, so a port with no broker behind it reads as false.
    MqttClient probe(c, [](const MqttMessage&) {}, [](bool, const std::string&) {});
    std::string error;
    return probe.Start(&error) && WaitFor([&] { return probe.IsConnected(); }, 2000);
}

class CentralWithoutBroker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteFileBytes(central.Path("SpO2.ini"),
                                   Utf16FileBytes("\n[General]\nlanguage=English.txt\n\n")));
        central.SetOutputFile(central.Path("central.log"));
        // mkdir fails if the directory already exists, so the central always gets a fresh,
        // owner-only runtime directory.
        ASSERT_EQ(mkdir(central.Path("run").c_str(), 0700), 0);
        pid = central.Start({"--central"}, {{"XDG_RUNTIME_DIR", central.Path("run")}});
        ASSERT_GT(pid, 0);
        // "Monitors can connect to: broker=127.0.0.1:<port> site=local"
        const std::regex said("Monitors can connect to: broker=127\\.0\\.0\\.1:([0-9]+) site=local");
        ASSERT_TRUE(WaitFor(
            [&] {
                std::smatch m;
                const std::string log = Log();
                if (!std::regex_search(log, m, said))
                    return false;
                port = std::stoi(m[1]);
                return true;
            },
            20000))
            << Log();
    }
    void TearDown() override
    {
        if (pid > 0)
            ProgramSandbox::Stop(pid);
    }
    std::string Log() const { return ReadFileBytes(central.Path("central.log")); }

    ProgramSandbox central;
    pid_t pid = -1;
    int port = 0;
};
} // namespace

// Without a [Network] section the central starts a broker of its own on
// this machine, in a private runtime directory, and says where: a headless
// monitor set to it is heard there. The broker ends with the central, and
// its directory goes.
TEST_F(CentralWithoutBroker, StartsAPrivateBrokerMonitorsCanReach)
{
    // While the broker runs, the runtime directory holds exactly one entry.
    EXPECT_EQ(EntryCount(central.Path("run")), 1);
    ASSERT_TRUE(WaitFor([&] { return !ProgramSandbox::FindWindows("Central station", pid).empty(); }, 20000))
        << Log();

    ProgramSandbox bedside;
    ASSERT_TRUE(WriteFileBytes(bedside.Path("SpO2.ini"),
                               Utf16FileBytes("\n[General]\nlanguage=English.txt\n\n[Alarms]\nsound=0\n\n"
                                              "[Network]\nbroker=127.0.0.1:" +
                                              std::to_string(port) + "\nsite=local\nname=bed1\n\n")));
    bedside.SetOutputFile(bedside.Path("monitor.log"));
    ASSERT_EQ(mkdir(bedside.Path("ports").c_str(), 0700), 0);
    const pid_t monitor = bedside.Start({"--headless"}, {{"SPO2_PORT_DIR", bedside.Path("ports")}});
    ASSERT_GT(monitor, 0);

    MqttConnection c;
    c.port = port;
    c.clientId = "listener";
    // The message callback and the waiting loop both touch topics, so each takes this lock first.
    std::mutex lock;
    std::vector<std::string> topics;
    MqttClient listener(
        c,
        [&](const MqttMessage& m) {
            std::lock_guard<std::mutex> guard(lock);
            topics.push_back(m.topic);
        },
        [](bool, const std::string&) {});
    // The monitor counts as heard once bed1's status topic arrives under the site filter.
    listener.Subscribe(SiteMonitorsFilter("local"), 1);
    std::string error;
    ASSERT_TRUE(listener.Start(&error)) << error;
    const std::string status = MonitorTopics("local", "bed1").Of(MonitorTopic::Status);
    EXPECT_TRUE(WaitFor(
        [&] {
            std::lock_guard<std::mutex> guard(lock);
            return std::find(topics.begin(), topics.end(), status) != topics.end();
        },
        20000))
        << ReadFileBytes(bedside.Path("monitor.log"));
    ProgramSandbox::Stop(monitor);

    // SIGTERM is the asked-for ending; after the wait the broker must stop answering and the
    // runtime directory must be empty.
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ProgramSandbox::WaitExit(pid, 20000);
    pid = -1;
    EXPECT_TRUE(WaitFor([&] { return !Listens(port); }, 10000));
    EXPECT_EQ(EntryCount(central.Path("run")), 0);
}

// A central that dies unasked takes its broker with it.
TEST_F(CentralWithoutBroker, ItsBrokerEndsWhenTheCentralIsKilled)
{
    ASSERT_TRUE(Listens(port));
    // SIGKILL leaves the central no chance to clean up, yet the broker is still expected to stop
    // listening within 10 s.
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ProgramSandbox::WaitExit(pid, 10000);
    pid = -1;
    EXPECT_TRUE(WaitFor([&] { return !Listens(port); }, 10000));
}
