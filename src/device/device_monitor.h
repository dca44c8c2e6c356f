#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "device/detection.h"
#include "device/frame_stream.h"
#include "device/oxi_packet.h"
#include "device/port_reading_thread.h"
#include "device/slot_byte_queue.h"

class CSerialPort;

constexpr int SLOT_COUNT = 4;

enum class SlotState : int
{
    Idle = 0,
    Live = 1,
    LiveAlarm = 3,
};

enum class ConnectResult
{
    Connected,
    Refused,        // slot outside 0..3, not Idle, or still holding a reader
    PortNotOpened,  // the port did not open; the observer was told
};

// Runs a copy of call on the GUI thread later, from any thread. The
// program's (frame/gui_poster.h) goes through wxApp::CallAfter and skips the
// call once its window is gone; window-free tests collect the calls and run
// them.
using PostToUi = std::function<void(const std::function<void()>& call)>;

// What the monitor reports. Every call comes ON THE GUI THREAD, from inside
// a call into the monitor or from a call the monitor posted.
class DeviceMonitorObserver
{
public:
    virtual ~DeviceMonitorObserver() = default;

    // A session began on the port: the slot's reader runs; its state turns
    // Live right after.
    virtual void OnSessionStarted(int /*slot*/, int /*port*/) {}
    // The slot's state or port changed (connected, alarm raised or ended,
    // Idle), or frames of its session were lost (DroppedFrames).
    virtual void OnSlotChanged(int slot) = 0;
    // One synced frame (5 bytes) of the slot's session; called for every
    // frame, in order, as soon as it is whole. arrivalSecond: the calendar
    // second its last byte arrived in, which is the second it belongs to
    // however late the GUI thread gets to it. The session above decodes it
    // (CPacketRing::Decode(frame5, arrivalSecond)). Keep it short and free
    // of allocations: it is the per-frame path. It may call SetAlarm.
    virtual void OnFrame(int slot, const uint8_t* frame5, int64_t arrivalSecond) = 0;
    // The slot's session has ended (its port failed, CloseSlot or
    // EndSession): its reader has stopped, and no frame of it comes any
    // more. This runs inside the data path: it must return at once, never
    // run a modal dialog or wait for the disk, so the other slots never stop
    // while someone is asked about this session. Right afterwards the slot
    // is Idle (OnSlotChanged), or for EndSession the new session has
    // started in it.
    virtual void OnSessionEnded(int slot, int port) = 0;
    // A port that detection found did not open (or ConnectSlot's port).
    virtual void OnConnectFailed(int port) = 0;
    // Detection found a port it cannot use, or such a reason went away
    // (see DetectionThread).
    virtual void OnPortNotice(const PortNotice&) {}
};

// The owner of the four device slots, without a window: per slot the serial
// port, the byte queue between the reading thread and the GUI thread, the
// frame stream and the state; the one thread that reads every slot's port;
// and the detection thread that finds new devices while a slot is Idle. The
// sessions themselves (records, alarms, journal) belong to the observer:
// the monitor hands it each frame with the second it arrived in.
//
// The data path: the reading thread pushes what a port delivers into the
// slot's queue and, once a whole frame is there, posts a call to the GUI
// thread unless one is on its way already; the call takes every slot's
// queue. The reader never waits: when the queue is full, pieces are dropped
// whole and the gap is marked. The posted call takes the bytes out under the
// queue's lock and cuts them into frames with no lock held, calling OnFrame
// for each frame; a frame is only ever built from bytes that arrived one
// after another, and the frames lost at gaps are counted. A port failure
// travels the same way and ends the session (OnSessionEnded) at once,
// unless detection is off (the exit question): then it waits until
// detection is on again.
//
// Thread rules: every member function is for the GUI thread only, and the
// observer is called on it. The reader and detection threads touch only the
// queues, the post function and an atomic "a slot is Idle"; calls they post
// are skipped once the monitor is gone. Destroying the monitor stops
// detection and every reader (joining their threads) without asking the
// observer anything.
class DeviceMonitor
{
public:
    // Calendar time in whole seconds.
    using Clock = std::function<int64_t()>;

    // clock: stamps the bytes as they arrive (time() when empty); it is
    // called on the reading thread.
    DeviceMonitor(DeviceMonitorObserver& observer, PostToUi post, Clock clock = {});
    ~DeviceMonitor();
    DeviceMonitor(const DeviceMonitor&) = delete;
    DeviceMonitor& operator=(const DeviceMonitor&) = delete;

    // Starts (true) or stops (false) the detection thread. Stopping returns
    // once the thread has ended (at most one probe). Starting also takes up
    // port failures that arrived while detection was off.
    void SetDetection(bool on);
    bool IsDetectionEnabled() const { return m_detectionEnabled; }
    // Used from the next start of detection on (tests shorten it).
    void SetDetectionTiming(const DetectionTiming& timing) { m_detectionTiming = timing; }

