/*
 * Tests the main frame's life cycle. It opens at 800 x 600 with id 1 and a versioned title, and
 * will not shrink below that size. It closes without a question when every slot is idle, and asks
 * first when a slot is busy: No keeps it open and Yes idles all slots. The fixture builds and
 * shows the frame in SetUp. TearDown idles every slot and forces a close if the frame is still
 * there, then gives the frame up to 2000 ms to disappear.
 */
#include <gtest/gtest.h>

#include <wx/app.h>

#include "frame/spo2_frm.h"
#include "settings/ui_texts.h"
#include "test_modal_hook.h"
#include "test_support.h"

namespace
{
// A main frame as start-up makes it, shown on screen; the frame deletes
// itself when closed, so the fixture only tracks whether it is still there.
class FrameLifecycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new SPO2Frm(nullptr, 1, "SPO2", wxDefaultPosition, wxDefaultSize,
                            wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxMINIMIZE_BOX |
                                wxMAXIMIZE_BOX | wxCLOSE_BOX);
        frame->SetMinSize(wxSize(800, 600));
        frame->SetSize(wxSize(800, 600));
        frame->Centre(wxBOTH);
        frame->Show(true);
    }

    void TearDown() override
    {
        // Every slot is set idle before the forced close, so no close question can open a modal
        // dialog and block teardown.
        if (!IsGone())
        {
            for (int i = 0; i < SLOT_COUNT; ++i)
                frame->Monitor().SetState(i, SlotState::Idle);
            frame->Close(true);
        }
        WaitFor([this] { return IsGone(); }, 2000);
    }

    bool IsGone() const
    {
        // A closed frame stays in wxPendingDelete until the next idle event, so it counts as gone
        // once it is queued there as well as once it has left the top-level list.
        return !wxTopLevelWindows.Find(frame) || wxPendingDelete.Member(frame);
    }

    SPO2Frm* frame = nullptr;
};
} // namespace

TEST_F(FrameLifecycle, OpensAt800x600AndCannotBeMadeSmaller)
{
    EXPECT_EQ(frame->GetSize(), wxSize(800, 600));
    EXPECT_EQ(frame->GetId(), 1);
    EXPECT_EQ(frame->GetTitle(), "SPO2 v0.92");

    frame->SetSize(wxSize(500, 400));
    // The predicate is never true, so this only runs the event loop for 100 ms and lets the
    // toolkit apply the minimum size to the 500 x 400 request.
    WaitFor([] { return false; }, 100);
    EXPECT_GE(frame->GetSize().x, 800);
    EXPECT_GE(frame->GetSize().y, 600);
}

TEST_F(FrameLifecycle, ClosingWithAllSlotsIdleAsksNothing)
{
    frame->Close();
    EXPECT_TRUE(WaitFor([this] { return IsGone(); }, 2000));
}

TEST_F(FrameLifecycle, ClosingWithBusySlotAndAnsweringNoKeepsEverythingRunning)
{
    frame->Monitor().SetState(2, SlotState::Live);
    wxTEST_DIALOG(frame->Close(),
                  wxExpectModal<wxMessageDialog>(wxNO).Describe("close question"));

    // Answering No vetoes the close, so the frame, the live slot and device detection all stay as
    // they were.
    EXPECT_FALSE(IsGone());
    EXPECT_EQ(frame->Monitor().State(2), SlotState::Live);
    EXPECT_TRUE(frame->Monitor().IsDetectionEnabled());
}

TEST_F(FrameLifecycle, ClosingWithBusySlotsAndAnsweringYesClosesThemAll)
{
    frame->Monitor().SetState(1, SlotState::Live);
    frame->Monitor().SetState(3, SlotState::LiveAlarm);
    SPO2Frm* f = frame;
    wxTEST_DIALOG(f->Close(), wxExpectModal<wxMessageDialog>(wxYES).Describe("close question"));

    // The frame is deleted on the next idle; until then its slots are there to see.
    if (wxPendingDelete.Member(f))
    {
        for (int i = 0; i < SLOT_COUNT; ++i)
            EXPECT_EQ(f->Monitor().State(i), SlotState::Idle) << "slot " << i;
    }
    EXPECT_TRUE(WaitFor([this] { return IsGone(); }, 2000));
}
