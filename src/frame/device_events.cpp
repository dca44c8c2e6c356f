// Device discovery, connection and the data path of the main frame.
#include <chrono>
#include <cstring>
#include <thread>

#include <wx/log.h>
#include <wx/msgdlg.h>

#include "device/frame_stream.h"
#include "device/oxi_packet.h"
#include "frame/spo2_frm.h"
#include "session/journal_file.h"
#include "settings/ui_texts.h"

const wxEventType EVT_SERIAL_BYTES = wxNewEventType();
const wxEventType EVT_SLOT_BYTES_READY = wxNewEventType();
const wxEventType EVT_DEVICE_CONTROL = wxNewEventType();

void SPO2Frm::StartDetection()
{
    StopDetection();
    NoteIdleSlots();
    RequeueFailedPorts();
    DetectionControl(DETECTION_RUN);
    DetectionThread::Hooks hooks;
    hooks.hasIdleSlot = [this] { return anySlotIdle.load(); };
    hooks.requestConnect = [this](int port, int baud) { QueueDeviceControl(CONNECT_REQUEST_BASE + port, baud); };
    // Queued: the thread is joined before the frame goes, and a queued call
    // dies with the frame.
    hooks.portNotice = [this](const PortNotice& notice) { CallAfter([this, notice] { ShowPortNotice(notice); }); };
    detectionThread = std::make_unique<DetectionThread>(std::move(hooks), detectionTiming);
}

void SPO2Frm::StopDetection()
{
    DetectionControl(DETECTION_IDLE);
    std::this_thread::yield();
    DetectionControl(DETECTION_EXIT);
    if (detectionThread)
    {
        detectionThread->Join();
        detectionThread.reset();
    }
}

int SPO2Frm::FindIdleSlot() const
{
    for (int i = 0; i < slotCount; ++i)
    {
        if (slots[i]->state == SlotState::Idle)
            return i;
    }
    return -1;
}

void SPO2Frm::NoteIdleSlots()
{
    anySlotIdle = FindIdleSlot() >= 0;
}

void SPO2Frm::QueueDeviceControl(int value, long baud)
{
    wxCommandEvent event(EVT_DEVICE_CONTROL, GetId());
    event.SetInt(value);
    event.SetExtraLong(baud);
    AddPendingEvent(event);
}

void SPO2Frm::RequeueFailedPorts()
{
    // A port failure that arrived while detection was off (during another
    // slot's save question, or the exit question) was dropped; report it again
    // so its slot does not stay live on a dead port.
    for (int i = 0; i < slotCount; ++i)
    {
        if (slots[i]->reader && slots[i]->reader->HasFailed())
            QueueDeviceControl(PORT_FAILURE_BASE + i, 0);
    }
}

int SPO2Frm::ConnectSlot(int slot, int port, int baud)
{
    if (slot < 0 || slot >= slotCount)
        return 0;
    DeviceSlot& s = *slots[slot];
    if (s.state != SlotState::Idle || s.reader)
        return 0;

    s.reader = std::make_unique<CSerialReader>(slot, port, this, GetId(), EVT_SERIAL_BYTES, baud);
    if (s.reader->IsOpen())
    {
        s.portNumber = port;
        alarmRecords[slot] = s.ring->Count();
        alarms->StartDevice(slot);
        s.baud = baud;
        s.recording.Begin(JournalDirectory(SessionDataDirectory()), port);
        SetSlotState(slot, SlotState::Live);
        NoteIdleSlots();
        return 1;
    }
    s.reader.reset();
    wxMessageBox(FormatLangText(10041, port), "Message", wxOK | wxCENTRE);
    return -1;
}

void SPO2Frm::CloseSlot(int n)
{
    if (n < 0 || n >= slotCount)
        return;
    const bool wasEnabled = detectionEnabled;
    if (wasEnabled)
        SetDetection(false);

    DeviceSlot& slot = *slots[n];
    EndSessionInfoOf(n);
    // A busy slot without a reader happens only when set busy by hand; its
    // records are offered for saving all the same.
    if (slot.reader || slot.state != SlotState::Idle)
    {
        // Deleting the reader ends its thread, also one waiting for buffer space.
        slot.reader.reset();
        // The alarm log is complete when the session is saved.
        alarms->StopDevice(n);
        technicalShown[n][0] = technicalShown[n][1] = false;
        // The journal stays on disk until the user has saved or declined.
        slot.recording.Close();
        SaveSessionFiles(n);
        slot.recording.Discard();
        SetNotice(NOTICE_JOURNAL_FIRST + n, "");
        slot.ring->Clear();
        slot.view->Reset();
        // Bytes left over belong to the ended session, not to the next device.
        wxCriticalSectionLocker frameLocker(frameLock);
        wxCriticalSectionLocker slotLocker(*slot.lock);
        slot.rxCount = 0;
        slot.rxGap = false;
        slot.rxGapFrames = 0;
        slot.droppedFrames = 0;
    }
    slot.person.Clear();
    slot.fileName = "";
    if (slot.state != SlotState::Idle)
        SetSlotState(n, SlotState::Idle);
    NoteIdleSlots();
    PaintViewNow(n);

    if (wasEnabled)
        SetDetection(true);
}

