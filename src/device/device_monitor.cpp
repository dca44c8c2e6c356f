#include "device/device_monitor.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <utility>

#include "device/serial_port.h"

namespace
{
// The reading thread's wakes are paced within these, by the busiest port's
// frame period, and each posts at most one drain: four devices at the
// line's fastest rate wake it and the GUI thread at most 500 times a second
// instead of once per frame each, four at 60 frames a second about 80 times
// instead of 240, each drain taking the frames of all of them. A frame
// waits less than its device's frame period, as a live view allows.
constexpr std::chrono::nanoseconds MIN_READ_INTERVAL = std::chrono::milliseconds(2);
constexpr std::chrono::nanoseconds MAX_READ_INTERVAL = std::chrono::milliseconds(12);
} // namespace

DeviceMonitor::DeviceMonitor(DeviceMonitorObserver& observer, PostToUi post, Clock clock)
    : m_observer(observer), m_post(std::move(post)), m_clock(std::move(clock)),
      m_liveness(std::make_shared<Liveness>()),
      m_reading([this](int slot, long count, const uint8_t* bytes) { OnPortBytes(slot, count, bytes); },
                MIN_READ_INTERVAL, MAX_READ_INTERVAL)
{
    m_drainCall = [this, liveness = m_liveness] {
        if (liveness->alive)
            DrainAll();
    };
}

DeviceMonitor::~DeviceMonitor()
{
    m_liveness->alive = false;
    StopDetection();
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        m_slots[i].queue.Close();
        m_reading.Remove(i);
        m_slots[i].serial.reset();
    }
}

void DeviceMonitor::SetDetection(bool on)
{
    if (on)
        StartDetection();
    else
        StopDetection();
    m_detectionEnabled = on;
    if (on)
        TakeUpFailedPorts();
}

void DeviceMonitor::StartDetection()
{
    StopDetection();
    NoteIdleSlots();
    DetectionThread::Hooks hooks;
    hooks.hasIdleSlot = [this] { return m_anySlotIdle.load(); };
    std::shared_ptr<Liveness> liveness = m_liveness;
    // A found port is not probed again until the GUI thread has taken the
    // find up: on a busy machine that can take longer than a scan, and a
    // probe holding the port just then would make the connect fail with an
    // error box, or find the same device a second time.
    hooks.portAwaited = [this](int port) {
        std::lock_guard<std::mutex> guard(m_awaitedLock);
        return m_awaitedPorts.count(port) > 0;
    };
    hooks.requestConnect = [this, liveness](int port, int baud) {
        {
            std::lock_guard<std::mutex> guard(m_awaitedLock);
            m_awaitedPorts.insert(port);
        }
        m_post([this, liveness, port, baud] {
            if (liveness->alive)
                OnConnectRequest(port, baud);
        });
    };
    hooks.portNotice = [this, liveness](const PortNotice& notice) {
        m_post([this, liveness, notice] {
            if (liveness->alive)
                m_observer.OnPortNotice(notice);
        });
    };
    m_detection = std::make_unique<DetectionThread>(std::move(hooks), m_detectionTiming);
}

void DeviceMonitor::StopDetection()
{
    if (m_detection)
    {
        m_detection->Join();
        m_detection.reset();
    }
}

void DeviceMonitor::OnConnectRequest(int port, int baud)
{
    // A find that arrives while detection is off is dropped: the next scan
    // finds the device again if it is still there. So is a find of a port a
    // slot still names while its session ends (End session opens it again in
    // that slot) or while it reads: no second slot opens the same device.
    if (m_detectionEnabled && !SlotNamesPort(port))
        ConnectSlot(FindIdleSlot(), port, baud);
    // Connected or not, the port is no longer awaited: scans may probe it
    // again (a port a slot holds is not opened by them).
    std::lock_guard<std::mutex> guard(m_awaitedLock);
    m_awaitedPorts.erase(port);
}

bool DeviceMonitor::SlotNamesPort(int port) const
{
    for (const Slot& s : m_slots)
    {
        if ((s.state != SlotState::Idle || s.serial) && s.port == port)
            return true;
    }
    return false;
}

int DeviceMonitor::FindIdleSlot() const
{
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        if (m_slots[i].state == SlotState::Idle)
            return i;
    }
    return -1;
}

bool DeviceMonitor::AnyLive() const
{
    for (const Slot& slot : m_slots)
    {
        if (slot.state != SlotState::Idle)
            return true;
    }
    return false;
}

void DeviceMonitor::NoteIdleSlots()
{
    m_anySlotIdle = FindIdleSlot() >= 0;
}

ConnectResult DeviceMonitor::ConnectSlot(int slot, int port, int baud)
{
    if (!IsValidSlot(slot))
        return ConnectResult::Refused;
    Slot& s = m_slots[slot];
    if (s.state != SlotState::Idle || s.serial)
        return ConnectResult::Refused;

    s.queue.Reopen();
    s.stream.Reset();
    s.serial = std::make_unique<CSerialPort>(port, baud, 8, ODDPARITY, ONESTOPBIT);
    if (!s.serial->IsOpen() || !m_reading.Add(slot, *s.serial))
    {
        s.serial.reset();
        m_observer.OnConnectFailed(port);
        return ConnectResult::PortNotOpened;
    }
    s.port = port;
    s.baud = baud;
    m_observer.OnSessionStarted(slot, port);
    ChangeState(slot, SlotState::Live);
    return ConnectResult::Connected;
}

