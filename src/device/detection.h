#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "device/port_users.h"

// Finding oximeters by themselves: a background thread that, while a device
// slot is free, lists the serial ports nobody holds, listens briefly to each
// and asks for a connection when a port carries synced oximeter frames.

constexpr int DETECTION_STEP_MS = 50;          // sleep step of the detection thread
constexpr int DETECTION_STEPS_PER_SCAN = 50;   // so a scan starts about every 2.5 s
constexpr int MAX_COM_PORT = 31;               // COM1..COM31 are examined
constexpr int BRIDGE_BAUD = 19200;             // USB-to-UART bridge ports
constexpr int SERIAL_BAUD = 4800;              // every other port
constexpr int PROBE_BYTES = 20;          // fewer within the timeout: no oximeter
constexpr int PROBE_LISTEN_BYTES = 125;  // listened for at most, 25 frames
constexpr int PROBE_TIMEOUT_MS = 500;
constexpr int PROBE_MIN_FRAMES = 3;
// Percent of the bytes heard that must lie in synced frames. An oximeter's
// bytes all do, but for a frame begun before the probe and line noise.
// Random bytes at the line's rate hold 3 frames that look synced in 20
// bytes once in about 560 probes, 15 in 125 bytes once in about 400 million.
constexpr int PROBE_MIN_FRAME_SHARE = 60;

// How long the detection thread sleeps and probes. The program uses the
// defaults; tests shorten them.
struct DetectionTiming
{
    int stepMs = DETECTION_STEP_MS;
    int stepsPerScan = DETECTION_STEPS_PER_SCAN;
    int probeTimeoutMs = PROBE_TIMEOUT_MS;
    int probeStepMs = DETECTION_STEP_MS;
};

struct PortCandidate
{
    int port;
    int baud;
};

// A port that exists but cannot be used, and why (user.use is NoAccess or
// OtherProgram); user.use Free says that an earlier reason no longer holds.
struct PortNotice
{
    int port = 0;
    std::string device;
    PortUser user;
};

// The verdict on what a probe read: at least PROBE_BYTES came, they hold at
// least PROBE_MIN_FRAMES synced frames, and at least PROBE_MIN_FRAME_SHARE
// percent of them lie in synced frames, leaving out the bytes of a frame
// begun before the probe and of one still arriving.
bool IsOximeterProbe(const uint8_t* bytes, int got);

// Opens the port (baud, 8 data bits, odd parity, one stop bit) and reads up
// to PROBE_LISTEN_BYTES, waiting at most timing.probeTimeoutMs in
// probeStepMs steps; then IsOximeterProbe. The port is closed again before it returns. A port
// that does not open is refused at once. Any thread.
bool ProbePort(int port, int baud, const DetectionTiming& timing = DetectionTiming());

// The ports worth probing, in probing order: the USB bridge ports at
// BRIDGE_BAUD, then every other present serial port that can be opened at
// SERIAL_BAUD. Ports held elsewhere (a live session, another program) are
// left out; those that exist but are denied to this user or used by another
// program are added to notices when it is given. Any thread.
std::vector<PortCandidate> BuildCandidateList(std::vector<PortNotice>* notices = nullptr);

// The detection thread. While hasIdleSlot() is true it scans: first one step
// after it starts, then stepsPerScan steps after the previous scan ended.
// Every candidate of a scan is probed, also after a device has been found,
// and each find is passed to requestConnect(port, baud). A port that cannot
// be used is passed to portNotice once, when the reason first appears or
// changes, and once more with PortUse::Free when the reason has gone. A stop
// request ends the sleep at once and a scan between two ports, so stopping
// takes at most one probe.
//
// Thread rules: construct, RequestStop, Join and destroy on one thread (the
// GUI thread in the program). The hooks run ON THE DETECTION THREAD: they
// must not touch windows; post to the GUI thread instead. The destructor
// requests the stop and joins.
class DetectionThread
{
public:
    struct Hooks
    {
        std::function<bool()> hasIdleSlot;
        std::function<void(int port, int baud)> requestConnect;
        std::function<void(const PortNotice&)> portNotice;
        // A port to leave alone this scan: a find of it is still being taken up.
        std::function<bool(int port)> portAwaited;
    };

    explicit DetectionThread(Hooks hooks, const DetectionTiming& timing = DetectionTiming());
    ~DetectionThread();
    DetectionThread(const DetectionThread&) = delete;
    DetectionThread& operator=(const DetectionThread&) = delete;

    // False when the system could not start the thread.
    bool IsStarted() const { return m_thread.joinable(); }
    // Asks the thread to end; returns at once.
    void RequestStop();
    // Requests the stop and waits until the thread has ended.
    void Join();

private:
    void Run();
    void Scan();
    void PassNotices(const std::vector<PortNotice>& notices);
    // Sleeps ms unless a stop is requested meanwhile; false once it is.
    bool SleepUnlessStopped(int ms);
    bool IsStopRequested();

    Hooks m_hooks;
    DetectionTiming m_timing;
    std::mutex m_lock;
    std::condition_variable m_stopped;
    bool m_stopRequested = false;
    std::thread m_thread;
    // The reason last told per port, detection thread only.
    std::map<int, PortUse> m_told;
};
