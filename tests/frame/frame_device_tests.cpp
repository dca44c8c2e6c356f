// The main frame as the device monitor's observer, end to end: simulated
// oximeters on pseudo-terminals, the real threads and event loop; what the
// monitor reports reaches the views, the command bar and the save question.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/filefn.h>

#include "../session/dialog_driver.h"
#include "alarm/alarm_center.h"
#include "detection_test_support.h"
#include "frame/gui_poster.h"
#include "frame/spo2_frm.h"
#include "pty_pair.h"
#include "wire_frames.h"
#include "session/ended_device_session.h"
#include "session/journal_file.h"
#include "session/new_person_dlg.h"
#include "session/session_files.h"
#include "session/session_journal.h"
#include "settings/ui_texts.h"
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

class DeviceSessions : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (!frame)
            return;
        frame->Monitor().SetDetection(false);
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
        frame->Monitor().SetDetection(false);
        wxTheApp->ProcessPendingEvents();
        DetectionTiming timing;
        timing.stepMs = 20;
        timing.stepsPerScan = 50;
        frame->Monitor().SetDetectionTiming(timing);
        frame->Monitor().SetDetection(detection);
    }

    bool QuestionsDone() const { return !frame->EndedSessions().Questions().IsBusy(); }

    bool IsLiveOn(int n, int port) const
    {
        const DeviceMonitor& m = frame->Monitor();
        return m.IsLive(n) && m.HasReader(n) && m.Port(n) == port;
    }

    // Hands bytes to the monitor the way a reader thread does.
    void Deliver(int n, const std::string& bytes)
    {
        frame->Monitor().PushBytes(n, reinterpret_cast<const uint8_t*>(bytes.data()),
                                   static_cast<int>(bytes.size()));
    }

    PortDir dir;
    SimProcess sims[4];
    SPO2Frm* frame = nullptr;
};
} // namespace

TEST_F(DeviceSessions, UnplugAsksAboutSavingThenTheSlotIsIdleAndItsViewEmpty)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3));
    ASSERT_TRUE(StartSimOnPort(sims[1], 4));
    MakeFrame();
    ASSERT_TRUE(WaitFor([&] { return IsLiveOn(0, 3) && IsLiveOn(1, 4); }));
    // A stored record: closing the session asks about saving it.
    ASSERT_TRUE(WaitFor([&] { return frame->Slot(0).view->GetTrendFed() > 0; }, 3000));
    frame->Session(0).person.SetName("Dee");

    sims[0].Stop();
    wxString noteDuringQuestion;
    wxTEST_DIALOG(EXPECT_TRUE(WaitFor([&] { return frame->Monitor().State(0) == SlotState::Idle && QuestionsDone(); })),
                  CancelSaveAfter([&] { noteDuringQuestion = frame->Slot(0).view->GetNote(); })
                      .Describe("save question of slot 1"));
    EXPECT_EQ("Session ended, not saved yet", noteDuringQuestion);
    EXPECT_EQ("", frame->Slot(0).view->GetNote()) << "the note outlived the question";
    EXPECT_EQ(0u, frame->Session(0).Ring().Count());
    EXPECT_EQ(0u, frame->Slot(0).view->GetTrendFed());
    EXPECT_EQ("", frame->Session(0).person.NameText());
    EXPECT_TRUE(IsLiveOn(1, 4));
    EXPECT_TRUE(frame->Monitor().IsDetectionEnabled());
}

