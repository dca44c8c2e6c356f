// The main frame's device sessions end to end: simulated oximeters on
// pseudo-terminals, the real detection thread, reader threads and event loop.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>

#include <wx/app.h>
#include <wx/filefn.h>

#include "detection_test_support.h"
#include "frame/spo2_frm.h"
#include "pty_pair.h"
#include "../session/dialog_driver.h"
#include "session/journal_file.h"
#include "session/new_person_dlg.h"
#include "session/session_files.h"
#include "test_modal_hook.h"
#include "test_support.h"

namespace
{
// Answers the patient dialog of a closing session with Cancel (nothing is
// saved), after doing what a user's time at the dialog allows: the dialog's
// own event loop keeps delivering events meanwhile.
class CancelSaveAfter : public wxExpectModalBase<NewPersonDlg, CancelSaveAfter>
{
public:
    explicit CancelSaveAfter(std::function<void()> meanwhile = {}) : m_meanwhile(std::move(meanwhile)) {}

protected:
    int OnInvoked(NewPersonDlg*) const override
    {
        if (m_meanwhile)
            m_meanwhile();
        return wxID_CANCEL;
    }

private:
    std::function<void()> m_meanwhile;
};

struct SeenBox
{
    int count = 0;
    wxString message, caption;
};

class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox>
{
public:
    explicit ExpectBox(SeenBox* seen) : m_seen(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        ++m_seen->count;
        m_seen->message = dlg->GetMessage();
        m_seen->caption = dlg->GetTitle();
        return wxID_OK;
    }

private:
    SeenBox* m_seen;
};

// Waits without running the event loop, so the GUI thread drains nothing.
bool WaitWithoutEvents(const std::function<bool()>& pred, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Wire frames with wave samples first, first + 1, ...; the pulse's bit 7
// travels in bit 6 of the third byte.
std::string FrameBytes(int spo2, int pulse, int count, int first = 0)
{
    std::string out;
    for (int i = first; i < first + count; ++i)
        out += std::string{char(0x85), char(i & 0x7F), char(0x03 | ((pulse & 0x80) >> 1)), char(pulse & 0x7F),
                           char(spo2)};
    return out;
}

// A probe opens a port with its own line speed, which stays on the
// terminal: marking it with another one shows later whether it was probed.
constexpr speed_t UNPROBED_SPEED = B2400;

void MarkUnprobed(const PtyPair& pty)
{
    termios tio{};
    tcgetattr(pty.Master(), &tio);
    cfsetispeed(&tio, UNPROBED_SPEED);
    cfsetospeed(&tio, UNPROBED_SPEED);
    tcsetattr(pty.Master(), TCSANOW, &tio);
}

bool WasProbed(const PtyPair& pty)
{
    termios tio{};
    return tcgetattr(pty.Master(), &tio) == 0 && cfgetispeed(&tio) != UNPROBED_SPEED;
}

class DeviceSessions : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (!frame)
            return;
        frame->SetDetection(false);
        frame->Destroy();
        WaitFor([] { return wxPendingDelete.empty(); }, 2000);
    }

