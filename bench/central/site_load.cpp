// The monitors of a site as a load: N monitors of four devices each, every
// one with a link of its own to the broker, publishing exactly what a
// monitor publishes (SessionPublisher through NetworkLink): the wave at
// 60 frames a second, a record a second, and per device an SpO2 alarm that
// starts every --alarm-every seconds and ends 4 s later. It answers the
// central's commands as a monitor does (confirmations, records again).
//
// Prints, on standard output:
//   raise <monitor> <slot> <session> <id> <unix ns>   each alarm start sent
//   count <monitor> <slot> <session> <records>         at the end, per device
// On SIGTERM it stops making data, answers requests for --linger seconds,
// prints the counts and ends (its status "closed").
//
//   site_load --port P --site S --monitors N [--first K] [--alarm-every S] [--linger S]

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "network/network_link.h"

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int DEVICES = 4;
constexpr std::chrono::microseconds FRAME_INTERVAL{16667};
constexpr std::chrono::seconds ALARM_LENGTH{4};

std::atomic<bool> g_stop{false};
void OnTerm(int) { g_stop = true; }

// Calls posted by the links' network threads, run by the main loop.
class CallQueue
{
public:
    void Post(const std::function<void()>& call)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_calls.push_back(call);
        }
        m_wake.notify_one();
    }
    void RunFor(std::chrono::milliseconds wait)
    {
        std::deque<std::function<void()>> calls;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait_for(lock, wait, [&] { return !m_calls.empty(); });
            calls.swap(m_calls);
        }
        for (auto& c : calls)
            c();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_calls;
};

int64_t UnixNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Device
{
    uint64_t session = 0;
    uint32_t offset = 0;
    Clock::time_point nextFrame;
    Clock::time_point nextRecord;
    Clock::time_point nextAlarm;
    Clock::time_point alarmEnd;
    bool inAlarm = false;
    uint32_t alarmId = 0;
    AlarmEventMessage alarm;
};

struct Monitor
{
    std::string name;
    std::unique_ptr<NetworkLink> link;
    Device devices[DEVICES];
};

OxiPacket Packet(int spo2, int pulse) { return OxiPacket{{0x40, 0x30, 0x40, static_cast<uint8_t>(pulse), static_cast<uint8_t>(spo2)}}; }
} // namespace

int main(int argc, char** argv)
{
    int port = 1883, monitors = 24, first = 1, alarmEvery = 20, linger = 5;
    std::string site = "bench";
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string a = argv[i];
        const std::string v = argv[i + 1];
        if (a == "--port") port = std::stoi(v);
        else if (a == "--site") site = v;
        else if (a == "--monitors") monitors = std::stoi(v);
        else if (a == "--first") first = std::stoi(v);
        else if (a == "--alarm-every") alarmEvery = std::stoi(v);
        else if (a == "--linger") linger = std::stoi(v);
        else
        {
            std::fprintf(stderr, "site_load: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::signal(SIGTERM, OnTerm);
    std::signal(SIGINT, OnTerm);

    CallQueue queue;
    std::vector<Monitor> all(static_cast<size_t>(monitors));
    const auto start = Clock::now();
    const auto session = static_cast<uint64_t>(std::time(nullptr));
    for (int m = 0; m < monitors; ++m)
    {
        Monitor& mon = all[static_cast<size_t>(m)];
        char name[32];
        std::snprintf(name, sizeof name, "load%02d", first + m);
        mon.name = name;
        NetworkSettings s;
        s.host = "127.0.0.1";
        s.port = port;
        s.site = site;
        s.name = mon.name;
        mon.link = std::make_unique<NetworkLink>(s, "", [&queue](const std::function<void()>& c) { queue.Post(c); });
        std::string error;
        if (!mon.link->Start(&error))
        {
            std::fprintf(stderr, "site_load: %s\n", error.c_str());
            return 1;
        }
        for (int d = 0; d < DEVICES; ++d)
        {
            Device& dev = mon.devices[d];
            dev.session = session;
            dev.nextFrame = start;
            dev.nextRecord = start + std::chrono::seconds(1);
            // Spread over the period, so alarms come one by one.
            dev.nextAlarm = start + std::chrono::seconds(3) +
                            std::chrono::milliseconds((m * DEVICES + d) * 1000LL * alarmEvery / (monitors * DEVICES));
            mon.link->Publisher().StartSession(d, session,
                                               DeviceDescription{0, d + 1, "COM" + std::to_string(d + 1), "", 90, 140, 0});
        }
    }

    std::vector<std::string> raises;
    auto stopAt = Clock::time_point::max();
    auto lastTick = Clock::now();
    while (Clock::now() < stopAt)
    {
        queue.RunFor(std::chrono::milliseconds(4));
        const auto now = Clock::now();
        if (g_stop && stopAt == Clock::time_point::max())
            stopAt = now + std::chrono::seconds(linger);
        const bool producing = stopAt == Clock::time_point::max();
        for (Monitor& mon : all)
        {
            SessionPublisher& p = mon.link->Publisher();
            for (int d = 0; d < DEVICES && producing; ++d)
            {
                Device& dev = mon.devices[d];
                const int spo2 = dev.inAlarm ? 85 : 97;
                while (dev.nextFrame <= now)
                {
                    p.Frame(d, Packet(spo2, 70));
                    dev.nextFrame += FRAME_INTERVAL;
                }
                while (dev.nextRecord <= now)
                {
                    p.Record(d, ++dev.offset, Packet(spo2, 70));
                    dev.nextRecord += std::chrono::seconds(1);
                }
                if (!dev.inAlarm && now >= dev.nextAlarm)
                {
                    dev.inAlarm = true;
                    dev.alarmEnd = now + ALARM_LENGTH;
                    dev.nextAlarm += std::chrono::seconds(alarmEvery);
                    dev.alarm = AlarmEventMessage{dev.session, ++dev.alarmId, AlarmEventKind::Start, "spo2-low", "medium",
                                                  MDC_PULS_OXIM_SAT_O2, 85, 90, static_cast<int64_t>(std::time(nullptr))};
                    const int64_t sent = UnixNs();
                    p.Alarm(d, dev.alarm, now);
                    raises.push_back("raise " + mon.name + " " + std::to_string(d) + " " + std::to_string(dev.session) +
                                     " " + std::to_string(dev.alarmId) + " " + std::to_string(sent));
                }
                else if (dev.inAlarm && now >= dev.alarmEnd)
                {
                    dev.inAlarm = false;
                    AlarmEventMessage end = dev.alarm;
                    end.event = AlarmEventKind::End;
                    p.Alarm(d, end, now);
                }
            }
        }
        if (now - lastTick >= std::chrono::milliseconds(100))
        {
            lastTick = now;
            for (Monitor& mon : all)
                mon.link->Tick(now);
        }
    }
    for (const std::string& r : raises)
        std::printf("%s\n", r.c_str());
    for (Monitor& mon : all)
        for (int d = 0; d < DEVICES; ++d)
            std::printf("count %s %d %llu %u\n", mon.name.c_str(), d,
                        static_cast<unsigned long long>(mon.devices[d].session), mon.link->Publisher().NextSequence(d));
    std::fflush(stdout);
    for (Monitor& mon : all)
        mon.link->Close(std::time(nullptr));
    return 0;
}
