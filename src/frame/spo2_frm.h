#pragma once

#include <array>
#include <memory>

#include <wx/frame.h>
#include <wx/thread.h>

#include "frame/device_slot.h"

constexpr int FOUR_VIEWS = 4;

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

    // Device discovery and sessions.
    void StartDetection();
    void StopDetection();
    void CloseSlot(int n);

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

    wxDECLARE_EVENT_TABLE();
};

extern SPO2Frm* g_mainFrame;
extern int g_normalFontSize;