// While the save question of an unplugged device is open, detection goes
// on: its slot is free at once, and a device plugged in meanwhile is opened
// there and shows its values before the question is answered. A second
// unplug meanwhile ends that session at once too: its view shows it ended
// (no numbers, no alarm), its alarms stop (no "No data" can come), and its
// question follows the first, not inside it.
TEST_F(DeviceSessions, DetectionAndOtherDevicesGoOnWhileTheSaveQuestionIsOpen)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3));
    ASSERT_TRUE(StartSimOnPort(sims[1], 4));
    MakeFrame();
    ASSERT_TRUE(WaitFor([&] { return IsLiveOn(0, 3) && IsLiveOn(1, 4); }));
    ASSERT_TRUE(WaitFor([&] {
        return frame->Slot(0).view->GetTrendFed() > 0 && frame->Slot(1).view->GetTrendFed() > 0;
    }, 3000));

    bool newDeviceLive = false, newDeviceShown = false, secondEndedAtOnce = false, secondShownEnded = false;
    bool secondAlarmsStopped = false, inFirst = false, nested = false;
    int questions = 0;
    sims[0].Stop();
    wxTEST_DIALOG(
        EXPECT_TRUE(WaitFor([&] { return questions == 2 && QuestionsDone(); }, 12000)),
        CancelSaveAfter([&] {
            ++questions;
            inFirst = true;
            ASSERT_TRUE(StartSimOnPort(sims[2], 6));
            newDeviceLive = WaitFor([&] { return IsLiveOn(0, 6); }, 6000);
            newDeviceShown = WaitFor([&] { return frame->Session(0).Ring().Count() > 0; }, 4000);
            sims[1].Stop();
            secondEndedAtOnce = WaitFor([&] { return !frame->Monitor().IsLive(1); }, 4000) && questions == 1;
            const CDeviceDisplay& view = *frame->Slot(1).view;
            secondShownEnded = view.GetNote() == "Session ended, not saved yet" && view.GetSpo2Text() == "--" &&
                               !view.HasAlarm();
            const auto* ended =
                dynamic_cast<const EndedDeviceSession*>(frame->EndedSessions().Questions().SessionOf(1));
            secondAlarmsStopped = ended && !ended->Session().Alarms().IsRunning();
            inFirst = false;
        }).Describe("save question of slot 1"),
        CancelSaveAfter([&] {
            ++questions;
            nested = inFirst;
        }).Describe("save question of slot 2"));
    EXPECT_TRUE(newDeviceLive) << "no device opened while the question was open";
    EXPECT_TRUE(newDeviceShown);
    EXPECT_TRUE(secondEndedAtOnce) << "the second unplug waited for the first question";
    EXPECT_TRUE(secondShownEnded) << "the unplugged device's view looked alive";
    EXPECT_TRUE(secondAlarmsStopped) << "an unplugged device's alarms kept running";
    EXPECT_FALSE(nested);
    EXPECT_EQ(2, questions);
    EXPECT_TRUE(IsLiveOn(0, 6));
    EXPECT_TRUE(frame->Monitor().IsDetectionEnabled());
}

TEST_F(DeviceSessions, APortThatWillNotOpenIsReported)
{
    PtyPair pty;
    ASSERT_TRUE(dir.Link(3, pty.SlavePath()));
    MakeFrame(false);
    ASSERT_EQ(ConnectResult::Connected, frame->Monitor().ConnectSlot(0, 3, SERIAL_BAUD));

    SeenBox seen;
    ConnectResult result = ConnectResult::Connected;
    wxTEST_DIALOG(result = frame->Monitor().ConnectSlot(1, 3, SERIAL_BAUD), ExpectBox(&seen));
    EXPECT_EQ(ConnectResult::PortNotOpened, result);
    EXPECT_EQ("Can't open COM 3 ! ", seen.message);
    EXPECT_EQ("Message", seen.caption);
    EXPECT_EQ(SlotState::Idle, frame->Monitor().State(1));
}

TEST_F(DeviceSessions, EveryFrameReachesTheCanvasAndOnlyMarksItsAreasDirty)
{
    MakeFrame(false);
    // Every frame decoded here falls into a second of its own, so each is a
    // stored record on which the slot's alarms judge. The handlers stay
    // bound until the frame is gone, after this body has returned, so what
    // they write lives on the heap and not on this stack.
    struct Seen
    {
        int64_t now = 0;
        int paints = 0;
    };
    const auto seen = std::make_shared<Seen>();
    // Each delivery arrives in a second of its own; no reader runs.
    frame->Monitor().SetClock([seen] { return ++seen->now; });
    frame->Monitor().SetState(0, SlotState::Live);
    frame->Session(0).Alarms().Start(frame->Alarms().Now());
    frame->Bind(wxEVT_PAINT, [seen](wxPaintEvent& e) {
        ++seen->paints;
        e.Skip();
    });
    // The window's first exposure is painted before the test counts.
    ASSERT_TRUE(WaitFor([&] { return seen->paints > 0; }));

    // Three calm frames, then nine with the pulse over its limit, delivered
    // one by one and decoded in one call: no paint happens inside it, and
    // every frame advanced the view.
    const int paintsBefore = seen->paints;
    const std::string frames = FrameBytes(98, 100, 3) + FrameBytes(98, 200, 9, 3);
    for (size_t at = 0; at < frames.size(); at += 5)
        Deliver(0, frames.substr(at, 5));
    frame->Monitor().DrainSlot(0);
    EXPECT_EQ(paintsBefore, seen->paints);
    EXPECT_EQ(12u, frame->Slot(0).view->GetTrendFed());
    EXPECT_EQ(11, frame->Session(0).Ring().Current().Wave());
    EXPECT_EQ(SlotState::LiveAlarm, frame->Monitor().State(0));
    // The toolkit paints the dirty areas later, from its event loop.
    EXPECT_TRUE(WaitFor([&] { return seen->paints > paintsBefore; }));

    // And back: the alarm ends with the first calm frame.
    Deliver(0, FrameBytes(98, 100, 1, 12));
    frame->Monitor().DrainSlot(0);
    EXPECT_EQ(SlotState::Live, frame->Monitor().State(0));
}