    // The frame as start-up shows it, scanning every second. The GUI thread
    // must connect a find before the next scan probes the port again (or that
    // second request ends in "Can't open COM n"), and with four devices
    // decoding under a sanitizer it can lag a few hundred milliseconds.
    void MakeFrame(bool detection = true)
    {
        frame = new SPO2Frm(nullptr, 1, "SPO2", wxDefaultPosition, wxDefaultSize,
                            wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
        frame->SetSize(wxSize(800, 600));
        frame->Show(true);
        // A request found by the start-up thread is dropped here, so the
        // quick thread cannot find the same device a second time.
        frame->SetDetection(false);
        wxTheApp->ProcessPendingEvents();
        DetectionTiming timing;
        timing.stepMs = 20;
        timing.stepsPerScan = 50;
        frame->SetDetectionTiming(timing);
        frame->SetDetection(detection);
    }

    // A ring whose clock stands still stores no record, so closing its slot
    // asks nothing.
    void FreezeRing(int n) { frame->Slot(n).ring = std::make_unique<CPacketRing>([] { return int64_t(1); }); }

    bool IsLiveOn(int n, int port) const
    {
        const DeviceSlot& s = frame->Slot(n);
        return s.state != SlotState::Idle && s.reader && s.portNumber == port;
    }

    int RxCount(int n)
    {
        wxCriticalSectionLocker lock(*frame->Slot(n).lock);
        return frame->Slot(n).rxCount;
    }

    // Hands bytes to the frame the way a reader thread does.
    void Deliver(int n, const std::string& bytes)
    {
        for (size_t at = 0; at < bytes.size(); at += READER_CHUNK)
        {
            std::string chunk = bytes.substr(at, READER_CHUNK);
            wxCommandEvent event(EVT_SERIAL_BYTES, 1);
            event.SetInt(n);
            event.SetExtraLong(static_cast<long>(chunk.size()));
            event.SetClientData(chunk.data());
            frame->GetEventHandler()->ProcessEvent(event);
        }
    }

    PortDir dir;
    SimProcess sims[4];
    SPO2Frm* frame = nullptr;
};
} // namespace

TEST_F(DeviceSessions, FoundDeviceGoesLiveInSlot0AndIsDecoded)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3, {"--spo2", "95", "--pulse", "80"}));
    MakeFrame();

    ASSERT_TRUE(WaitFor([&] { return IsLiveOn(0, 3); }));
    EXPECT_TRUE(WaitFor([&] {
        const OxiPacket& p = frame->Slot(0).ring->Current();
        return p.Spo2() == 95 && p.PulseRate() == 80;
    }));
    EXPECT_EQ(SlotState::Live, frame->Slot(0).state);
    for (int i = 1; i < SLOT_COUNT; ++i)
        EXPECT_EQ(SlotState::Idle, frame->Slot(i).state) << i;
}

TEST_F(DeviceSessions, FourDevicesAt19200FillEverySlotAndKeepStreaming)
{
    const int ports[4] = {2, 9, 17, 30};
    const std::map<int, int> spo2Of = {{2, 91}, {9, 92}, {17, 93}, {30, 94}};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(StartSimOnPort(sims[i], ports[i],
                                   {"--baud", "19200", "--rate", "300", "--spo2", std::to_string(spo2Of.at(ports[i]))}));
    MakeFrame();

    ASSERT_TRUE(WaitFor(
        [&] {
            for (int i = 0; i < SLOT_COUNT; ++i)
                if (frame->Slot(i).state == SlotState::Idle)
                    return false;
            return true;
        },
        10000));
    EXPECT_EQ(-1, frame->FindIdleSlot());
    // A port that turns up now is not even probed while every slot is busy.
    PtyPair fifth;
    MarkUnprobed(fifth);
    ASSERT_FALSE(WasProbed(fifth));
    ASSERT_TRUE(dir.Link(25, fifth.SlavePath()));

    // Each slot shows its own device, and records keep coming in every one
    // (two scan periods at least).
    EXPECT_TRUE(WaitFor(
        [&] {
            for (int i = 0; i < SLOT_COUNT; ++i)
            {
                const DeviceSlot& s = frame->Slot(i);
                if (s.ring->Current().Spo2() != spo2Of.at(s.portNumber) || s.ring->Count() < 2)
                    return false;
            }
            return true;
        },
        6000));
    EXPECT_FALSE(WasProbed(fifth));

    // A free slot again: scanning resumes and reaches the new port.
    FreezeRing(3);
    frame->CloseSlot(3);
    EXPECT_TRUE(WaitFor([&] { return WasProbed(fifth); }));
}

