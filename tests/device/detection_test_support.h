#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "device/detection.h"
#include "sim_process.h"

// Starts the oximeter simulator linked as COMn in $SPO2_PORT_DIR (a PortDir)
// and waits until the link exists.
inline bool StartSimOnPort(SimProcess& sim, int port, const std::vector<std::string>& extra = {})
{
    std::vector<std::string> args{"--port", std::to_string(port)};
    args.insert(args.end(), extra.begin(), extra.end());
    return sim.Start(args) && sim.WaitForLine("ready");
}

// Detection that scans every 0.2 s instead of every 2.5 s, so tests wait
// for finds instead of for the scan period. Probes keep their real length.
inline DetectionTiming FastDetection()
{
    DetectionTiming t;
    t.stepMs = 10;
    t.stepsPerScan = 20;
    return t;
}

// The connect requests a detection thread makes, collected across threads.
class ConnectRequests
{
public:
    void Add(int port, int baud)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.push_back({port, baud});
    }
    std::vector<PortCandidate> Get() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requests;
    }
    int CountFor(int port, int baud) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        int n = 0;
        for (const auto& r : m_requests)
            n += r.port == port && r.baud == baud;
        return n;
    }

private:
    mutable std::mutex m_lock;
    std::vector<PortCandidate> m_requests;
};
