/*
 * Detects oximeters on serial ports: BuildCandidateList picks the ports, ProbePort listens to each
 * and IsOximeterProbe judges what it heard. DetectionThread runs these on its own thread, sleeping
 * in steps on a condition variable so RequestStop wakes it at once; m_lock guards only the stop
 * flag. Each scan passes finds to requestConnect and changed refusals to portNotice, remembering
 * in m_told what it last told.
 */
#include "device/detection.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <system_error>
#include <utility>

#include "device/detection_ports.h"
#include "device/oxi_packet.h"
#include "device/port_map.h"
#include "device/serial_port.h"
#include "device/usb_bridge.h"

namespace
{
void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

bool IsOximeterProbe(const uint8_t* bytes, int got)
{
    if (got < PROBE_BYTES)
        return false;
    int frames = 0;
    int leading = 0;
    // Frames are counted; the second callback is counted only before the first frame, giving the
    // bytes skipped before sync.
    const int consumed = ScanFrames(
        bytes, got, [&frames](const uint8_t*) { ++frames; }, [&] { leading += frames == 0 ? 1 : 0; });
    // The bytes of a frame begun before the probe and of one still arriving
    // tell nothing either way; they weigh much in a short probe.
    const int judged = consumed - std::min(leading, FRAME_SIZE - 1);
    // Compared by multiplication to stay in integers: with 100 bytes judged, the frames must cover
    // at least 60 of them.
    return frames >= PROBE_MIN_FRAMES && frames * FRAME_SIZE * 100 >= judged * PROBE_MIN_FRAME_SHARE;
}

bool ProbePort(int port, int baud, const DetectionTiming& timing)
{
    uint8_t buffer[PROBE_LISTEN_BYTES];
    int got = 0;
    {
        CSerialPort probe(port, baud, 8, ODDPARITY, ONESTOPBIT);
        // Nothing can come from a port that did not open: no point waiting.
        if (!probe.IsOpen())
            return false;
        got = probe.Read(buffer, PROBE_LISTEN_BYTES);
        // At least 1 ms, so waited grows and the loop ends even with a zero step.
        const int step = std::max(1, timing.probeStepMs);
        int waited = 0;
        // Only sleeps are counted, so reads lengthen the real wait: 500 ms in 50 ms steps allows
        // ten sleeps.
        while (got < PROBE_LISTEN_BYTES && waited < timing.probeTimeoutMs)
        {
            SleepMs(step);
            waited += step;
            got += probe.Read(buffer + got, PROBE_LISTEN_BYTES - got);
        }
    }
    return IsOximeterProbe(buffer, got);
}

std::vector<PortCandidate> BuildCandidateList(std::vector<PortNotice>* notices)
{
    std::vector<PortCandidate> list;
    std::vector<int> bridges;
    ListBridgePorts(bridges);
    for (int port : bridges)
        list.push_back({port, BRIDGE_BAUD});

    // Bridge ports are listed first so this loop skips them; no port appears twice.
    for (int n = 1; n <= MAX_COM_PORT; ++n)
    {
        // A bridge port is probed at the bridge speed only.
        const bool listed =
            std::any_of(list.begin(), list.end(), [n](const PortCandidate& c) { return c.port == n; });
        if (listed)
            continue;
        const PortExamination look = ExaminePort(n);
        if (look.usable)
            list.push_back({n, SERIAL_BAUD});
        else if (notices && look.refusal.use != PortUse::Free)
            notices->push_back({n, look.device, look.refusal});
    }
    return list;
}

DetectionThread::DetectionThread(Hooks hooks, const DetectionTiming& timing)
    : m_hooks(std::move(hooks)), m_timing(timing)
{
    // Run uses it as a modulus; zero would divide by zero.
    m_timing.stepsPerScan = std::max(1, m_timing.stepsPerScan);
    // Without a thread m_thread stays unjoinable: IsStarted is false and Join only sets the flag.
    try
    {
        m_thread = std::thread([this] { Run(); });
    }
    catch (const std::system_error&)
    {
        // No thread: no automatic detection, the rest of the program works.
    }
}

DetectionThread::~DetectionThread()
{
    Join();
}

void DetectionThread::RequestStop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopRequested = true;
    }
    m_stopped.notify_all();
}

void DetectionThread::Join()
{
    RequestStop();
    if (m_thread.joinable())
        m_thread.join();
}

bool DetectionThread::IsStopRequested()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stopRequested;
}

bool DetectionThread::SleepUnlessStopped(int ms)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return !m_stopped.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_stopRequested; });
}

void DetectionThread::Run()
{
    // From -1 the first scan follows one step, later ones stepsPerScan steps: 50 steps of 50 ms
    // give 2.5 s.
    int counter = -1;
    for (;;)
    {
        do
        {
            if (!SleepUnlessStopped(m_timing.stepMs))
                return;
            counter = (counter + 1) % m_timing.stepsPerScan;
        } while (counter != 0);

        // No free slot: the full wait runs again before asking again.
        if (m_hooks.hasIdleSlot && !m_hooks.hasIdleSlot())
            continue;
        Scan();
    }
}

void DetectionThread::Scan()
{
    std::vector<PortNotice> notices;
    const std::vector<PortCandidate> candidates = BuildCandidateList(&notices);
    PassNotices(notices);
    for (const PortCandidate& c : candidates)
    {
        // A stop request ends the scan between ports: the GUI thread waits for
        // this thread, and a scan over many silent ports would freeze the window
        // for half a second per port.
        if (IsStopRequested())
            return;
        if (m_hooks.portAwaited && m_hooks.portAwaited(c.port))
            continue;
        if (ProbePort(c.port, c.baud, m_timing) && m_hooks.requestConnect)
            m_hooks.requestConnect(c.port, c.baud);
    }
}

void DetectionThread::PassNotices(const std::vector<PortNotice>& notices)
{
    // Only refusals arrive here, so m_told holds non-Free reasons; a port gone from this scan's
    // notices is told once, with its PortUser as constructed.
    std::map<int, PortUse> now;
    for (const PortNotice& notice : notices)
    {
        now[notice.port] = notice.user.use;
        const auto told = m_told.find(notice.port);
        if ((told == m_told.end() || told->second != notice.user.use) && m_hooks.portNotice)
            m_hooks.portNotice(notice);
    }
    for (const auto& told : m_told)
    {
        if (now.count(told.first) == 0 && m_hooks.portNotice)
        {
            PortNotice gone;
            gone.port = told.first;
            gone.device = MakePortName(told.first).utf8_str().data();
            m_hooks.portNotice(gone);
        }
    }
    m_told = std::move(now);
}