TEST_F(DeviceSessions, SlotStateFollowsTheViewsAlarm)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3, {"--spo2", "98", "--pulse", "172", "--tachy"}));
    MakeFrame();
    ASSERT_TRUE(WaitFor([&] { return IsLiveOn(0, 3); }));
    // The pulse passes the 180 bpm limit within a second or two.
    EXPECT_TRUE(WaitFor([&] { return frame->Monitor().State(0) == SlotState::LiveAlarm; }, 8000));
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
    ASSERT_EQ(ConnectResult::Connected, frame->Monitor().ConnectSlot(1, 5, SERIAL_BAUD));
    frame->Monitor().SetDetection(true);
    ASSERT_TRUE(WaitFor([&] { return frame->Session(1).Ring().Count() >= 2; }, 6000));
    ASSERT_TRUE(WaitFor([&] { return FindJournals(SessionDataDirectory()).size() == 1; }, 3000));
    const wxString endedJournal = FindJournals(SessionDataDirectory())[0].path;

    // Nothing runs between here and the end: the ended session holds
    // exactly these records.
    const unsigned savedCount = frame->Session(1).Ring().Count();
    bool newSessionRecorded = false;
    wxTEST_DIALOG((frame->Monitor().EndSession(1), WaitFor([&] { return QuestionsDone(); })),
                  ExpectPersonDlg([&](NewPersonDlg* dlg) {
                      EXPECT_EQ(dlg->GetTitle(), "Save data at view <2>");
                      newSessionRecorded = WaitFor([&] { return frame->Session(1).Ring().Count() >= 1; }, 4000);
                      for (const char* field : {"WxEdit_Age", "WxEdit_Height", "WxEdit_Weight"})
                          Type(dlg, field, "");
                      Type(dlg, "WxEditFile", "ended");
                      ClickOk(dlg);
                  }));
    EXPECT_TRUE(newSessionRecorded) << "the device was not recorded while its question was open";

    const std::string spo = ReadFileBytes((SessionDataDirectory() + "/ended.spo").ToStdString());
    ASSERT_EQ(spo.size(), 664u + 5 * savedCount);
    EXPECT_GE(savedCount, 2u);
    EXPECT_EQ(static_cast<uint8_t>(spo[664 + 5 * (savedCount - 1) + 3]), 77);
    EXPECT_TRUE(wxFileExists(SessionDataDirectory() + "/ended.csv"));
    EXPECT_FALSE(wxFileExists(endedJournal));

    EXPECT_TRUE(IsLiveOn(1, 5));
    EXPECT_EQ(SlotState::Idle, frame->Monitor().State(0));
    EXPECT_TRUE(WaitFor([&] { return frame->Session(1).Ring().Count() >= 1; }, 4000)) << "no new session";
    EXPECT_TRUE(WaitFor([&] { return FindJournals(SessionDataDirectory()).size() == 1; }, 3000));
    EXPECT_TRUE(frame->Monitor().IsDetectionEnabled());
}