TEST_F(DeviceSessions, UnplugEndsTheSessionAndReplugStartsOneInTheLowestIdleSlot)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3));
    ASSERT_TRUE(StartSimOnPort(sims[1], 4));
    MakeFrame();
    ASSERT_TRUE(WaitFor([&] { return IsLiveOn(0, 3) && IsLiveOn(1, 4); }));
    // A stored record: closing the session asks about saving it.
    ASSERT_TRUE(WaitFor([&] { return frame->Slot(0).view->GetTrendFed() > 0; }, 3000));
    frame->Slot(0).person.SetName("Dee");

    sims[0].Stop();
    wxTEST_DIALOG(EXPECT_TRUE(WaitFor([&] { return frame->Slot(0).state == SlotState::Idle; })),
                  CancelSaveAfter().Describe("save question of slot 1"));
    EXPECT_FALSE(frame->Slot(0).reader);
    EXPECT_EQ(0u, frame->Slot(0).ring->Count());
    EXPECT_EQ(0u, frame->Slot(0).view->GetTrendFed());
    EXPECT_EQ("", frame->Slot(0).person.NameText());
    EXPECT_EQ(0, RxCount(0));
    EXPECT_TRUE(IsLiveOn(1, 4));
    EXPECT_TRUE(frame->IsDetectionEnabled());

    FreezeRing(0);
    FreezeRing(1);
    ASSERT_TRUE(StartSimOnPort(sims[2], 3));
    EXPECT_TRUE(WaitFor([&] { return IsLiveOn(0, 3); }));
    EXPECT_TRUE(IsLiveOn(1, 4));
}

TEST_F(DeviceSessions, PortsFailingTogetherAreAllClosed)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3));
    ASSERT_TRUE(StartSimOnPort(sims[1], 4));
    MakeFrame();
    ASSERT_TRUE(WaitFor([&] { return IsLiveOn(0, 3) && IsLiveOn(1, 4); }));
    ASSERT_TRUE(WaitFor([&] { return frame->Slot(0).ring->Count() > 0 && frame->Slot(1).ring->Count() > 0; }, 3000));

    // While the first save question is open, the other port's failure
    // arrives; detection is off then, so that report is dropped.
    auto otherFailureDelivered = [this] {
        WaitFor([this] {
            for (int i = 0; i < 2; ++i)
            {
                const auto& reader = frame->Slot(i).reader;
                if (reader && reader->IsRunning())
                    return false;
            }
            return true;
        });
        EXPECT_FALSE(frame->IsDetectionEnabled());
        wxTheApp->ProcessPendingEvents();
    };
    sims[0].Stop();
    sims[1].Stop();
    wxTEST_DIALOG(EXPECT_TRUE(WaitFor([&] {
                      return frame->Slot(0).state == SlotState::Idle && frame->Slot(1).state == SlotState::Idle;
                  })),
                  CancelSaveAfter(otherFailureDelivered).Describe("first save question"),
                  CancelSaveAfter().Describe("second save question"));
    EXPECT_FALSE(frame->Slot(0).reader);
    EXPECT_FALSE(frame->Slot(1).reader);
}