void SPO2Frm::EndSession(int n)
{
    if (n < 0 || n >= slotCount || !slots[n]->reader)
        return;
    const int port = slots[n]->portNumber;
    const int baud = slots[n]->baud;
    // Detection stays off until the port is this slot's again, so no other
    // slot can take the device meanwhile.
    const bool wasEnabled = detectionEnabled;
    SetDetection(false);
    CloseSlot(n);
    ConnectSlot(n, port, baud);
    if (wasEnabled)
        SetDetection(true);
}

void SPO2Frm::ShutDownKeepingJournals()
{
    SetDetection(false);
    for (auto& slot : slots)
    {
        slot->reader.reset();
        slot->recording.Abandon();
    }
}

void SPO2Frm::PaintViewNow(int n)
{
    // Drawn into the view's canvas; the paint event copies it to the screen.
    const wxRect area = slots[n]->view->PaintOnCanvas(true, true);
    if (!area.IsEmpty())
    {
        RefreshRect(area, false);
        Update();
    }
}

void SPO2Frm::OnSerialBytes(wxCommandEvent& event)
{
    const int n = event.GetInt();
    if (n < 0 || n >= slotCount)
        return;
    DeviceSlot& slot = *slots[n];
    {
        wxCriticalSectionLocker frameLocker(frameLock);
        wxCriticalSectionLocker slotLocker(*slot.lock);
        const long count = event.GetExtraLong();
        if (count == -1)
            QueueDeviceControl(PORT_FAILURE_BASE + n, 0);
        const auto* bytes = static_cast<const uint8_t*>(event.GetClientData());
        if (count > 0 && bytes)
        {
            // A piece that does not fit is dropped whole and the gap marked,
            // never cut: a cut piece lets the decoder join two frames into a
            // record the device never sent. Nothing is added behind a gap
            // until the GUI thread has taken the buffer, so the gap always
            // lies at the buffer's end.
            if (!slot.rxGap && count <= RX_BUFFER_SIZE - slot.rxCount)
            {
                std::memcpy(slot.rxBuffer.get() + slot.rxCount, bytes, static_cast<size_t>(count));
                slot.rxCount += static_cast<int>(count);
            }
            else
            {
                slot.rxGap = true;
                slot.rxGapFrames += CountFrameStarts(bytes, static_cast<int>(count));
            }
        }
        if (slot.rxCount >= READY_THRESHOLD || slot.rxGap)
        {
            wxCommandEvent ready(EVT_SLOT_BYTES_READY, GetId());
            ready.SetInt(n);
            AddPendingEvent(ready);
        }
    }

    // The reader never waits for the GUI thread: it goes on reading, so the
    // system's buffer never overflows and drops bytes unmarked.
}

void SPO2Frm::OnSlotBytesReady(wxCommandEvent& event)
{
    wxCriticalSectionLocker frameLocker(frameLock);
    const int n = event.GetInt();
    if (n < 0 || n >= slotCount)
        return;
    DeviceSlot& slot = *slots[n];
    wxCriticalSectionLocker slotLocker(*slot.lock);
    if (slot.state == SlotState::Idle)
        return;

    uint8_t* buffer = slot.rxBuffer.get();
    int decoded = 0;
    const int consumed = ScanFrames(buffer, slot.rxCount, [&](const uint8_t* frame5) {
        slot.ring->Decode(frame5);
        FeedAlarms(n);
        slot.recording.NoteDecoded(*slot.ring);
        // The 1st, 6th, 11th ... frame of the batch reaches the screen now;
        // the others only advance the view.
        if (++decoded % DRAW_EVERY == 1)
        {
            for (const wxRect& area : slot.view->UpdateOnCanvas(*slot.ring))
                RefreshRect(area, false);
            Update();
        }
        else
        {
            slot.view->Update(nullptr, slot.ring.get());
        }
        SetSlotState(n, slot.view->HasAlarm() ? SlotState::LiveAlarm : SlotState::Live);
    });
    int left = slot.rxCount - consumed;
    if (slot.rxGap)
    {
        // The bytes of a frame begun before the gap would be completed by
        // bytes of another frame: they go, and the frame counts as lost.
        const bool begunFrameLost = left > 0 && (buffer[consumed] & 0x80) != 0;
        slot.droppedFrames += slot.rxGapFrames + (begunFrameLost ? 1u : 0u);
        slot.rxGap = false;
        slot.rxGapFrames = 0;
        left = 0;
        UpdateCommandBar();
    }
    if (left > 0 && consumed > 0)
        std::memmove(buffer, buffer + consumed, static_cast<size_t>(left));
    slot.rxCount = left;
    // A journal that stopped working is said once, beside the slot's label;
    // recording goes on in the ring.
    const wxString failure = slot.recording.TakeFailure();
    if (!failure.empty())
    {
        wxLogMessage("%s", failure);
        SetNotice(NOTICE_JOURNAL_FIRST + n, wxString(LangText(10232)) + " " + failure);
    }
}

void SPO2Frm::OnDeviceControl(wxCommandEvent& event)
{
    if (!detectionEnabled)
        return;
    const int value = event.GetInt();
    if (value >= PORT_FAILURE_BASE)
    {
        const int n = value & 0xFF;
        // A report about a reader that is gone or healthy is stale.
        if (n < slotCount && slots[n]->reader && slots[n]->reader->HasFailed())
            CloseSlot(n);
        return;
    }
    ConnectSlot(FindIdleSlot(), value & 0xFF, static_cast<int>(event.GetExtraLong()));
}