// A device at SpO2 60 whose session is ended (Ctrl+E): while the old
// session's save question is open, the device's new session shows the
// alarm box, sounds and records; Ctrl+M typed into the question pauses the
// sound, though the main window and its button are disabled under it.
TEST_F(DeviceSessions, EndedSessionsQuestionLeavesTheDeviceAlarmingAndCtrlMInItPausesTheSound)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 5, {"--spo2", "60", "--pulse", "77"}));
    MakeFrame(false);
    AlarmSettings settings;
    settings.delaySeconds = 0;
    frame->UseAlarms(std::make_unique<AlarmCenter>(SLOT_COUNT, MachineAlarmClock(), settings, nullptr));
    ASSERT_EQ(ConnectResult::Connected, frame->Monitor().ConnectSlot(0, 5, SERIAL_BAUD));
    ASSERT_TRUE(WaitFor([&] { return frame->Alarms().Sounding() != AlarmPriority::None; }, 6000));

    bool alarming = false, recording = false, paused = false;
    wxTEST_DIALOG((frame->Monitor().EndSession(0), WaitFor([&] { return QuestionsDone(); }, 20000)),
                  CancelSaveAfter([&] {
                      const unsigned before = frame->Session(0).Ring().Count();
                      alarming = WaitFor([&] {
                          return frame->Slot(0).view->HasAlarm() && frame->Monitor().State(0) == SlotState::LiveAlarm &&
                                 frame->Alarms().Sounding() != AlarmPriority::None;
                      }, 6000);
                      recording = WaitFor([&] { return frame->Session(0).Ring().Count() >= before + 2; }, 6000);
                      NewPersonDlg* question = nullptr;
                      for (wxWindow* w : wxTopLevelWindows)
                          if (auto* dlg = dynamic_cast<NewPersonDlg*>(w))
                              question = dlg;
                      ASSERT_NE(question, nullptr);
                      wxWindow* field = question->FindWindow("WxEdit_NAME");
                      ASSERT_NE(field, nullptr);
                      wxKeyEvent key(wxEVT_KEY_DOWN);
                      key.m_keyCode = 'M';
                      key.m_controlDown = true;
                      key.SetEventObject(field);
                      field->GetEventHandler()->ProcessEvent(key);
                      paused = frame->Alarms().IsAudioPaused() && frame->Alarms().Sounding() == AlarmPriority::None;
                  }).Describe("save question of the ended session"));
    EXPECT_TRUE(alarming) << "the device had no alarm while its old session's question was open";
    EXPECT_TRUE(recording) << "the device was not recorded while its old session's question was open";
    EXPECT_TRUE(paused) << "Ctrl+M in the question did not pause the sound";
}

// Devices with their probe off, a weak signal, or noise on the line are
// found and keep their sessions, every frame decoded; lines carrying random
// bytes or 0xFF at the full rate are never taken for a device, though a
// slot stays free for them scan after scan.
TEST_F(DeviceSessions, OnlyOximetersAreTakenUpAndKeepTheirSessions)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3, {"--probe-off"}));
    ASSERT_TRUE(StartSimOnPort(sims[1], 4, {"--signal", "3"}));
    ASSERT_TRUE(StartSimOnPort(sims[2], 5, {"--noise", "--mid-frame", "--desat"}));
    SimProcess randomLine, onesLine;
    ASSERT_TRUE(StartSimOnPort(randomLine, 6, {"--garbage", "random"}));
    ASSERT_TRUE(StartSimOnPort(onesLine, 7, {"--garbage", "ff"}));
    MakeFrame();
    ASSERT_TRUE(WaitFor([&] { return IsLiveOn(0, 3) && IsLiveOn(1, 4) && IsLiveOn(2, 5); }, 8000));

    // Six more scans (one a second).
    const unsigned before[3] = {frame->Session(0).Ring().Count(), frame->Session(1).Ring().Count(),
                                frame->Session(2).Ring().Count()};
    EXPECT_TRUE(WaitFor([&] { return frame->Session(0).Ring().Count() >= before[0] + 6; }, 12000));
    for (int n = 0; n < 3; ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_GE(frame->Session(n).Ring().Count(), before[n] + 5) << "the session stopped recording";
        EXPECT_TRUE(frame->Monitor().IsLive(n));
        EXPECT_EQ(0u, frame->Monitor().RefusedFrames(n));
    }
    EXPECT_EQ(SlotState::Idle, frame->Monitor().State(3)) << "garbage taken for a device";
}