TEST_F(DeviceSessions, ConnectRefusesBusyOrUnknownSlotsAndReportsAPortThatWillNotOpen)
{
    PtyPair pty;
    ASSERT_TRUE(dir.Link(3, pty.SlavePath()));
    MakeFrame(false);
    FreezeRing(0);
    ASSERT_EQ(1, frame->ConnectSlot(0, 3, SERIAL_BAUD));
    EXPECT_TRUE(IsLiveOn(0, 3));
    frame->SetDetection(true);

    const struct
    {
        const char* what;
        int slot;
    } refused[] = {{"below the slots", -1}, {"above the slots", 4}, {"busy slot", 0}};
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(0, frame->ConnectSlot(r.slot, 3, SERIAL_BAUD));
    }

    SeenBox seen;
    int result = 0;
    wxTEST_DIALOG(result = frame->ConnectSlot(1, 3, SERIAL_BAUD), ExpectBox(&seen));
    EXPECT_EQ(-1, result);
    EXPECT_EQ("Can't open COM 3 ! ", seen.message);
    EXPECT_EQ("Message", seen.caption);
    EXPECT_EQ(SlotState::Idle, frame->Slot(1).state);
    EXPECT_FALSE(frame->Slot(1).reader);

    // The same through a connect request, as a second scan would send it.
    wxCommandEvent request(EVT_DEVICE_CONTROL, 1);
    request.SetInt(CONNECT_REQUEST_BASE + 3);
    request.SetExtraLong(SERIAL_BAUD);
    frame->GetEventHandler()->AddPendingEvent(request);
    wxTEST_DIALOG(EXPECT_TRUE(WaitFor([&] { return seen.count == 2; })), ExpectBox(&seen));
    EXPECT_EQ(SlotState::Idle, frame->Slot(1).state);
}

TEST_F(DeviceSessions, DecodingWaitsForTenBytesThenDrawsEveryFifthFrameAndSetsTheStateAfterEach)
{
    PtyPair pty;
    ASSERT_TRUE(dir.Link(3, pty.SlavePath()));
    MakeFrame(false);
    // Every frame decoded here falls into a second of its own, so each is a
    // stored record on which the view judges the alarm.
    // The handlers stay bound until the frame is gone, after this body has
    // returned, so what they write lives on the heap and not on this stack.
    struct Seen
    {
        int64_t now = 0;
        int ready = 0;
        std::vector<SlotState> stateAtPaint;
    };
    const auto seen = std::make_shared<Seen>();
    int& ready = seen->ready;
    std::vector<SlotState>& stateAtPaint = seen->stateAtPaint;
    frame->Slot(0).ring = std::make_unique<CPacketRing>([seen] { return ++seen->now; });
    ASSERT_EQ(1, frame->ConnectSlot(0, 3, SERIAL_BAUD));

    frame->Bind(wxEventTypeTag<wxCommandEvent>(EVT_SLOT_BYTES_READY), [seen](wxCommandEvent& e) {
        ++seen->ready;
        e.Skip();
    });
    SPO2Frm* const watched = frame;
    frame->Bind(wxEVT_PAINT, [seen, watched](wxPaintEvent& e) {
        seen->stateAtPaint.push_back(watched->Slot(0).state);
        e.Skip();
    });
    // The window's first exposure is painted before the test counts.
    ASSERT_TRUE(WaitFor([&] { return !stateAtPaint.empty(); }));

    // Three calm frames, then nine with the pulse over its limit.
    const std::string batch = FrameBytes(98, 100, 3) + FrameBytes(98, 200, 9, 3);
    Deliver(0, batch.substr(0, 3));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(0, ready);
    EXPECT_EQ(3, RxCount(0));

    Deliver(0, batch.substr(3));
    stateAtPaint.clear();
    wxTheApp->ProcessPendingEvents();
    EXPECT_GE(ready, 1);
    EXPECT_EQ(0, RxCount(0));
    EXPECT_EQ(11, frame->Slot(0).ring->Current().Wave());
    EXPECT_EQ(200, frame->Slot(0).ring->Current().PulseRate());
    // Frames 1, 6 and 11 reach the screen; by frame 6 the state has followed
    // the alarm that frame 4 raised.
    EXPECT_EQ((std::vector<SlotState>{SlotState::Live, SlotState::LiveAlarm, SlotState::LiveAlarm}), stateAtPaint);
    EXPECT_EQ(SlotState::LiveAlarm, frame->Slot(0).state);

    // And back: the alarm ends with the first calm frame.
    stateAtPaint.clear();
    Deliver(0, FrameBytes(98, 100, 12, 12));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ((std::vector<SlotState>{SlotState::LiveAlarm, SlotState::Live, SlotState::Live}), stateAtPaint);
    EXPECT_EQ(SlotState::Live, frame->Slot(0).state);
}

