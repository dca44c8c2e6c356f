// A central station without a window: the real CentralModel fed by its own
// MQTT client, sending its confirmations and requests for missing records
// as the window's central does, and saying when its model learnt things:
//
//   seen <monitor> <slot> <session> <id> <unix ns>   an alarm start taken in
//   notcurrent <monitor> <unix ns>                   a monitor no longer current
//   current <monitor> <unix ns>                      current again
//   offline <monitor> <unix ns>                      its status turned offline
//   link <up|down> <unix ns>
// and on SIGUSR1, per device:
//   device <monitor> <slot> <session> <next> <missing> <held>
// where held counts the records 0..next-1 it holds.
//
//   central_probe --port P --site S

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "network/central_model.h"
#include "network/mqtt_client.h"
#include "network/topics.h"
#include "network/wire_json.h"

namespace
{
// The signal handlers only store these flags; the main loop polls them. exchange(false) clears the
// dump flag, so each SIGUSR1 gives one dump.
std::atomic<bool> g_stop{false};
std::atomic<bool> g_dump{false};
void OnTerm(int) { g_stop = true; }
void OnDump(int) { g_dump = true; }

// Wall-clock nanoseconds, so these stamps can be set beside the ones site_load prints on the same
// machine.
int64_t UnixNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
} // namespace

int main(int argc, char** argv)
{
    int port = 1883;
    std::string site = "bench";
    // Options are read in pairs, and unknown ones are skipped. A trailing option without a value
    // is ignored, and std::stoi throws on a port that is not a number.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string a = argv[i];
        if (a == "--port") port = std::stoi(argv[i + 1]);
        else if (a == "--site") site = argv[i + 1];
    }
    std::signal(SIGTERM, OnTerm);
    std::signal(SIGINT, OnTerm);
    std::signal(SIGUSR1, OnDump);
    // Line buffering sends each event line out of a pipe as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // Guards queued and links, which the client's callbacks fill and the main loop empties by
    // swapping.
    std::mutex lock;
    std::condition_variable wake;
    std::vector<MqttMessage> queued;
    std::vector<bool> links;
    MqttConnection c;
    c.port = port;
    c.clientId = "central-probe";
    MqttClient client(
        c,
        [&](const MqttMessage& m) {
            {
                std::lock_guard<std::mutex> guard(lock);
                queued.push_back(m);
            }
            wake.notify_one();
        },
        [&](bool up, const std::string&) {
            {
                std::lock_guard<std::mutex> guard(lock);
                links.push_back(up);
            }
            wake.notify_one();
        });
    client.Subscribe(SiteMonitorsFilter(site), 1);
    std::string error;
    if (!client.Start(&error))
    {
        std::fprintf(stderr, "central_probe: %s\n", error.c_str());
        return 1;
    }

    CentralModel model(site);
    size_t alarmsSeen = 0;
    std::map<std::string, bool> current;
    std::set<std::string> offline;
    auto lastTick = CentralClock::now();
    while (!g_stop)
    {
        std::vector<MqttMessage> messages;
        std::vector<bool> changes;
        {
            std::unique_lock<std::mutex> guard(lock);
            // The wait lasts at most 10 ms, so ticks, requests and the signal flags are still
            // handled when no traffic arrives.
            wake.wait_for(guard, std::chrono::milliseconds(10), [&] { return !queued.empty() || !links.empty(); });
            messages.swap(queued);
            changes.swap(links);
        }
        // One time is taken per pass, so the link changes, messages and Tick of a pass all see the
        // same instant.
        const auto now = CentralClock::now();
        const int64_t calendar = std::time(nullptr);
        for (bool up : changes)
        {
            model.SetLink(up, now);
            std::printf("link %s %lld\n", up ? "up" : "down", static_cast<long long>(UnixNs()));
        }
        for (const MqttMessage& m : messages)
            model.Take(m, now, calendar);
        // All alarms found in this pass share one stamp, taken after the whole batch has been fed
        // to the model.
        const int64_t taken = UnixNs();
        const std::vector<CentralAlarm>& alarms = model.Alarms();
        // alarmsSeen remembers how many entries have been looked at, so each pass prints only the
        // positions past it. Only entries with a slot of 0 or more are printed.
        for (; alarmsSeen < alarms.size(); ++alarmsSeen)
        {
            const CentralAlarm& a = alarms[alarmsSeen];
            if (a.slot >= 0)
                std::printf("seen %s %d %llu %u %lld\n", a.monitor.c_str(), a.slot,
                            static_cast<unsigned long long>(a.session), a.id, static_cast<long long>(taken));
        }
        // Tick runs at most once per 100 ms, however often the loop wakes.
        if (now - lastTick >= std::chrono::milliseconds(100))
        {
            lastTick = now;
            model.Tick(now, calendar);
        }
        for (const CentralRequest& r : model.TakeRequests())
            client.Publish(MonitorTopics(site, r.monitor).Commands(), EncodeCommand(r.command), 1, false);
        // The model's changed marks are discarded; the probe finds transitions by comparing with
        // its own copies below.
        model.TakeChanged();
        for (const auto& [name, monitor] : model.Monitors())
        {
            const bool is = model.IsCurrent(name, now);
            auto it = current.find(name);
            if (it == current.end() || it->second != is)
            {
                // A monitor seen for the first time is printed only if it is current; a first
                // sighting that is not current is recorded silently.
                if (it != current.end() || is)
                    std::printf("%s %s %lld\n", is ? "current" : "notcurrent", name.c_str(),
                                static_cast<long long>(UnixNs()));
                current[name] = is;
            }
            const bool off = monitor.statusKnown && monitor.status.state == MonitorState::Offline;
            // insert succeeds only on entering Offline, so each transition prints once. Erasing
            // the name on leaving lets a later return to Offline print again.
            if (off && offline.insert(name).second)
                std::printf("offline %s %lld\n", name.c_str(), static_cast<long long>(UnixNs()));
            if (!off)
                offline.erase(name);
        }
        if (g_dump.exchange(false))
        {
            for (const auto& [name, monitor] : model.Monitors())
            {
                for (int slot = 0; slot < NETWORK_SLOT_COUNT; ++slot)
                {
                    const CentralDevice& d = monitor.devices[slot];
                    const uint32_t next = d.sequence.Next();
                    // Devices with no records yet are skipped. The held loop below looks up every
                    // sequence number from 0 to next-1, so its cost grows with next.
                    if (next == 0)
                        continue;
                    uint32_t held = 0;
                    for (uint32_t seq = 0; seq < next; ++seq)
                        held += d.records.Get(seq) != nullptr ? 1 : 0;
                    std::printf("device %s %d %llu %u %u %u\n", name.c_str(), slot,
                                static_cast<unsigned long long>(d.sequence.Session()), next, d.sequence.MissingCount(),
                                held);
                }
            }
            // Marks the end of a dump, so a reader knows all its device lines have arrived.
            std::printf("dumped\n");
        }
    }
    return 0;
}
