// What the main window shows of its slots, driven without a window: a real
// device monitor whose slot states the tests set, and the slots' sessions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/slot_presenter.h"
#include "settings/ui_texts.h"

static std::ostream& operator<<(std::ostream& os, DeviceButtonLook look)
{
    return os << static_cast<int>(look);
}

namespace
{
class QuietObserver : public DeviceMonitorObserver
{
public:
    void OnSlotChanged(int) override {}
    void OnFrame(int, const uint8_t*, int64_t) override {}
    void OnSessionEnded(int, int) override {}
    void OnConnectFailed(int) override {}
};

class SlotPresenterTest : public ::testing::Test
{
protected:
    SlotPresenterTest()
    {
        for (int i = 0; i < SLOT_COUNT; ++i)
            sessions[i] = std::make_unique<DeviceSession>(i);
    }

    // The slot's session ends as the main window ends it: the slot takes a
    // fresh session for the next device, and turns Idle.
    void EndSession(int n)
    {
        sessions[n] = std::make_unique<DeviceSession>(n, sessions[n]->Limits());
        monitor.SetState(n, SlotState::Idle);
    }

    void RunPosted()
    {
        std::vector<std::function<void()>> calls;
        calls.swap(posted);
        for (auto& call : calls)
            call();
    }

    QuietObserver observer;
    std::vector<std::function<void()>> posted;
    DeviceMonitor monitor{observer, [this](const std::function<void()>& call) { posted.push_back(call); }};
    SlotSessions sessions;
    SlotPresenter presenter{monitor, sessions};
};
} // namespace

// The selected slot's label, commands and button follow its session from
// start to end, and the next session's patient replaces the last one's.
TEST_F(SlotPresenterTest, SelectionFollowsItsSlotThroughASessionsEnd)
{
    EXPECT_EQ(presenter.Selected(), 0);
    EXPECT_EQ(presenter.UpdateSelection().label, " <1> :  Not Active.");
    EXPECT_FALSE(presenter.Select(0)) << "already selected";
    EXPECT_FALSE(presenter.Select(SLOT_COUNT));
    EXPECT_FALSE(presenter.Select(-1));
    ASSERT_TRUE(presenter.Select(2));
    EXPECT_EQ(presenter.Label(0), " <1> :  Not Active.") << "a slot keeps the label it last showed";

    sessions[2]->person.SetName("Ann");
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* label;
        bool commands;
        DeviceButtonLook look;
    };
    const Step steps[] = {
        {"no session yet", [] {}, " <3> :  Not Active.", false, DeviceButtonLook::Idle},
        {"a session on COM4", [&] { monitor.SetState(2, SlotState::Live, 4); }, " <3> : COM4.\r\n Ann", true,
         DeviceButtonLook::Live},
        {"its device in alarm", [&] { monitor.SetState(2, SlotState::LiveAlarm); }, " <3> : COM4.\r\n Ann", true,
         DeviceButtonLook::Alarm},
        {"the session ended", [&] { EndSession(2); }, " <3> :  Not Active.", false, DeviceButtonLook::Idle},
        {"the next device, no name given yet", [&] { monitor.SetState(2, SlotState::Live, 5); },
         " <3> : COM5.\r\n ", true, DeviceButtonLook::Live},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        const BarSelection shown = presenter.UpdateSelection();
        EXPECT_EQ(shown.label, step.label);
        EXPECT_EQ(presenter.Label(2), step.label);
        EXPECT_EQ(shown.sessionCommands, step.commands);
        EXPECT_EQ(presenter.Button(2).look, step.look);
        EXPECT_TRUE(presenter.Button(2).selected);
        EXPECT_FALSE(presenter.Button(0).selected);
        // No port is read here: a state set from outside is nothing End
        // session could end.
        EXPECT_FALSE(presenter.CanEndSelectedSession());
    }
}

// The trend length is the slot's, kept over selections and sessions, and
// changes only for a slot with a session.
TEST_F(SlotPresenterTest, TrendLengthBelongsToItsSlotAndChangesOnlyWithASession)
{
    EXPECT_FALSE(presenter.ChangeTrendLength(60)) << "no session";
    EXPECT_EQ(presenter.TrendSeconds(0), 600);

    monitor.SetState(0, SlotState::Live, 3);
    const std::optional<TrendSetting> minute = presenter.ChangeTrendLength(60);
    ASSERT_TRUE(minute);
    EXPECT_EQ(minute->seconds, 60);
    EXPECT_EQ(minute->gridStep, 10);
    EXPECT_EQ(presenter.UpdateSelection().activeTrend, 0);
    EXPECT_FALSE(presenter.ChangeTrendLength(60)) << "shown already";

    monitor.SetState(1, SlotState::Live, 4);
    presenter.Select(1);
    EXPECT_EQ(presenter.UpdateSelection().activeTrend, 1) << "the other slot keeps its ten minutes";
    // A length of no button is drawn as ten minutes.
    ASSERT_TRUE(presenter.ChangeTrendLength(700));
    EXPECT_EQ(presenter.TrendSeconds(1), 600);

    EndSession(0);
    presenter.Select(0);
    EXPECT_EQ(presenter.TrendSeconds(0), 60) << "outlives the session";
    EXPECT_EQ(presenter.UpdateSelection().activeTrend, 0);
}

// Frames lost to a full queue are counted under the selected slot's label.
TEST_F(SlotPresenterTest, LabelCountsTheFramesLost)
{
    monitor.SetState(0, SlotState::Live, 3);
    std::string frames;
    for (int i = 0; i < SlotByteQueue::CAPACITY / 5 + 3; ++i)
        frames += std::string{'\x80', 64, 5, 70, 97};
    // Handed over in pieces, as a reader does: the last pieces find the
    // queue full and are dropped.
    for (size_t at = 0; at < frames.size(); at += 15)
        monitor.PushBytes(0, reinterpret_cast<const uint8_t*>(frames.data() + at),
                          static_cast<int>(std::min<size_t>(15, frames.size() - at)));
    RunPosted();
    const uint64_t lost = monitor.DroppedFrames(0);
    ASSERT_GT(lost, 0u);
    const wxString count = wxString::Format(" %llu", static_cast<unsigned long long>(lost));
    EXPECT_EQ(presenter.UpdateSelection().label, wxString(" <1> : COM3.\r\n \r\n") + LangText(10233) + count);
}