TEST_F(DeviceSessions, FullBufferDropsWholePiecesAndClosingStaysQuick)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3, {"--baud", "19200", "--rate", "300"}));
    MakeFrame(false);
    FreezeRing(0);
    ASSERT_EQ(1, frame->ConnectSlot(0, 3, BRIDGE_BAUD));

    // The GUI thread drains nothing while it waits here: the buffer fills,
    // and the reader goes on reading, dropping what does not fit.
    auto gap = [&] {
        wxCriticalSectionLocker lock(*frame->Slot(0).lock);
        return frame->Slot(0).rxGap;
    };
    ASSERT_TRUE(WaitWithoutEvents(gap, 5000));
    EXPECT_GT(RxCount(0), RX_BUFFER_SIZE - READER_CHUNK);
    EXPECT_LE(RxCount(0), RX_BUFFER_SIZE);
    EXPECT_TRUE(frame->Slot(0).reader->IsRunning());

    // Taking the buffer counts the lost frames and resumes at a frame start.
    wxCommandEvent ready(EVT_SLOT_BYTES_READY, 1);
    ready.SetInt(0);
    frame->GetEventHandler()->ProcessEvent(ready);
    EXPECT_GT(frame->Slot(0).droppedFrames, 0u);
    // Only what the reader has read since.
    EXPECT_LT(RxCount(0), RX_BUFFER_SIZE / 2);

    const auto start = std::chrono::steady_clock::now();
    frame->CloseSlot(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(frame->Slot(0).reader);
    EXPECT_EQ(SlotState::Idle, frame->Slot(0).state);
    EXPECT_EQ(0, RxCount(0));
    EXPECT_EQ(0u, frame->Slot(0).droppedFrames);
}

TEST_F(DeviceSessions, SlotStateFollowsTheViewsAlarm)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3, {"--spo2", "98", "--pulse", "172", "--tachy"}));
    MakeFrame();
    ASSERT_TRUE(WaitFor([&] { return IsLiveOn(0, 3); }));
    // The pulse passes the 180 bpm limit within a second or two.
    EXPECT_TRUE(WaitFor([&] { return frame->Slot(0).state == SlotState::LiveAlarm; }, 8000));
    EXPECT_TRUE(frame->Slot(0).view->HasAlarm());
}

// End session on a device that keeps sending: the save question, both files
// with the session's records, and a new session in the same slot on the
// same port, though a lower slot is free; the journal of the ended session
// is gone, the new one has its own.
TEST_F(DeviceSessions, EndSessionSavesAndStartsANewSessionInTheSameSlot)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 5, {"--spo2", "93", "--pulse", "77"}));
    MakeFrame(false);
    ASSERT_EQ(1, frame->ConnectSlot(1, 5, SERIAL_BAUD));
    frame->SetDetection(true);
    ASSERT_TRUE(WaitFor([&] { return frame->Slot(1).ring->Count() >= 2; }, 6000));
    const wxString journalDir = JournalDirectory(SessionDataDirectory());
    ASSERT_TRUE(WaitFor([&] { return FindJournals(SessionDataDirectory()).size() == 1; }, 3000));
    const wxString endedJournal = FindJournals(SessionDataDirectory())[0].path;

    unsigned savedCount = 0;
    wxTEST_DIALOG(frame->EndSession(1), ExpectPersonDlg([&](NewPersonDlg* dlg) {
                      EXPECT_EQ(dlg->GetTitle(), "Save data at view <2>");
                      savedCount = frame->Slot(1).ring->Count();
                      for (const char* field : {"WxEdit_Age", "WxEdit_Height", "WxEdit_Weight"})
                          Type(dlg, field, "");
                      Type(dlg, "WxEditFile", "ended");
                      ClickOk(dlg);
                  }));

    const std::string spo = ReadFileBytes((SessionDataDirectory() + "/ended.spo").ToStdString());
    ASSERT_EQ(spo.size(), 664u + 5 * savedCount);
    EXPECT_GE(savedCount, 2u);
    EXPECT_EQ(static_cast<uint8_t>(spo[664 + 5 * (savedCount - 1) + 3]), 77);
    EXPECT_TRUE(wxFileExists(SessionDataDirectory() + "/ended.csv"));
    EXPECT_FALSE(wxFileExists(endedJournal));

    EXPECT_TRUE(IsLiveOn(1, 5));
    EXPECT_EQ(SlotState::Idle, frame->Slot(0).state);
    EXPECT_TRUE(WaitFor([&] { return frame->Slot(1).ring->Count() >= 1; }, 4000)) << "no new session";
    EXPECT_TRUE(WaitFor([&] { return FindJournals(SessionDataDirectory()).size() == 1; }, 3000));
    EXPECT_TRUE(frame->IsDetectionEnabled());
}

