// While a device's save question is open, the alarm boxes of the other
// devices stay in sight: the dialog covers their views, so their boxes are
// repeated above it. Checked on what the X server shows.

#include "main_frame_fixture.h"

#include <functional>
#include <memory>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/timer.h>

#include "display/alarm_box.h"
#include "frame/alarm_repeat_window.h"
#include "screen_capture.h"
#include "session/new_person_dlg.h"
#include "test_hooks.h"
#include "wire_frames.h"

namespace
{
class AlarmRepeatTest : public MainFrameTest
{
protected:
    // Slot n live on a clock that moves on at every delivery, so every
    // frame Send delivers is a stored record on which its alarms judge.
    void Live(int n)
    {
        auto clock = std::make_shared<int64_t>(1000);
        frame->Monitor().SetClock([clock] { return ++*clock; });
        MakeLive(n, 3 + n);
        frame->Session(n).Alarms().Start(frame->Alarms().Now());
    }

    // count frames of slot n, each delivered as a reader thread's delivery
    // would be, decoded together.
    void Send(int n, int spo2, int pulse, int count = 3)
    {
        const std::string bytes = FrameBytes(spo2, pulse, count);
        for (size_t at = 0; at < bytes.size(); at += 5)
            frame->Monitor().PushBytes(n, reinterpret_cast<const uint8_t*>(bytes.data() + at), 5);
        frame->Monitor().DrainSlot(n);
    }

    // Runs open, which shows a modal session dialog, and runs `during`
    // inside the dialog's own event loop once it is on screen; then the
    // dialog is cancelled.
    void WhileDialogOpen(const std::function<void()>& open, const std::function<void(NewPersonDlg&)>& during)
    {
        bool ran = false;
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            NewPersonDlg* question = OpenQuestion();
            if (ran || !question || !question->IsShownOnScreen())
                return;
            ran = true;
            poll.Stop();
            during(*question);
            question->EndModal(wxID_CANCEL);
        });
        poll.Start(20);
        RealModalDialogs shown;
        open();
        poll.Stop();
        EXPECT_TRUE(ran) << "the dialog was not shown";
    }

    // Closes slot n's session and runs `during` inside its save question.
    void WhileSaveQuestionOpen(int n, const std::function<void(NewPersonDlg&)>& during)
    {
        WhileDialogOpen(
            [this, n] {
                frame->Monitor().CloseSlot(n);
                WaitFor([this] { return !frame->EndedSessions().Questions().IsBusy(); }, 10000);
            },
            during);
    }

    static NewPersonDlg* OpenQuestion()
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* dlg = dynamic_cast<NewPersonDlg*>(w); dlg && dlg->IsModal())
                return dlg;
        return nullptr;
    }

    // Slot n's alarm box as its view draws it over an empty (black) chart.
    wxImage BoxOf(int n) const
    {
        const wxSize size(ALARM_BOX_WIDTH, ALARM_BOX_HEIGHT);
        wxBitmap bitmap(size, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            CAlarmBox().Draw(dc, size, wxRect(size), frame->Slot(n).view->GetAlarmLines());
        }
        return bitmap.ConvertToImage();
    }

    // Where the screen shows box, pixel for pixel; an empty rectangle when
    // it shows it nowhere.
    static wxRect FindOnScreen(const wxImage& box)
    {
        const wxImage screen = CaptureScreen(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
        if (!screen.IsOk())
            return wxRect();
        const int w = box.GetWidth(), h = box.GetHeight();
        const unsigned char* s = screen.GetData();
        const unsigned char* b = box.GetData();
        const int sw = screen.GetWidth();
        for (int y = 0; y + h <= screen.GetHeight(); ++y)
            for (int x = 0; x + w <= sw; ++x)
            {
                bool same = true;
                for (int row = 0; row < h && same; ++row)
                    same = memcmp(s + (static_cast<size_t>(y + row) * sw + x) * 3, b + static_cast<size_t>(row) * w * 3,
                                  static_cast<size_t>(w) * 3) == 0;
                if (same)
                    return wxRect(x, y, w, h);
            }
        return wxRect();
    }

    static bool ShownOnScreen(const wxImage& box, wxRect* where = nullptr)
    {
        const wxRect r = FindOnScreen(box);
        if (where)
            *where = r;
        return !r.IsEmpty();
    }
};
} // namespace

