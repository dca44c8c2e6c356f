// The main window publishing to its site: a simulated oximeter on a
// pseudo-terminal, the window's real device monitor, a broker of the
// test's own and a central station window in the same process.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/app.h>

#include "detection_test_support.h"
#include "frame/central_frame.h"
#include "frame/gui_poster.h"
#include "frame/spo2_frm.h"
#include "network/network_link.h"
#include "private_broker.h"
#include "pty_pair.h"
#include "settings/ui_texts.h"
#include "test_support.h"

namespace
{
const std::string SITE = "ward";

class MonitorOnTheNetwork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string mon = "spo2/v1/" + SITE + "/mon/";
        const std::string cmd = "spo2/v1/" + SITE + "/cmd/";
        ASSERT_TRUE(broker.Start({{"bed1", "pw1", {cmd + "bed1"}, {mon + "bed1/#"}},
                                  {"desk", "pw2", {mon + "#"}, {cmd + "#"}}}))
            << broker.Log();
    }
    void TearDown() override
    {
        if (monitor)
        {
            monitor->Monitor().SetDetection(false);
            monitor->Destroy();
        }
        if (central)
            central->Destroy();
        WaitFor([] { return wxPendingDelete.empty(); }, 5000);
    }

    // The main window as start-up makes it, with [Network] set for bed1.
    void MakeMonitor()
    {
        monitor = new SPO2Frm(nullptr, 1, "SPO2", wxDefaultPosition, wxDefaultSize,
                              wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
        monitor->SetSize(wxSize(800, 600));
        monitor->Show(true);
        monitor->Monitor().SetDetectionTiming(FastDetection());
        NetworkSettings s;
        s.host = "127.0.0.1";
        s.port = broker.Port();
        s.site = SITE;
        s.name = "bed1";
        s.user = "bed1";
        auto link = std::make_unique<NetworkLink>(s, "pw1", MakeGuiPoster(monitor));
        std::string error;
        ASSERT_TRUE(link->Start(&error)) << error;
        monitor->UseNetwork(std::move(link));
    }

    void MakeCentral()
    {
        CentralSetup setup;
        setup.site = SITE;
        setup.connection.port = broker.Port();
        setup.connection.clientId = "desk";
        setup.connection.user = "desk";
        setup.connection.password = "pw2";
        central = new CentralFrame(std::move(setup));
        central->SetSize(800, 600);
        central->Show(true);
        std::string error;
        ASSERT_TRUE(central->Connect(&error)) << error;
    }

    const CentralTileEntry* Tile(int slot) const
    {
        for (const CentralTileEntry& t : central->Tiles())
            if (t.monitor == "bed1" && t.slot == slot)
                return &t;
        return nullptr;
    }

    int AlarmIndex(const std::string& kind, CentralAlarmState state) const
    {
        const std::vector<CentralAlarm>& alarms = central->Model().Alarms();
        for (size_t i = 0; i < alarms.size(); ++i)
            if (alarms[i].kind == kind && alarms[i].state == state)
                return static_cast<int>(i);
        return -1;
    }

    PortDir dir;
    SimProcess sim;
    PrivateBroker broker;
    SPO2Frm* monitor = nullptr;
    CentralFrame* central = nullptr;
};
} // namespace

// The window's device reaches the central with its numbers and its alarm;
// the central's acknowledge silences that alarm at the monitor and is shown
// done once the monitor answered; a lost broker is said in the notice area
// while the window goes on monitoring, and after the broker is back the
// device is current at the central again.
TEST_F(MonitorOnTheNetwork, PublishesItsDevicesAndAnswersTheCentral)
{
    ASSERT_TRUE(StartSimOnPort(sim, 2, {"--spo2", "62", "--pulse", "75"}));
    MakeCentral();
    MakeMonitor();
    ASSERT_TRUE(WaitFor([&] { return Tile(0) != nullptr && Tile(0)->tile.spo2Text == "62"; }, 20000));
    EXPECT_EQ(Tile(0)->tile.pulseText, "75");
    ASSERT_TRUE(WaitFor([&] { return AlarmIndex("spo2-low", CentralAlarmState::On) >= 0; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return monitor->Alarms().Sounding() == AlarmPriority::Medium; }, 20000));

    const auto alarm = static_cast<size_t>(AlarmIndex("spo2-low", CentralAlarmState::On));
    ASSERT_TRUE(central->AcknowledgeAlarm(alarm));
    EXPECT_EQ(central->Model().Alarms()[alarm].state, CentralAlarmState::On);
    EXPECT_TRUE(central->StatusLine().Contains(LangText(10327))) << central->StatusLine();
    ASSERT_TRUE(WaitFor([&] { return central->Model().Alarms()[alarm].state == CentralAlarmState::Acknowledged; },
                        10000));
    EXPECT_EQ(central->Model().Commands().back().state, CentralCommand::State::Done);
    EXPECT_TRUE(central->StatusLine().Contains(LangText(10328))) << central->StatusLine();
    EXPECT_EQ(monitor->Alarms().Sounding(), AlarmPriority::None);
    EXPECT_TRUE(monitor->Monitor().IsLive(0));

    ASSERT_TRUE(central->PauseMonitorSound("bed1"));
    ASSERT_TRUE(WaitFor([&] { return monitor->Alarms().IsAudioPaused(); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return central->Model().Commands().back().state == CentralCommand::State::Done; },
                        10000));

    broker.Kill();
    ASSERT_TRUE(WaitFor([&] { return monitor->Presenter().Notices().Line() == LangText(10301); }, 15000)) << monitor->Presenter().Notices().Line();
    const size_t before = monitor->Session(0).Ring().Count();
    ASSERT_TRUE(WaitFor([&] { return monitor->Session(0).Ring().Count() >= before + 2; }, 10000));
    EXPECT_TRUE(monitor->Monitor().IsLive(0));

    ASSERT_TRUE(broker.Restart()) << broker.Log();
    ASSERT_TRUE(WaitFor([&] { return monitor->Presenter().Notices().Line() != LangText(10301); }, 40000));
    ASSERT_TRUE(WaitFor([&] { return Tile(0) != nullptr && Tile(0)->tile.current; }, 40000));
}

// With no central to confirm it, the window's alarm is said in the notice
// area as not having reached the central station.
TEST_F(MonitorOnTheNetwork, SaysAnAlarmNoCentralConfirmed)
{
    ASSERT_TRUE(StartSimOnPort(sim, 2, {"--spo2", "62", "--pulse", "75"}));
    MakeMonitor();
    ASSERT_TRUE(WaitFor([&] { return monitor->Monitor().State(0) == SlotState::LiveAlarm; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return monitor->Presenter().Notices().Line() == LangText(10321); }, 15000)) << monitor->Presenter().Notices().Line();
}
