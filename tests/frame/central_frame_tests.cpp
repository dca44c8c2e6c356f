/*
 * Runs a CentralFrame against a private broker and one monitor client, "bed1", that publishes
 * device sessions through a SessionPublisher, then checks what the central shows. Each fixture
 * starts the broker with two users, builds and connects the frame as "desk", and waits for its
 * link. StartMonitor then connects the monitor with a last will and announces it online. Commands
 * the central sends reach the monitor on its network thread and are queued under a lock. They
 * reach the publisher only when a test calls DeliverCommands, so confirmations flow only inside
 * the tests' waits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/listctrl.h>

#include "frame/central_frame.h"
#include "frame/recording_frame.h"
#include "network/session_publisher.h"
#include "private_broker.h"
#include "test_support.h"

namespace
{
const std::string SITE = "ward";
constexpr uint64_t SESSION = 1700000000;

// The colour of the pixel at the middle of the tile's left border, drawn
// as the frame draws it.
wxColour TileBorder(const CentralTileState& tile)
{
    wxBitmap bitmap(320, 240);
    wxMemoryDC dc(bitmap);
    DrawCentralTile(dc, wxRect(0, 0, 320, 240), tile);
    // The bitmap is taken out of the DC before conversion, since wxWidgets needs a bitmap
    // deselected from its memory DC before it is read as an image.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // (1, 120) is one pixel in from the left edge at half of the 240-pixel height.
    return wxColour(image.GetRed(1, 120), image.GetGreen(1, 120), image.GetBlue(1, 120));
}

class CentralStation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string mon = "spo2/v1/" + SITE + "/mon/";
        const std::string cmd = "spo2/v1/" + SITE + "/cmd/";
        // Each user gets a name, a password and two topic lists. As the clients use them here, the
        // first list is what the client subscribes to and the second what it publishes. So bed1
        // hears only its own command topic and writes under its own monitor subtree, while desk
        // hears every monitor and may command any.
        ASSERT_TRUE(broker.Start({{"bed1", "pw1", {cmd + "bed1"}, {mon + "bed1/#"}},
                                  {"desk", "pw2", {mon + "#"}, {cmd + "#"}}}))
            << broker.Log();
        CentralSetup setup;
        setup.site = SITE;
        setup.connection.port = broker.Port();
        setup.connection.clientId = "desk";
        setup.connection.user = "desk";
        setup.connection.password = "pw2";
        frame = new CentralFrame(std::move(setup));
        frame->SetSize(800, 600);
        frame->Show(true);
        std::string error;
        // Connect reports only whether the link could be started; the next line waits up to 10 s
        // for the model to report the link as up.
        ASSERT_TRUE(frame->Connect(&error)) << error;
        ASSERT_TRUE(WaitFor([&] { return frame->Model().IsLinkUp(); }, 10000));
    }
    void TearDown() override
    {
        // The publisher goes first because its publish function calls through the monitor client.
        // frame->Destroy only schedules the deletion, and the short wait lets the event loop carry
        // it out before the next test.
        publisher.reset();
        monitor.reset();
        if (frame)
            frame->Destroy();
        WaitFor([] { return false; }, 50);
    }

    // A monitor of the site, as the program's link makes it.
    void StartMonitor()
    {
        const MonitorTopics topics(SITE, "bed1");
        MqttConnection c;
        c.port = broker.Port();
        c.clientId = "bed1";
        c.user = "bed1";
        c.password = "pw1";
        // The will is an Offline status with the reason "lost", sent at QoS 1 and retained. Under
        // MQTT the broker hands it on when the client's connection ends without a proper
        // disconnect; the vanished-monitor test looks for its effect.
        c.will = MqttWill{topics.Of(MonitorTopic::Status), EncodeStatus({MonitorState::Offline, "lost", 0}), 1, true};
        monitor = std::make_unique<MqttClient>(c,
                                               [this](const MqttMessage& m) {
                                                   std::lock_guard<std::mutex> lock(commandsLock);
                                                   commands.push_back(m.payload);
                                               },
                                               [](bool, const std::string&) {});
        monitor->Subscribe(topics.Commands(), 1);
        std::string error;
        ASSERT_TRUE(monitor->Start(&error)) << error;
        ASSERT_TRUE(WaitFor([&] { return monitor->IsConnected(); }, 10000));
        // The publisher never talks to the broker itself: every topic, payload, QoS and retain
        // flag it produces goes through this call to the monitor client.
        publisher = std::make_unique<SessionPublisher>(
            [this](const std::string& t, const std::string& p, int q, bool r, int e) {
                return monitor->Publish(t, p, q, r, e);
            },
            topics);
        publisher->AnnounceOnline(SESSION);
    }

    // Returns null until the central has a tile for bed1's slot, which is why the waits check for
    // null before reading the tile.
    const CentralTileEntry* Tile(int slot) const
    {
        for (const CentralTileEntry& t : frame->Tiles())
            if (t.monitor == "bed1" && t.slot == slot)
                return &t;
        return nullptr;
    }

    PrivateBroker broker;
    CentralFrame* frame = nullptr;
    std::unique_ptr<MqttClient> monitor;
    std::unique_ptr<SessionPublisher> publisher;
    // Commands the monitor received, on its network thread; handed to the
    // publisher in the test's thread.
    std::mutex commandsLock;
    std::vector<std::string> commands;
    void DeliverCommands()
    {
        std::vector<std::string> taken;
        {
            std::lock_guard<std::mutex> lock(commandsLock);
            // The swap empties the queue in one step, so the lock is not held while the publisher
            // handles the commands.
            taken.swap(commands);
        }
        for (const std::string& c : taken)
            publisher->Command(c, PublisherClock::now());
    }
};
} // namespace

// A device's session shows as a tile with the patient and the numbers the
// device measured; its alarm colours the tile by priority, stands in the
// list, and is confirmed to the monitor.
TEST_F(CentralStation, ATileShowsTheDeviceAndItsAlarm)
{
    StartMonitor();
    publisher->StartSession(1, SESSION, DeviceDescription{0, 3, "COM3", "Ann", 88, 140, 40});
    // The asserts below read the packet's last two bytes back as the pulse and SpO2 texts, 72 and
    // 91.
    publisher->Record(1, 0, OxiPacket{{0, 0x30, 0x40, 72, 91}});
    ASSERT_TRUE(WaitFor([&] { return Tile(1) != nullptr && Tile(1)->tile.spo2Text == "91"; }, 10000));
    EXPECT_EQ(Tile(1)->tile.pulseText, "72");
    EXPECT_EQ(Tile(1)->tile.patient, "Ann");
    EXPECT_TRUE(Tile(1)->tile.current);
    // The border pixel matches TileFrameColour, so the later colour checks on drawn pixels stand
    // for the tile's own colour.
    EXPECT_EQ(TileBorder(Tile(1)->tile), TileFrameColour(Tile(1)->tile));
    const wxColour calm = TileBorder(Tile(1)->tile);

    AlarmEventMessage start{SESSION, 1, AlarmEventKind::Start, "spo2-low", "high", MDC_PULS_OXIM_SAT_O2, 62, 88,
                            SESSION + 20};
    // A start event of priority "high" for a value of 62 against a limit of 88; the same message,
    // turned into an end, clears it later.
    publisher->Alarm(1, start, PublisherClock::now());
    ASSERT_TRUE(WaitFor([&] { return Tile(1)->tile.alarm == TileAlarm::High; }, 10000));
    EXPECT_EQ(TileBorder(Tile(1)->tile), wxColour(255, 0, 0));
    EXPECT_NE(TileBorder(Tile(1)->tile), calm);
    // The tile shows High, red, while the central's sound is fixed by this assertion at Medium.
    EXPECT_EQ(frame->Sounding(), AlarmPriority::Medium);
    ASSERT_EQ(frame->AlarmList()->GetItemCount(), 1);
    EXPECT_EQ(frame->AlarmList()->GetItemText(0, 4), "62");
    EXPECT_EQ(frame->AlarmList()->GetItemText(0, 5), "88");
    // Each try hands the monitor's received commands to the publisher. The list of unconfirmed
    // alarms, asked an hour ahead, empties only once the central's confirmation has arrived.
    ASSERT_TRUE(WaitFor(
        [&] {
            DeliverCommands();
            return publisher->UnconfirmedAlarms(PublisherClock::now() + std::chrono::hours(1)).empty();
        },
        10000))
        << "the central did not confirm the alarm";

    // Pausing the audio silences the sound but leaves the alarm standing on the tile until the end
    // event clears it.
    frame->ToggleAudioPause();
    EXPECT_EQ(frame->Sounding(), AlarmPriority::None);
    AlarmEventMessage end = start;
    end.event = AlarmEventKind::End;
    publisher->Alarm(1, end, PublisherClock::now());
    ASSERT_TRUE(WaitFor([&] { return Tile(1)->tile.alarm == TileAlarm::None; }, 10000));
}

// A monitor that vanishes leaves its last will: the central shows it at
// once, its tile greyed with no numbers, and sounds a technical alarm.
TEST_F(CentralStation, AVanishedMonitorIsShownOfflineAtOnce)
{
    StartMonitor();
    publisher->StartSession(0, SESSION, DeviceDescription{0, 1, "COM1", "", 70, 180, 0});
    publisher->Record(0, 0, OxiPacket{{0, 0x30, 0x40, 70, 97}});
    ASSERT_TRUE(WaitFor([&] { return Tile(0) != nullptr && Tile(0)->tile.spo2Text == "97"; }, 10000));

    // The test sends no end event and no offline status itself; dropping the publisher and the
    // client ends the monitor's connection.
    publisher.reset();
    monitor.reset();
    // The tile must lose its current flag and carry a Low technical alarm, and its numbers fall
    // back to "--".
    ASSERT_TRUE(WaitFor([&] { return !Tile(0)->tile.current && Tile(0)->tile.alarm == TileAlarm::Low; }, 10000));
    EXPECT_EQ(Tile(0)->tile.spo2Text, "--");
    EXPECT_EQ(frame->Sounding(), AlarmPriority::Low);
    EXPECT_NE(TileBorder(Tile(0)->tile), wxColour(255, 0, 0));
}

// A click on a tile opens the trend of that device's session from the
// records the central holds.
TEST_F(CentralStation, AClickOnATileOpensTheDevicesTrend)
{
    StartMonitor();
    publisher->StartSession(2, SESSION, DeviceDescription{0, 4, "COM4", "Bea", 88, 140, 40});
    // Thirty records, i = 0 to 29, with pulse 60 + i and SpO2 95.
    for (uint32_t i = 0; i < 30; ++i)
        publisher->Record(2, i, OxiPacket{{0, 0x30, 0x40, static_cast<uint8_t>(60 + i), 95}});
    // The device's sequence reaching 30 shows that all thirty records have arrived, so the trend
    // can hold every one.
    ASSERT_TRUE(WaitFor([&] { return Tile(2) != nullptr && frame->Model().Monitors().at("bed1").devices[2].sequence.Next() == 30; },
                        10000));
    // Update carries out pending painting now, before the tile's rectangle is read.
    frame->Update();
    const wxRect rect = frame->TileRect("bed1", 2);
    ASSERT_FALSE(rect.IsEmpty());

    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    // The click goes straight to the tile panel's handler, in panel coordinates, without moving
    // the real pointer.
    click.SetEventObject(frame->TilePanel());
    frame->TilePanel()->GetEventHandler()->ProcessEvent(click);
    RecordingFrame* trend = nullptr;
    // The trend opens as a new top-level window; if several RecordingFrames are found, the last
    // one is taken.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* r = dynamic_cast<RecordingFrame*>(w))
            trend = r;
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->Person().NameText(), "Bea");
    // 30 records give 30 recorded seconds, and the pulse runs from 60 to 60 + 29 = 89.
    EXPECT_EQ(trend->Figures().recordSeconds, 30u);
    EXPECT_EQ(trend->Figures().pulseMin, 60);
    EXPECT_EQ(trend->Figures().pulseMax, 89);
    EXPECT_TRUE(trend->GetTitle().Contains("bed1 COM4")) << trend->GetTitle();
    trend->Destroy();

    // bed1 never had a session on slot 0, so OpenTrend opens no window there and returns null.
    EXPECT_EQ(frame->OpenTrend("bed1", 0), nullptr);
}