    // Opens the port at baud (8 data bits, odd parity, one stop bit) for the
    // slot and starts its reader. A port that does not open is reported
    // through OnConnectFailed.
    ConnectResult ConnectSlot(int slot, int port, int baud);
    // Ends the slot's session: the reader stops, OnSessionEnded, then the
    // slot is Idle. Nothing for an Idle slot
    // without a reader.
    void CloseSlot(int slot);
    // Ends the slot's session as CloseSlot does while the device stays
    // connected: the same port is opened again in the same slot at once, so
    // its next frames are the new session's. Detection connects no find of
    // that port meanwhile, so no other slot can take the device.
    void EndSession(int slot);
    // Stops detection and every reader without ending any session or asking
    // the observer anything (the process is about to end).
    void StopReading();
    // Ends every session that is not Idle, lowest slot first.
    void CloseAll();

    // Live <-> LiveAlarm of a slot that is not Idle; OnSlotChanged on a change.
    void SetAlarm(int slot, bool alarm);
    // Sets the state as given, without a reader (tests): a busy slot's
    // session ends at CloseSlot all the same. port, when given, is
    // the port the slot names.
    void SetState(int slot, SlotState state, int port = -1);

    // Some slot is not Idle.
    bool AnyLive() const;
    // Lowest Idle slot, or -1.
    int FindIdleSlot() const;
    SlotState State(int slot) const { return m_slots[slot].state; }
    bool IsLive(int slot) const { return m_slots[slot].state != SlotState::Idle; }
    // The port of the slot's current or last session (0 before the first).
    int Port(int slot) const { return m_slots[slot].port; }
    // Replaces the clock that stamps arriving bytes (tests). Only while no
    // reader runs, as the reading thread calls it.
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    bool HasReader(int slot) const { return m_slots[slot].serial != nullptr; }
    bool IsReaderRunning(int slot) const;
    // Bytes waiting in the slot's queue (tests).
    int QueuedBytes(int slot) const { return m_slots[slot].queue.Size(); }
    // Bytes of the slot were dropped and the GUI thread has not yet taken the queue (tests).
    bool QueueHasGap(int slot) const { return m_slots[slot].queue.HasGap(); }
    // Frames of the slot's session lost because its queue was full.
    uint64_t DroppedFrames(int slot) const { return m_slots[slot].stream.DroppedFrames(); }
    // Frames of the slot's session held back as not plausible (FrameStream).
    uint64_t RefusedFrames(int slot) const { return m_slots[slot].stream.RefusedFrames(); }

    // What a reader thread does with received bytes; any thread (tests play
    // the reader with it).
    void PushBytes(int slot, const uint8_t* bytes, int count);
    // Hands over the frames the slot's queue holds now.
    void DrainSlot(int slot);
    // The same for every slot's queue; the posted call does this.
    void DrainAll();

private:
    struct Slot
    {
        SlotByteQueue queue;
        // Open while a session reads it (and until its ending has closed it).
        std::unique_ptr<CSerialPort> serial;
        SlotState state = SlotState::Idle;
        int port = 0;
        int baud = 0;
            // Frames from the bytes taken; a frame still arriving stays in it.
        FrameStream stream;
        std::array<uint8_t, SlotByteQueue::CAPACITY> taken{};
        std::array<SlotByteQueue::ArrivalMark, SlotByteQueue::MAX_MARKS> marks{};
    };
    // Shared with the posted calls, which may outlive the monitor.
    struct Liveness
    {
        std::atomic<bool> alive{true};
    };

    void StartDetection();
    void StopDetection();
    void PostDrain();
    void OnConnectRequest(int port, int baud);
    bool SlotNamesPort(int port) const;
    void OnPortFailed(int slot);
    // The reading thread's sink.
    void OnPortBytes(int slot, long count, const uint8_t* bytes);
    void TakeUpFailedPorts();
    void ChangeState(int slot, SlotState state);
    void NoteIdleSlots();
    bool IsValidSlot(int slot) const { return slot >= 0 && slot < SLOT_COUNT; }
    // Calendar seconds: the injected clock, or the system's.
    int64_t Now() const;

    DeviceMonitorObserver& m_observer;
    PostToUi m_post;
    Clock m_clock;
    std::shared_ptr<Liveness> m_liveness;
    std::array<Slot, SLOT_COUNT> m_slots;
    // After the slots: it stops before their ports close.
    PortReadingThread m_reading;
    // Made once, so that posting it allocates nothing on our side.
    std::function<void()> m_drainCall;
    // m_drainCall is posted and has not begun yet.
    std::atomic<bool> m_drainPosted{false};
    bool m_detectionEnabled = false;
    DetectionTiming m_detectionTiming;
    // Whether any slot is Idle, kept by the GUI thread for the detection thread.
    std::atomic<bool> m_anySlotIdle{true};
    // Last member: destroyed first, so its thread ends while the rest is whole.
    // Ports found by detection whose connect request the GUI thread has not
    // taken up yet; the detection thread reads it.
    std::mutex m_awaitedLock;
    std::set<int> m_awaitedPorts;
    std::unique_ptr<DetectionThread> m_detection;
};
