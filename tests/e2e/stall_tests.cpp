// The monitor's window stalls (its X server stopped for seconds at a time)
// while four devices send 349 frames a second, and the receive queues reach
// their limit. Every second keeps its record, and every record saved is one
// a device sent: frames are lost, never spliced.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "monitor_user.h"
#include "session_file_reader.h"

namespace
{
constexpr int PORTS[4] = {3, 4, 6, 7};
constexpr int STALLS = 4;
constexpr int STALL_MS = 2500;

class StalledWindow : public MonitorUser
{
protected:
    void SetUp() override
    {
        sandbox.ChooseLanguage("English.lng");
        ASSERT_TRUE(OpenMonitorAt({0, 0}));
    }

    // The window stands still: its X server takes no requests for a while.
    void Stall()
    {
        x.Freeze();
        std::this_thread::sleep_for(std::chrono::milliseconds(STALL_MS));
        x.Thaw();
    }
};
} // namespace

TEST_F(StalledWindow, SavesOnlyRecordsTheDevicesSent)
{
    // SpO2 88 and pulse 72 in every frame: a record joined from the bytes of
    // two frames carries a wave, bar or flag byte where those belong.
    std::vector<std::pair<int, std::vector<std::string>>> plugs;
    for (int port : PORTS)
        plugs.push_back({port, {"--baud", "19200", "--rate", "349", "--spo2", "88", "--pulse", "72"}});
    ASSERT_TRUE(PlugAndWaitLive(plugs, 30000));
    const auto live = SteadyClock::now();

    for (int stall = 0; stall < STALLS; ++stall)
    {
        Stall();
        // Drawing again, and every device shown live, before the next stall.
        const auto thawed = SteadyClock::now();
        ASSERT_TRUE(WaitForScreen(
            [&](const MonitorScreen& s) {
                for (int slot = 0; slot < 4; ++slot)
                    if (!s.DeviceButtonShowsLive(slot, slot == 0))
                        return false;
                return SecondsSince(thawed) > 1.5;
            },
            15000))
            << "stall " << stall + 1;
    }

    // Closing ends every session at once; their save dialogs follow one by
    // one.
    ASSERT_TRUE(x.RequestClose(mainWindow));
    ASSERT_TRUE(AnswerMessageBox("Exit confirm.", "Return"));
    double seconds[4] = {};
    for (int slot = 0; slot < 4; ++slot)
    {
        const std::string title = "Save data at view <" + std::to_string(slot + 1) + ">";
        const unsigned long dialog = x.WaitForWindow(title, 20000);
        seconds[slot] = slot == 0 ? SecondsSince(live) : seconds[0];
        ASSERT_NE(0u, dialog) << title;
        FillSaveDialog(dialog, {"", "", "", "", "", "stall-" + std::to_string(slot)});
        ASSERT_TRUE(x.WaitForNoWindow(title, 20000)) << title;
    }
    EXPECT_EQ(0, ProgramSandbox::WaitExit(monitor, 20000));

    for (int slot = 0; slot < 4; ++slot)
    {
        const std::string path = sandbox.Path("Data/stall-" + std::to_string(slot) + ".spo");
        SCOPED_TRACE(path);
        const SavedSession s = ReadSessionFile(path);
        ASSERT_TRUE(s.ok);
        // One record for every second from a little before the device was
        // seen live, the seconds the window stood still included: their
        // frames waited in the queue and keep the seconds they came in.
        EXPECT_GE(s.records.size() + 1.5, seconds[slot]) << s.records.size() << " records in " << seconds[slot] << " s";
        EXPECT_LE(s.records.size(), seconds[slot] + 3) << s.records.size() << " records in " << seconds[slot] << " s";
        ASSERT_GT(s.records.size(), 5u);
        for (size_t i = 0; i < s.records.size(); ++i)
        {
            const SavedRecord& r = s.records[i];
            EXPECT_TRUE(r.spo2 == 88 && r.pulse == 72 && (r.flags & ~0x04) == 0 && r.wave >= 8 && r.wave <= 118 &&
                        (r.barAndNibble >> 4) >= 2)
                << "record " << i << " was never sent: SpO2 " << int(r.spo2) << ", pulse " << int(r.pulse)
                << ", wave " << int(r.wave) << ", flags " << int(r.flags) << ", bar " << (r.barAndNibble >> 4);
        }
    }
}