// The journal directory removed by hand while a device records: within a
// sync period the journal is back with every record of the session, and
// the notice area says so.
TEST_F(DeviceSessions, DeletedJournalComesBackWholeAndIsNoticed)
{
    ASSERT_TRUE(StartSimOnPort(sims[0], 3));
    MakeFrame();
    ASSERT_TRUE(WaitFor([&] { return IsLiveOn(0, 3) && frame->Session(0).Ring().Count() >= 2; }, 6000));
    ASSERT_TRUE(WaitFor([&] { return FindJournals(SessionDataDirectory()).size() == 1; }, 3000));
    const wxString path = FindJournals(SessionDataDirectory())[0].path;

    std::filesystem::remove_all(JournalDirectory(SessionDataDirectory()).ToStdString());
    EXPECT_TRUE(WaitFor([&] { return wxFileExists(path); }, (JOURNAL_SYNC_SECONDS + 5) * 1000));
    EXPECT_TRUE(WaitFor([&] { return frame->Presenter().Notices().Line().Contains(LangText(10250)); }, 3000))
        << frame->Presenter().Notices().Line();
    EXPECT_TRUE(frame->Presenter().Notices().Line().Contains(path));

    ASSERT_TRUE(frame->Session(0).recording.Sync());
    const std::vector<JournalInfo> found = FindJournals(SessionDataDirectory());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].recordCount, frame->Session(0).Ring().Count());
}

// Four devices at 349 frames a second and a window that stalls for 3.5 s at
// a time, three times: the byte queues overflow. Every saved record is one
// the devices sent (SpO2 88 or the start ramp's values, pulse 72, only the
// beat flag); what was lost is counted and shown with the slot's label,
// never spliced.
TEST_F(DeviceSessions, StalledWindowSavesOnlyRecordsTheDevicesSent)
{
    const int ports[4] = {3, 4, 5, 6};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(StartSimOnPort(sims[i], ports[i],
                                   {"--baud", "19200", "--rate", "349", "--spo2", "88", "--pulse", "72"}));
    MakeFrame(false);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(ConnectResult::Connected, frame->Monitor().ConnectSlot(i, ports[i], BRIDGE_BAUD)) << i;
    auto counts = [&] {
        std::array<unsigned, 4> c{};
        for (int i = 0; i < 4; ++i)
            c[i] = frame->Session(i).Ring().Count();
        return c;
    };
    ASSERT_TRUE(WaitFor([&] { return counts() >= std::array<unsigned, 4>{1, 1, 1, 1}; }, 6000));

    for (int stall = 0; stall < 3; ++stall)
    {
        // The stall itself: the GUI thread takes no event while the devices
        // go on sending.
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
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
        dropped += frame->Monitor().DroppedFrames(i);
    EXPECT_GT(dropped, 0u) << "the stalls overflowed no queue";
    for (int i = 0; i < 4; ++i)
    {
        if (frame->Monitor().DroppedFrames(i) == 0)
            continue;
        frame->SelectDevice(i);
        EXPECT_NE(frame->Presenter().Label(i).Find(wxString::Format("%llu", static_cast<unsigned long long>(
                                                                              frame->Monitor().DroppedFrames(i)))),
                  wxNOT_FOUND)
            << frame->Presenter().Label(i);
        break;
    }

    for (int i = 0; i < 4; ++i)
    {
        const std::string name = "stall" + std::to_string(i);
        wxTEST_DIALOG((frame->Monitor().CloseSlot(i), WaitFor([&] { return QuestionsDone(); })),
                      ExpectPersonDlg([&](NewPersonDlg* dlg) {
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

TEST(GuiPoster, CallsForADestroyedWindowAreSkipped)
{
    auto* window = new wxFrame(nullptr, wxID_ANY, "poster");
    const PostToUi post = MakeGuiPoster(window);
    auto calls = std::make_shared<int>(0);
    post([calls] { ++*calls; });
    ASSERT_TRUE(WaitFor([&] { return *calls == 1; }));

    post([calls] { ++*calls; });
    delete window;
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE(WaitFor([&] { return *calls > 1; }, 300));
    post([calls] { ++*calls; });
    EXPECT_FALSE(WaitFor([&] { return *calls > 1; }, 300));
}

TEST(GuiPoster, CallsFromAnotherThreadRunOnTheGuiThreadInTheirOrder)
{
    auto* window = new wxFrame(nullptr, wxID_ANY, "poster");
    const PostToUi post = MakeGuiPoster(window);
    const std::thread::id gui = std::this_thread::get_id();
    auto order = std::make_shared<std::vector<int>>();
    auto elsewhere = std::make_shared<int>(0);
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i)
            post([order, elsewhere, gui, i] {
                if (std::this_thread::get_id() != gui)
                    ++*elsewhere;
                order->push_back(i);
            });
    });
    worker.join();
    ASSERT_TRUE(WaitFor([&] { return order->size() == 500; }));
    EXPECT_EQ(0, *elsewhere);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(i, (*order)[i]);
    delete window;
}