// Four devices at 349 frames a second and a window that stalls for 2.5 s at
// a time, three times: the receive buffers overflow. Every saved record is
// one the devices sent (SpO2 88 or the start ramp's values, pulse 72, only
// the beat flag); what was lost is counted, never spliced.
TEST_F(DeviceSessions, StalledWindowSavesOnlyRecordsTheDevicesSent)
{
    const int ports[4] = {3, 4, 5, 6};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(StartSimOnPort(sims[i], ports[i],
                                   {"--baud", "19200", "--rate", "349", "--spo2", "88", "--pulse", "72"}));
    MakeFrame(false);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(1, frame->ConnectSlot(i, ports[i], BRIDGE_BAUD)) << i;
    auto counts = [&] {
        std::array<unsigned, 4> c{};
        for (int i = 0; i < 4; ++i)
            c[i] = frame->Slot(i).ring->Count();
        return c;
    };
    ASSERT_TRUE(WaitFor([&] { return counts() >= std::array<unsigned, 4>{1, 1, 1, 1}; }, 6000));

    for (int stall = 0; stall < 3; ++stall)
    {
        // The stall itself: the GUI thread takes no event while the devices
        // go on sending.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        const auto before = counts();
        ASSERT_TRUE(WaitFor(
            [&] {
                const auto now = counts();
                for (int i = 0; i < 4; ++i)
                    if (now[i] < before[i] + 2)
                        return false;
                return true;
            },
            8000));
    }
    uint64_t dropped = 0;
    for (int i = 0; i < 4; ++i)
        dropped += frame->Slot(i).droppedFrames;
    EXPECT_GT(dropped, 0u) << "the stalls overflowed no buffer";

    for (int i = 0; i < 4; ++i)
    {
        const std::string name = "stall" + std::to_string(i);
        wxTEST_DIALOG(frame->CloseSlot(i), ExpectPersonDlg([&](NewPersonDlg* dlg) {
                          for (const char* field : {"WxEdit_Age", "WxEdit_Height", "WxEdit_Weight"})
                              Type(dlg, field, "");
                          Type(dlg, "WxEditFile", name);
                          ClickOk(dlg);
                      }));
        const std::string spo = ReadFileBytes((SessionDataDirectory() + "/" + name + ".spo").ToStdString());
        ASSERT_GT(spo.size(), 664u + 5 * 5) << name;
        for (size_t at = 664; at + 5 <= spo.size(); at += 5)
        {
            const auto* r = reinterpret_cast<const uint8_t*>(spo.data() + at);
            const int spo2 = r[4], pulse = r[3], flags = r[0];
            EXPECT_TRUE(pulse == 72 && (spo2 == 88 || (spo2 >= 95 && spo2 <= 97)) && (flags & ~0x04) == 0)
                << name << " record " << (at - 664) / 5 << ": SpO2 " << spo2 << ", pulse " << pulse << ", flags "
                << flags << ": never sent";
        }
    }
}