// Device 2 is in alarm when device 1's session ends: its box is repeated
// above the save question, which hides its view, and it covers none of the
// dialog's controls. A second alarm meanwhile joins it, an alarm that ends
// leaves, and with the question answered the repeat is gone.
TEST_F(AlarmRepeatTest, OtherDevicesAlarmBoxesStayVisibleWhileTheSaveQuestionIsOpen)
{
    for (int n : {0, 1, 2})
        Live(n);
    Send(0, 97, 80);
    Send(1, 97, 200);
    Send(2, 97, 80);
    ASSERT_TRUE(frame->Slot(1).view->HasAlarm());
    ASSERT_FALSE(frame->Slot(0).view->HasAlarm());
    const wxRect view2(frame->ClientToScreen(ViewRect(1).GetPosition()), ViewRect(1).GetSize());

    bool checked = false;
    wxRect repeat3;
    WhileSaveQuestionOpen(0, [&](NewPersonDlg& question) {
        const wxImage box2 = BoxOf(1);
        wxRect where;
        ASSERT_TRUE(WaitFor([&] { return ShownOnScreen(box2, &where); }, 3000))
            << "view 2's alarm box is not on screen";
        EXPECT_TRUE(question.GetScreenRect().Contains(Centre(view2))) << "the dialog should cover view 2";
        for (wxWindow* control : question.GetChildren())
        {
            if (!control->IsShown())
                continue;
            EXPECT_FALSE(where.Intersects(control->GetScreenRect())) << control->GetName();
        }
        // The repeat never takes the keyboard. The X server hands the focus
        // to the dialog a moment after it is shown (on a slow run it may
        // still be with the main window), and a window of another test on
        // the same display may hold it instead.
        const auto focusTop = [] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus ? wxGetTopLevelParent(focus) : nullptr;
        };
        WaitFor([&] { return focusTop() == &question; }, 3000);
        EXPECT_EQ(nullptr, dynamic_cast<AlarmRepeatWindow*>(focusTop())) << "the repeat holds the keyboard focus";

        // The dialog is moved (by the user, or by a window manager placing
        // it): the repeat follows.
        question.Move(question.GetPosition() + wxPoint(0, 100));
        EXPECT_TRUE(WaitFor([&] {
            wxRect moved;
            return ShownOnScreen(box2, &moved) && moved.GetPosition() == where.GetPosition() + wxPoint(0, 100);
        }, 3000));

        // Device 3's SpO2 falls below its limit: its box joins.
        Send(2, 60, 80);
        ASSERT_TRUE(frame->Slot(2).view->HasAlarm());
        const wxImage box3 = BoxOf(2);
        EXPECT_TRUE(WaitFor([&] { return ShownOnScreen(box3) && ShownOnScreen(box2); }, 3000));

        // Device 2 calms down: its box goes, device 3's stays.
        Send(1, 97, 80);
        ASSERT_FALSE(frame->Slot(1).view->HasAlarm());
        EXPECT_TRUE(WaitFor([&] { return !ShownOnScreen(box2) && ShownOnScreen(BoxOf(2), &repeat3); }, 3000));
        checked = true;
    });
    EXPECT_TRUE(checked);
    // Answered: device 3's alarm shows in its own view again, and the repeat
    // has gone from where it was.
    ASSERT_TRUE(frame->Slot(2).view->HasAlarm());
    ASSERT_FALSE(repeat3.IsEmpty());
    const wxImage box3 = BoxOf(2);
    EXPECT_TRUE(WaitFor([&] {
        const wxImage there = CaptureScreen(repeat3);
        return there.IsOk() && memcmp(there.GetData(), box3.GetData(), repeat3.width * repeat3.height * 3) != 0;
    }, 3000));
}

// "More Info" is as large as the save question and covers the views as
// well: every device in alarm, its own included, is repeated above it.
TEST_F(AlarmRepeatTest, TheMoreInfoDialogKeepsEveryAlarmBoxInSight)
{
    for (int n : {0, 1})
        Live(n);
    Send(0, 97, 200);
    Send(1, 60, 80);
    ASSERT_TRUE(frame->Slot(0).view->HasAlarm());
    ASSERT_TRUE(frame->Slot(1).view->HasAlarm());

    bool checked = false;
    WhileDialogOpen([this] { frame->ShowSessionInfo(); }, [&](NewPersonDlg&) {
        const wxImage box1 = BoxOf(0);
        const wxImage box2 = BoxOf(1);
        EXPECT_TRUE(WaitFor([&] { return ShownOnScreen(box1) && ShownOnScreen(box2); }, 3000))
            << "the alarm boxes are not on screen above the dialog";
        checked = true;
    });
    EXPECT_TRUE(checked);
}
