#pragma once

#include <array>
#include <atomic>
#include <memory>

#include <wx/frame.h>
#include <wx/thread.h>

#include "device/detection.h"
#include "frame/device_slot.h"

constexpr int FOUR_VIEWS = 4;

// Worker threads reach the frame through these three event types, entered
// in the event table for window id 1 (frame/device_events.cpp).
//   EVT_SERIAL_BYTES      reader thread, synchronous: int slot, extra long
//                         byte count or -1 (port failed), client data bytes
//   EVT_SLOT_BYTES_READY  queued: int slot
//   EVT_DEVICE_CONTROL    queued: int CONNECT_REQUEST_BASE + port (extra
//                         long baud) or PORT_FAILURE_BASE + slot
extern const wxEventType EVT_SERIAL_BYTES;
extern const wxEventType EVT_SLOT_BYTES_READY;
extern const wxEventType EVT_DEVICE_CONTROL;
constexpr int CONNECT_REQUEST_BASE = 256;
constexpr int PORT_FAILURE_BASE = 512;
constexpr int READY_THRESHOLD = 10;
constexpr int DRAW_EVERY = 5;

class NewPersonDlg;
class wxFile;

// The one main window: four device slots, the command bar, the views and
// the routing of worker-thread events.
//
// Thread rules: every member function runs on the GUI thread, except the
// reader-thread byte handler of the data path. frameLock is taken before any
// slot lock, everywhere.
class SPO2Frm : public wxFrame
{
public:
    SPO2Frm(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
            const wxSize& size, long style);
    ~SPO2Frm() override;

    // Starts (true) or stops (false) the detection thread and remembers the
    // choice; stopping returns only after the thread has ended.
    void SetDetection(bool on);
    bool IsDetectionEnabled() const { return detectionEnabled; }

    // Command bar.
    void BuildControls();
    void SetSlotState(int n, SlotState s);

    // Device discovery and sessions (frame/device_events.cpp).
    void StartDetection();
    // Returns only when no detection thread runs (it may finish a scan first).
    void StopDetection();
    // Lowest Idle slot, or -1.
    int FindIdleSlot() const;
    // 1 connected; 0 refused (slot outside 0..3, not Idle or holding a
    // reader); -1 the port did not open (the user is told).
    int ConnectSlot(int slot, int port, int baud);
    // Ends the slot's session: the reader stops, the user may save, the
    // slot becomes Idle. Detection is stopped meanwhile.
    void CloseSlot(int n);
    // Detection timing used from the next StartDetection on (tests shorten it).
    void SetDetectionTiming(const DetectionTiming& timing) { detectionTiming = timing; }

    // Data path. OnSerialBytes runs ON THE READER THREAD: frame lock, slot
    // lock, copy, queue; it waits for buffer space only until the reader is
    // being stopped. The other two run on the GUI thread.
    void OnSerialBytes(wxCommandEvent& event);
    void OnSlotBytesReady(wxCommandEvent& event);
    void OnDeviceControl(wxCommandEvent& event);

    // Patient details and session files (session/session_ops.cpp).
    void TakePersonInfo(int n, const NewPersonDlg& dlg);
    void RefreshSessionHeader(int n);
    static wxString SessionStartText(const CPacketRing& ring);
    // True when the user chose to save; Slot(n).fileName then holds the name.
    bool AskSaveSession(int n);
    // Asks and writes; a failed write is reported and the question comes
    // back, so the records are kept until saved or declined by the user.
    void SaveSessionFiles(int n);
    static bool WriteRecords(const CPacketRing& ring, wxFile& file, int offset);

    DeviceSlot& Slot(int n) { return *slots[n]; }
    const DeviceSlot& Slot(int n) const { return *slots[n]; }
    int SlotCount() const { return slotCount; }
    wxCriticalSection& FrameLock() { return frameLock; }

    void OnClose(wxCloseEvent& event);

private:
    std::array<int, SLOT_COUNT> viewOrder{};
    int slotCount = SLOT_COUNT;
    wxCriticalSection frameLock;
    std::array<std::unique_ptr<DeviceSlot>, SLOT_COUNT> slots;
    int viewMode = FOUR_VIEWS;
    int selectedDevice = 0;
    wxPoint mousePos[3];
    bool detectionEnabled = false;

    // Device discovery (frame/device_events.cpp).
    void QueueDeviceControl(int value, long baud);
    void NoteIdleSlots();
    void RequeueFailedPorts();
    void PaintViewNow(int n);
    // Whether any slot is Idle, kept by the GUI thread for the detection thread.
    std::atomic<bool> anySlotIdle{true};
    DetectionTiming detectionTiming;
    // Destroyed before the members above, so its thread ends while they are whole.
    std::unique_ptr<DetectionThread> detectionThread;

    wxDECLARE_EVENT_TABLE();
};

extern SPO2Frm* g_mainFrame;
extern int g_normalFontSize;
