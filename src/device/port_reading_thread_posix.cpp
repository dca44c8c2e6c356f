#include "device/port_reading_thread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

#include <wx/app.h>
#include <wx/apptrait.h>

namespace
{
// After a failed wait the loop retries; this keeps a persistent failure from
// spinning the CPU.
constexpr auto WAIT_ERROR_BACKOFF = std::chrono::milliseconds(50);
// The bytes of one oximeter frame.
constexpr int FRAME_BYTES = 5;
// The ports' rates are measured over this long.
constexpr auto RATE_WINDOW = std::chrono::milliseconds(250);
} // namespace

PortReadingThread::PortReadingThread(Sink sink, std::chrono::nanoseconds minInterval,
                                     std::chrono::nanoseconds maxInterval)
    : m_sink(std::move(sink)), m_minInterval(minInterval), m_maxInterval(std::max(minInterval, maxInterval)),
      m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

PortReadingThread::~PortReadingThread()
{
    if (m_thread.joinable())
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        Wake();
        m_thread.join();
    }
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

bool PortReadingThread::Add(int slot, CSerialPort& port)
{
    if (slot < 0 || slot >= MAX_PORTS || m_wakeFd < 0 || !port.IsOpen())
        return false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_ports[slot])
            return false;
        m_ports[slot] = &port;
        m_failed[slot] = false;
        ++m_changes;
    }
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    Wake();
    return true;
}

void PortReadingThread::Remove(int slot)
{
    if (slot < 0 || slot >= MAX_PORTS)
        return;
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_ports[slot])
        return;
    m_ports[slot] = nullptr;
    ++m_changes;
    Wake();
    WaitUntilTaken(lock);
}

bool PortReadingThread::IsReading(int slot) const
{
    if (slot < 0 || slot >= MAX_PORTS)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    return m_ports[slot] && !m_failed[slot];
}

void PortReadingThread::WaitUntilTaken(std::unique_lock<std::mutex>& lock)
{
    if (!m_thread.joinable())
        return;
    const uint64_t change = m_changes;
    m_taken.wait(lock, [&] { return m_changesTaken >= change || m_stop; });
}

void PortReadingThread::Wake()
{
    const uint64_t one = 1;
    ssize_t n;
    do
        n = write(m_wakeFd, &one, sizeof one);
    while (n < 0 && errno == EINTR);
}

void PortReadingThread::ClearWake()
{
    uint64_t count = 0;
    while (read(m_wakeFd, &count, sizeof count) < 0 && errno == EINTR)
    {
    }
}

std::chrono::nanoseconds PortReadingThread::IntervalFor(int bytes, std::chrono::nanoseconds window) const
{
    if (bytes < FRAME_BYTES)
        return m_maxInterval;
    const auto framePeriod = window * FRAME_BYTES / bytes;
    return std::clamp(framePeriod, m_minInterval, m_maxInterval);
}

bool PortReadingThread::WaitForPace(std::chrono::steady_clock::time_point lastWake,
                                    std::chrono::nanoseconds interval)
{
    const auto rest = lastWake + interval - std::chrono::steady_clock::now();
    if (rest <= std::chrono::nanoseconds::zero())
        return true;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(rest).count();
    const timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    pollfd wake{m_wakeFd, POLLIN, 0};
    if (ppoll(&wake, 1, &timeout, nullptr) > 0)
    {
        ClearWake();
        return false;
    }
    return true;
}

void PortReadingThread::Run()
{
    std::array<pollfd, MAX_PORTS + 1> fds{};
    std::array<int, MAX_PORTS> slotOf{};
    std::array<CSerialPort*, MAX_PORTS> ports{};
    auto lastWake = std::chrono::steady_clock::now() - m_minInterval;
    std::chrono::nanoseconds interval = m_minInterval;
    std::array<int, MAX_PORTS> windowBytes{};
    auto windowStart = lastWake;
    // Whether the ports together bring one and a half frames or more per
    // interval: then waiting out the interval before the next wait finds
    // several there. With fewer, that timed wait would mostly be a wake of
    // its own before the one for the bytes.
    bool pace = true;
    bool errorShown = false;
    for (;;)
    {
        int count = 0;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_stop)
                break;
            for (int slot = 0; slot < MAX_PORTS; ++slot)
            {
                if (!m_ports[slot] || m_failed[slot])
                    continue;
                ports[count] = m_ports[slot];
                slotOf[count] = slot;
                fds[count] = pollfd{m_ports[slot]->GetHandle(), POLLIN, 0};
                ++count;
            }
            m_changesTaken = m_changes;
        }
        // From here until the top of the loop only the ports just taken are
        // touched; a Remove waits for that.
        m_taken.notify_all();

        if (pace && !WaitForPace(lastWake, interval))
            continue;
        fds[count] = pollfd{m_wakeFd, POLLIN, 0};
        if (poll(fds.data(), static_cast<nfds_t>(count + 1), -1) < 0)
        {
            if (errno == EINTR)
                continue;
            // Once: a wait that keeps failing must not stack up message boxes.
            if (!errorShown)
                NotifySerialWaitError();
            errorShown = true;
            std::this_thread::sleep_for(WAIT_ERROR_BACKOFF);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        lastWake = now;
        if (now - windowStart >= RATE_WINDOW)
        {
            const auto window = now - windowStart;
            interval = IntervalFor(*std::max_element(windowBytes.begin(), windowBytes.end()), window);
            int allBytes = 0;
            for (int bytes : windowBytes)
                allBytes += bytes;
            pace = 2 * allBytes * interval >= 3 * FRAME_BYTES * window;
            windowBytes.fill(0);
            windowStart = now;
        }
        if (fds[count].revents != 0)
            ClearWake();
        for (int i = 0; i < count; ++i)
        {
            const short events = fds[i].revents;
            if (events == 0)
                continue;
            // A hang-up stays signalled and a hung-up pseudo-terminal also
            // reports POLLIN with nothing to read, so it must win over readable.
            const bool failed =
                (events & (POLLHUP | POLLERR | POLLNVAL)) != 0 ||
                !DeliverWaitingBytes(slotOf[i], *ports[i], windowBytes[slotOf[i]]);
            if (!failed)
                continue;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_failed[slotOf[i]] = true;
            }
            m_sink(slotOf[i], -1, nullptr);
        }
    }
}

bool PortReadingThread::DeliverWaitingBytes(int slot, CSerialPort& port, int& delivered)
{
    uint8_t buffer[READER_CHUNK];
    for (;;)
    {
        bool failed = false;
        const int n = port.ReadChecked(buffer, READER_CHUNK, &failed);
        if (failed)
            return false;
        if (n > 0)
            m_sink(slot, n, buffer);
        delivered += n;
        if (n < READER_CHUNK)
            return true;
    }
}

void NotifySerialWaitError()
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app)
    {
        fputs("Error Waiting Event\n", stderr);
        return;
    }
    app->CallAfter([] {
        // A GUI application's traits open wxMessageBox (wxOK | wxCENTRE); a
        // console one prints the text.
        wxAppTraits* traits = wxAppConsole::GetTraitsIfExists();
        if (!traits || !traits->SafeMessageBox("Error Waiting Event", "Message"))
            fputs("Error Waiting Event\n", stderr);
    });
}