void DeviceMonitor::OnPortBytes(int slot, long count, const uint8_t* bytes)
{
    if (count < 0)
        m_slots[slot].queue.MarkFailed([this] { PostDrain(); });
    else
        PushBytes(slot, bytes, static_cast<int>(count));
}

void DeviceMonitor::PushBytes(int slot, const uint8_t* bytes, int count)
{
    if (!IsValidSlot(slot) || count <= 0)
        return;
    m_slots[slot].queue.Push(bytes, count, Now(), [this] { PostDrain(); });
}

int64_t DeviceMonitor::Now() const
{
    return m_clock ? m_clock() : static_cast<int64_t>(std::time(nullptr));
}

void DeviceMonitor::PostDrain()
{
    // One call takes every slot's bytes: while one is on its way, a frame of
    // any slot needs no call of its own.
    if (!m_drainPosted.exchange(true))
        m_post(m_drainCall);
}

void DeviceMonitor::DrainAll()
{
    // Cleared before any queue is taken: bytes pushed from now on either
    // are taken below or post a new call.
    m_drainPosted = false;
    for (int i = 0; i < SLOT_COUNT; ++i)
        DrainSlot(i);
}

void DeviceMonitor::DrainSlot(int slot)
{
    if (!IsValidSlot(slot))
        return;
    Slot& s = m_slots[slot];
    const SlotByteQueue::Taken taken = s.queue.Take(s.taken.data(), s.marks.data());
    if (s.state != SlotState::Idle)
    {
        // Each run of bytes goes with the second it arrived in: a frame
        // belongs to the second its last byte came in, however late the GUI
        // thread gets to it.
        for (int m = 0; m < taken.marks; ++m)
        {
            const int from = s.marks[m].offset;
            const int to = m + 1 < taken.marks ? s.marks[m + 1].offset : taken.count;
            const int64_t second = s.marks[m].second;
            s.stream.Feed(s.taken.data() + from, to - from,
                          [&](const uint8_t* frame5) { m_observer.OnFrame(slot, frame5, second); });
        }
        if (taken.gap)
        {
            s.stream.MarkGap(taken.gapFrames);
            m_observer.OnSlotChanged(slot);
        }
    }
    if (s.queue.HasFailed() && s.serial)
        OnPortFailed(slot);
}

void DeviceMonitor::OnPortFailed(int slot)
{
    // While detection is off (the exit question) the failure waits:
    // SetDetection(true) takes it up again.
    if (!m_detectionEnabled)
        return;
    CloseSlot(slot);
}

void DeviceMonitor::TakeUpFailedPorts()
{
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        if (m_slots[i].serial && m_slots[i].queue.HasFailed())
            PostDrain();
    }
}

void DeviceMonitor::CloseSlot(int slot)
{
    if (!IsValidSlot(slot))
        return;
    Slot& s = m_slots[slot];
    if (s.serial || s.state != SlotState::Idle)
    {
        s.queue.Close();
        m_reading.Remove(slot);
        s.serial.reset();
        // Bytes left over belong to the ended session, not to the next device.
        s.queue.Reopen();
        s.stream.Reset();
        m_observer.OnSessionEnded(slot, s.port);
    }
    ChangeState(slot, SlotState::Idle);
}

void DeviceMonitor::EndSession(int slot)
{
    if (!IsValidSlot(slot) || !m_slots[slot].serial)
        return;
    const int port = m_slots[slot].port;
    const int baud = m_slots[slot].baud;
    // Between the close and the new open the port is free: scans leave it
    // alone as they leave a find awaiting its connect.
    {
        std::lock_guard<std::mutex> guard(m_awaitedLock);
        m_awaitedPorts.insert(port);
    }
    CloseSlot(slot);
    ConnectSlot(slot, port, baud);
    std::lock_guard<std::mutex> guard(m_awaitedLock);
    m_awaitedPorts.erase(port);
}

void DeviceMonitor::StopReading()
{
    StopDetection();
    m_detectionEnabled = false;
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        m_slots[i].queue.Close();
        m_reading.Remove(i);
        m_slots[i].serial.reset();
    }
}

void DeviceMonitor::CloseAll()
{
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        if (m_slots[i].state != SlotState::Idle)
            CloseSlot(i);
    }
}

void DeviceMonitor::SetAlarm(int slot, bool alarm)
{
    if (!IsValidSlot(slot) || m_slots[slot].state == SlotState::Idle)
        return;
    ChangeState(slot, alarm ? SlotState::LiveAlarm : SlotState::Live);
}

void DeviceMonitor::SetState(int slot, SlotState state, int port)
{
    if (!IsValidSlot(slot))
        return;
    if (port >= 0 && port != m_slots[slot].port)
    {
        m_slots[slot].port = port;
        if (m_slots[slot].state == state)
            m_observer.OnSlotChanged(slot);
    }
    ChangeState(slot, state);
}

void DeviceMonitor::ChangeState(int slot, SlotState state)
{
    if (m_slots[slot].state == state)
        return;
    m_slots[slot].state = state;
    NoteIdleSlots();
    m_observer.OnSlotChanged(slot);
}

bool DeviceMonitor::IsReaderRunning(int slot) const
{
    return IsValidSlot(slot) && m_slots[slot].serial && m_reading.IsReading(slot);
}
