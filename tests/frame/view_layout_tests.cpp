#include "main_frame_fixture.h"

#include <array>

#include <wx/dcmemory.h>

#include "display/chart_axis.h"
#include "frame/figures_summary.h"
#include "frame/session_summary.h"
#include "screen_capture.h"
#include "wire_frames.h"

namespace
{
const wxRect HIDDEN(0, 0, 1, 1);

class ViewLayoutTest : public MainFrameTest
{
protected:
    wxRect PanelRect(int id) const { return frame->FindWindow(id)->GetRect(); }
    std::array<int, SLOT_COUNT> Order() const { return frame->Grid().Order(); }
    // Cell c of the grid at the window's first size (800 x 600).
    static wxRect Cell(int c) { return wxRect(c % 2 * 400, c / 2 * 280, 400, 280); }

    // A mouse event of the given type at p, with the buttons held as given,
    // handled by the frame as if the toolkit had reported it.
    void Mouse(wxEventType type, const wxPoint& p, bool left = false, bool right = false)
    {
        wxMouseEvent event(type);
        event.SetPosition(p);
        event.SetLeftDown(left);
        event.SetRightDown(right);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    // Slot n live with 200 records loaded into a one-hour chart.
    void LiveWithTrend(int n)
    {
        FillRing(n, 200);
        MakeLive(n, 3 + n);
        frame->SelectDevice(n);
        frame->SetTrendLength(3600);
    }
    const CTrendData& Data(int n) const { return frame->Slot(n).view->GetTrendChart()->GetData(); }
    // A point of view n's plot over record i, in client coordinates.
    wxPoint PlotPoint(int n, int i) const
    {
        const CTrendData& d = Data(n);
        return ViewRect(n).GetPosition() + wxPoint(d.CurveX(i), (d.Area().top + d.Area().bottom) / 2);
    }
    // The record the cursor picks at p.
    int IndexAt(int n, const wxPoint& p) const
    {
        return CursorIndexAt(Data(n).Area(), p.x - ViewRect(n).x, Data(n).Span());
    }
    // A point left of view n's plot, on the SpO2 axis.
    wxPoint AxisPoint(int n, int dy) const
    {
        const CTrendData& d = Data(n);
        return ViewRect(n).GetPosition() + wxPoint(d.Area().left - 5, (d.Area().top + d.Area().bottom) / 2 + dy);
    }

    // What the screen shows of the frame's client area.
    wxImage Screen() const
    {
        return CaptureScreen(wxRect(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize()));
    }
    // What view n draws, at its place in the client area.
    wxImage Drawn(int n) const
    {
        wxBitmap bitmap(frame->GetClientSize());
        wxMemoryDC mem(bitmap);
        frame->Slot(n).view->Paint(mem, false, false);
        mem.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
    // Whether the screen shows view n at its place.
    ::testing::AssertionResult ScreenShowsView(int n) const
    {
        const wxRect r = ViewRect(n);
        wxString difference;
        WaitFor([&] {
            difference = Difference(Screen().GetSubImage(r), Drawn(n).GetSubImage(r));
            return difference.empty();
        }, 2000);
        if (difference.empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "view " << n << ": " << difference;
    }
    // "" for equal images, else how many pixels differ and where.
    static wxString Difference(const wxImage& a, const wxImage& b)
    {
        if (a.GetSize() != b.GetSize())
            return "sizes differ";
        int count = 0;
        wxRect box;
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                    a.GetBlue(x, y) != b.GetBlue(x, y))
                {
                    box = count++ == 0 ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
                }
        if (count == 0)
            return "";
        return wxString::Format("%d pixels differ within (%d, %d, %d x %d)", count, box.x, box.y,
                                box.width, box.height);
    }
    static bool SameImage(const wxImage& a, const wxImage& b) { return Difference(a, b).empty(); }
};
} // namespace

TEST_F(ViewLayoutTest, LaysOutBarAndViewsForOddClientSizes)
{
    frame->LayoutViews(wxRect(0, 0, 784, 563));
    EXPECT_EQ(PanelRect(ID_DEVICE_PANEL), wxRect(0, 522, 240, 41));
    EXPECT_EQ(PanelRect(ID_COMMAND_PANEL), wxRect(240, 522, 544, 41));
    const wxRect cells[4] = {{0, 0, 392, 261}, {392, 0, 392, 261}, {0, 261, 392, 261}, {392, 261, 392, 261}};
    for (int k = 0; k < SLOT_COUNT; ++k)
    {
        EXPECT_EQ(ViewRect(k), cells[k]) << k;
        EXPECT_TRUE(frame->Slot(k).view->IsActive()) << k;
    }

    frame->LayoutViews(wxRect(0, 0, 785, 562));
    EXPECT_EQ(PanelRect(ID_DEVICE_PANEL), wxRect(0, 522, 240, 40));
    EXPECT_EQ(PanelRect(ID_COMMAND_PANEL), wxRect(240, 522, 544, 40));
    for (int k = 0; k < SLOT_COUNT; ++k)
        EXPECT_EQ(ViewRect(k), cells[k]) << k;

    // A swapped arrangement is laid out in its cells.
    ASSERT_TRUE(frame->Grid().Swap(0, 3));
    frame->LayoutViews(wxRect(0, 0, 784, 563));
    EXPECT_EQ(ViewRect(0), cells[3]);
    EXPECT_EQ(ViewRect(3), cells[0]);
    EXPECT_EQ(ViewRect(1), cells[1]);

    // One view alone takes the whole area above the bar.
    frame->ShowSingleView(1);
    frame->LayoutViews(wxRect(0, 0, 784, 563));
    EXPECT_EQ(ViewRect(1), wxRect(0, 0, 784, 522));
    for (int k : {0, 2, 3})
    {
        EXPECT_EQ(ViewRect(k), HIDDEN) << k;
        EXPECT_FALSE(frame->Slot(k).view->IsActive()) << k;
    }
}

TEST_F(ViewLayoutTest, ResizingTheWindowLaysItOutAgain)
{
    frame->SetSize(wxSize(1001, 701));
    ASSERT_TRUE(WaitFor([this] { return frame->GetClientSize() == wxSize(1001, 701); }));
    ASSERT_TRUE(WaitFor([this] { return PanelRect(ID_DEVICE_PANEL) == wxRect(0, 660, 240, 41); }));
    EXPECT_EQ(PanelRect(ID_COMMAND_PANEL), wxRect(240, 660, 760, 41));
    EXPECT_EQ(ViewRect(3), wxRect(500, 330, 500, 330));
    EXPECT_TRUE(ScreenShowsView(3));
}

TEST_F(ViewLayoutTest, DraggingFromCellZeroToCellThreeSwapsAndAllDevicesRestores)
{
    ASSERT_TRUE(ScreenShowsView(0));
    RealMouse mouse(frame);
    ASSERT_TRUE(mouse.Drag(Centre(Cell(0)), Centre(Cell(3))));

    EXPECT_EQ(Order(), (std::array<int, SLOT_COUNT>{3, 1, 2, 0}));
    EXPECT_EQ(ViewRect(0), Cell(3));
    EXPECT_EQ(ViewRect(3), Cell(0));
    EXPECT_EQ(frame->Grid().ViewAt(Centre(Cell(3))), 0);
    EXPECT_EQ(frame->Presenter().Selected(), 0);
    // Both views are seen at their new places.
    EXPECT_TRUE(ScreenShowsView(0));
    EXPECT_TRUE(ScreenShowsView(3));

    mouse.ClickOn(Button(ID_ALL_DEVICES_BUTTON));
    ASSERT_TRUE(WaitFor([this] { return Order() == std::array<int, SLOT_COUNT>{0, 1, 2, 3}; }));
    for (int k = 0; k < SLOT_COUNT; ++k)
        EXPECT_EQ(ViewRect(k), Cell(k)) << k;
    EXPECT_TRUE(ScreenShowsView(0));
}

TEST_F(ViewLayoutTest, PressAndReleaseInOneViewSelectsItWithoutSwapping)
{
    RealMouse mouse(frame);
    ASSERT_TRUE(mouse.Click(Centre(Cell(2)) + wxPoint(30, 0)));
    EXPECT_EQ(frame->Presenter().Selected(), 2);
    EXPECT_EQ(Normal(1017), "IDEVICE03_SEL");
    EXPECT_EQ(Order(), (std::array<int, SLOT_COUNT>{0, 1, 2, 3}));
    EXPECT_EQ(frame->Grid().Mode(), FOUR_VIEWS);

    // A drag that ends on the view it began in swaps nothing either.
    ASSERT_TRUE(mouse.Drag(Centre(Cell(1)), Centre(Cell(1)) + wxPoint(60, 40)));
    EXPECT_EQ(frame->Presenter().Selected(), 1);
    EXPECT_EQ(Order(), (std::array<int, SLOT_COUNT>{0, 1, 2, 3}));
}

TEST_F(ViewLayoutTest, DoubleClickShowsOneViewAndAnotherBringsBackTheArrangement)
{
    ASSERT_TRUE(frame->Grid().Swap(0, 3));
    RealMouse mouse(frame);

    // Slot 2 stays in the bottom-left cell.
    ASSERT_TRUE(mouse.DoubleClick(Centre(Cell(2))));
    EXPECT_EQ(frame->Grid().Mode(), 2);
    EXPECT_EQ(frame->Presenter().Selected(), 2);
    EXPECT_EQ(ViewRect(2), wxRect(0, 0, 800, 560));
    EXPECT_FALSE(frame->Slot(0).view->IsActive());
    EXPECT_TRUE(ScreenShowsView(2));

    ASSERT_TRUE(mouse.DoubleClick(wxPoint(600, 100)));
    EXPECT_EQ(frame->Grid().Mode(), FOUR_VIEWS);
    EXPECT_EQ(frame->Presenter().Selected(), 2);
    EXPECT_EQ(Order(), (std::array<int, SLOT_COUNT>{3, 1, 2, 0}));
    EXPECT_EQ(ViewRect(0), Cell(3));
    EXPECT_EQ(ViewRect(3), Cell(0));
    EXPECT_TRUE(ScreenShowsView(3));
}

TEST_F(ViewLayoutTest, LeftClicksInASingleViewChangeNothing)
{
    frame->ShowSingleView(1);
    RealMouse mouse(frame);
    for (const wxPoint& p : {wxPoint(0, 0), wxPoint(10, 500), wxPoint(700, 300)})
    {
        ASSERT_TRUE(mouse.Click(p)) << p.x << "," << p.y;
        EXPECT_EQ(frame->Presenter().Selected(), 1);
        EXPECT_EQ(frame->Grid().Mode(), 1);
        EXPECT_EQ(ViewRect(1), wxRect(0, 0, 800, 560));
    }
    // No drag was armed: a swap is refused outside the grid anyway.
    ASSERT_TRUE(mouse.Drag(wxPoint(100, 100), wxPoint(700, 500)));
    EXPECT_EQ(frame->Grid().Mode(), 1);
    EXPECT_EQ(Order(), (std::array<int, SLOT_COUNT>{0, 1, 2, 3}));
    EXPECT_FALSE(frame->Grid().Swap(0, 1));
}

TEST_F(ViewLayoutTest, RightButtonPlacesTheCursorOfTheViewUnderIt)
{
    LiveWithTrend(1);
    frame->SelectDevice(0);

    // In the grid: the view under the pointer, whichever is selected.
    Mouse(wxEVT_RIGHT_DOWN, PlotPoint(1, 50), false, true);
    ASSERT_TRUE(Data(1).CursorOn());
    EXPECT_EQ(Data(1).CursorIndex(), IndexAt(1, PlotPoint(1, 50)));
    EXPECT_EQ(frame->Presenter().Selected(), 0);
    // A right drag in the grid moves nothing.
    Mouse(wxEVT_MOTION, PlotPoint(1, 120), false, true);
    EXPECT_EQ(Data(1).CursorIndex(), IndexAt(1, PlotPoint(1, 50)));
    Mouse(wxEVT_RIGHT_UP, PlotPoint(1, 120));

    // Alone: the cursor follows a right drag inside the plot ...
    frame->ShowSingleView(1);
    Mouse(wxEVT_RIGHT_DOWN, PlotPoint(1, 10), false, true);
    EXPECT_EQ(Data(1).CursorIndex(), IndexAt(1, PlotPoint(1, 10)));
    Mouse(wxEVT_MOTION, PlotPoint(1, 150), false, true);
    EXPECT_EQ(Data(1).CursorIndex(), IndexAt(1, PlotPoint(1, 150)));
    // ... but not onto the axis beside it.
    const int limit = frame->Session(1).Limits().spo2Low;
    Mouse(wxEVT_MOTION, AxisPoint(1, 0), false, true);
    EXPECT_EQ(frame->Session(1).Limits().spo2Low, limit);
    EXPECT_EQ(Data(1).CursorIndex(), IndexAt(1, PlotPoint(1, 150)));
    // A motion without the right button forgets where it went down.
    Mouse(wxEVT_MOTION, PlotPoint(1, 60));
    Mouse(wxEVT_MOTION, PlotPoint(1, 70), false, true);
    EXPECT_EQ(Data(1).CursorIndex(), IndexAt(1, PlotPoint(1, 150)));

    // Begun on the axis, a right drag sets the alarm limit and stays there.
    Mouse(wxEVT_RIGHT_DOWN, AxisPoint(1, 0), false, true);
    const int first = frame->Session(1).Limits().spo2Low;
    EXPECT_NE(first, limit);
    Mouse(wxEVT_MOTION, AxisPoint(1, -40), false, true);
    EXPECT_GT(frame->Session(1).Limits().spo2Low, first);
    Mouse(wxEVT_MOTION, PlotPoint(1, 30), false, true);
    EXPECT_EQ(Data(1).CursorIndex(), IndexAt(1, PlotPoint(1, 150)));
}

TEST_F(ViewLayoutTest, PrintChartOnlyForASingleView)
{
    EXPECT_EQ(frame->GetPrintChartSize(), wxSize(0, 0));
    wxBitmap blank(300, 200);
    {
        wxMemoryDC dc(blank);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        frame->DrawPrintChart(dc, true);
    }
    const wxImage untouched = blank.ConvertToImage();
    for (int i = 0; i < untouched.GetWidth() * untouched.GetHeight() * 3; ++i)
        ASSERT_EQ(untouched.GetData()[i], 255) << "drawn with four views";

    LiveWithTrend(2);
    frame->ShowSingleView(2);
    const wxSize size = frame->GetPrintChartSize();
    EXPECT_EQ(size, frame->Slot(2).view->GetChartSize());
    EXPECT_GT(size.x, 0);
    for (bool colour : {true, false})
    {
        wxBitmap byFrame(size), byView(size);
        {
            wxMemoryDC a(byFrame);
            frame->DrawPrintChart(a, colour);
            wxMemoryDC b(byView);
            frame->Slot(2).view->PrintChart(b, colour);
        }
        EXPECT_TRUE(SameImage(byFrame.ConvertToImage(), byView.ConvertToImage())) << colour;
    }
}

TEST_F(ViewLayoutTest, SessionInformationOfTheSelectedSlot)
{
    FillRing(1, 61);
    MakeLive(1, 4, "Ann");
    frame->Session(1).person.sex = 2;
    frame->Session(1).person.SetComments("a\nb");
    frame->SelectDevice(1);

    const wxFont before(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD);
    wxBitmap byFrame(1400, 120);
    {
        wxMemoryDC dc(byFrame);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(before);
        frame->DrawSessionInfo(dc, 0);
        EXPECT_TRUE(dc.GetFont() == before);
    }
    // The record count and start time were brought up to date first.
    const PersonInfo& person = frame->Session(1).person;
    EXPECT_EQ(person.recordCount, 61u);
    EXPECT_FALSE(person.StartTimeText().empty());
    const std::array<wxString, 3> lines = SessionInfoLines(person);
    EXPECT_TRUE(lines[1].EndsWith("Time Length : 1 min 1 sec")) << lines[1];

    // Three lines and the figures at x = 100 from y = 10, one text height
    // apart, 12 points.
    wxBitmap expected(1400, 120);
    {
        wxMemoryDC dc(expected);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        const int step = dc.GetTextExtent("Imn").y;
        for (int i = 0; i < 3; ++i)
            dc.DrawText(lines[i], 100, 10 + i * step);
        const wxString figures =
            FiguresSummaryLine(ComputeRecordingFigures(HeldRecords(frame->Session(1).Ring())));
        EXPECT_TRUE(figures.StartsWith("Valid time: 1 min 1 sec")) << figures;
        dc.DrawText(figures, 100, 10 + 3 * step);
    }
    EXPECT_TRUE(SameImage(byFrame.ConvertToImage(), expected.ConvertToImage()));
}

// A live view marks only what its frames changed: the paint cycles it brings
// repaint the views and leave the command bar alone. (On GTK a refresh of a
// top-level window's area repaints the whole window, its panels included.)
TEST_F(ViewLayoutTest, LiveFramesRepaintTheViewsAndNotTheCommandBar)
{
    int framePaints = 0;
    int barPaints = 0;
    frame->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++framePaints;
        event.Skip();
    });
    wxWindow* bar = frame->FindWindow(ID_TREND_BUTTON_1)->GetParent();
    bar->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++barPaints;
        event.Skip();
    });
    MakeLive(0, 3);
    // Each frame is drawn, and the paint cycle it brings has run.
    const auto sendAndPaint = [&](int wave) {
        const std::string bytes = FrameBytes(97, 80, 1, wave);
        frame->Monitor().PushBytes(0, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
        const int before = framePaints;
        frame->Monitor().DrainSlot(0);
        return WaitFor([&] { return framePaints > before; }, 2000);
    };
    // The first frame changes the bar (the device goes live); then it rests.
    ASSERT_TRUE(sendAndPaint(0));
    barPaints = 0;
    for (int wave = 1; wave <= 20; ++wave)
        ASSERT_TRUE(sendAndPaint(wave)) << "frame " << wave << " was not painted";
    EXPECT_EQ(0, barPaints);
}
