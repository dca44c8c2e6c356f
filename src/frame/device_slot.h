#pragma once

#include <memory>

#include <wx/string.h>
#include <wx/thread.h>

#include "device/packet_ring.h"
#include "device/serial_reader.h"
#include "display/device_display.h"
#include "session/person_info.h"
#include "session/session_recording.h"

constexpr int SLOT_COUNT = 4;
constexpr int RX_BUFFER_SIZE = 512;

enum class SlotState : int
{
    Idle = 0,
    Live = 1,
    LiveAlarm = 3,
};

// One of the four device positions of the main frame.
//
// Thread rules: lock guards rxBuffer, rxCount, rxGap and rxGapFrames, which the reader thread of
// the live session fills; take the frame lock first when both are needed.
// Every other field belongs to the GUI thread.
struct DeviceSlot
{
    explicit DeviceSlot(int index);

    std::unique_ptr<wxCriticalSection> lock;
    std::unique_ptr<CDeviceDisplay> view;
    std::unique_ptr<CPacketRing> ring;
    std::unique_ptr<CSerialReader> reader;
    std::unique_ptr<unsigned char[]> rxBuffer;
    int rxCount = 0;
    // Pieces were dropped whole at the end of rxBuffer (it was full), and
    // the frames they began.
    bool rxGap = false;
    unsigned rxGapFrames = 0;
    // Frames lost this session (GUI thread), shown with the slot's label.
    uint64_t droppedFrames = 0;
    PersonInfo person;
    // The journal of the live session and where its files take their records.
    SessionRecording recording;
    wxString fileName;
    wxString infoLabel;
    int portNumber = 0;
    int baud = 0;
    SlotState state = SlotState::Idle;
    int trendSeconds = 600;
};
