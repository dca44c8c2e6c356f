#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <wx/gdicmn.h>

#include "chart_print_source.h"
#include "device/slot_byte_queue.h"
#include "frame/spo2_frm.h"
#include "print_fixture.h"

namespace
{
bool IsPaper(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 235 && image.GetGreen(x, y) > 235 && image.GetBlue(x, y) > 235;
}

bool IsNotPaper(const wxImage& image, int x, int y)
{
    return !IsPaper(image, x, y);
}

// Screen pixels drawn at the screen's scale, in page pixels.
int ScreenToPage(int screenPixels)
{
    return wxRound(MmToPixels(screenPixels * 25.4 / wxGetDisplayPPI().y, PAGE_DPI));
}

// A main window of 800 x 600 printing with print, showing slot alone.
SPO2Frm* MainFrameShowingSlot(PrintDefaults& print, int slot)
{
    FrameSetup setup;
    setup.print = &print;
    auto* frame = new SPO2Frm(nullptr, 1, "SPO2", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, setup);
    frame->SetSize(wxSize(800, 600));
    frame->Show();
    frame->ShowSingleView(slot);
    return frame;
}
} // namespace

TEST_F(PrintTest, DefaultSettingsPrintOneA4LandscapePageInBlackOnWhite)
{
    const wxSize chartSize(600, 300);
    ChartPrintSource source(chartSize);
    auto seen = std::make_shared<NativeDialogSeen>();
    PrintThroughDialog(source, File("default.pdf"), seen);

    EXPECT_TRUE(seen->shown);
    EXPECT_TRUE(seen->landscape) << "the dialog offers the page as it will print";
    EXPECT_EQ(seen->paper, "iso_a4");
    EXPECT_EQ(source.chartDraws, 1);
    EXPECT_EQ(source.infoDraws, 2) << "measured once, then printed";
    EXPECT_FALSE(source.colourAsked);

    wxImage page = OnePageOf(File("default.pdf"));
    ASSERT_TRUE(page.IsOk());
    const wxRect all(page.GetSize());
    EXPECT_EQ(CountPixels(page, all, IsColoured), 0) << "no colour anywhere on the page";

    // All ink of the chart lies in its fitted, centred place; the labels and
    // curves reach close to its sides.
    const double blockMm =
        SessionBlockDepthMm([&source](wxDC& dc) { source.DrawSessionInfo(dc, SessionBlockWidth()); });
    const wxRect chart = ExpectedChartRect(chartSize, ChartAreaTopMm(blockMm));
    const wxRect below(0, chart.y - PAGE_TOLERANCE, page.GetWidth(),
                       page.GetHeight() - chart.y + PAGE_TOLERANCE);
    const wxRect chartInk = BoundsOf(page, below, IsInk);
    EXPECT_TRUE(wxRect(chart).Inflate(PAGE_TOLERANCE).Contains(chartInk))
        << "chart ink at " << chartInk.x << "," << chartInk.y << " " << chartInk.width << "x"
        << chartInk.height;
    EXPECT_GT(chartInk.width, chart.width * 9 / 10);
    EXPECT_GT(chartInk.height, chart.height * 8 / 10);

    // In black and white the pulse axis is dashed, the SpO2 axis solid: the
    // best column near each axis, by its share of ink along the plot.
    const PlotArea& area = source.Chart().GetData().Area();
    const double scale = static_cast<double>(chart.width) / chartSize.x;
    const int top = chart.y + wxRound((area.top + 10) * scale);
    const int bottom = chart.y + wxRound((area.bottom - 10) * scale);
    auto axisInkShare = [&](int chartX) {
        const int x = chart.x + wxRound(chartX * scale);
        int best = 0;
        for (int dx = -PAGE_TOLERANCE; dx <= PAGE_TOLERANCE; ++dx)
            best = std::max(best, CountPixels(page, wxRect(x + dx, top, 1, bottom - top + 1), IsInk) *
                                      100 / (bottom - top + 1));
        return best;
    };
    EXPECT_GT(axisInkShare(area.left), 95) << "SpO2 axis solid";
    EXPECT_LT(axisInkShare(area.right), 85) << "pulse axis dashed";
    EXPECT_GT(axisInkShare(area.right), 30) << "pulse axis drawn";

    // The session block above the chart: three lines at the screen's scale,
    // at their screen position from the corner of the margins.
    const wxRect above(0, 0, page.GetWidth(), chart.y - PAGE_TOLERANCE);
    const wxRect block = BoundsOf(page, above, IsInk);
    ASSERT_FALSE(block.IsEmpty()) << "no session block";
    const int margin = wxRound(MmToPixels(PRINT_MARGIN_MM, PAGE_DPI));
    EXPECT_NEAR(block.x, margin + ScreenToPage(INFO_X), 3);
    EXPECT_NEAR(block.y, margin + ScreenToPage(INFO_Y), 5);
    EXPECT_EQ(InkRowBands(page, block), 3);
}

// The session block lies inside the margins and the chart fits into what
// remains below it: a chart limited by the page height once had the block
// printed over its title and top label.
TEST_F(PrintTest, ChartFitsBelowTheSessionBlockInsideTheMargins)
{
    struct Case
    {
        const char* what;
        wxSize chart;
        bool widthLimited;
    };
    const Case cases[] = {
        {"wide chart: limited by the width", wxSize(600, 300), true},
        {"a tall window's chart: limited by the height", wxSize(560, 400), false},
        {"narrow chart: limited by the height", wxSize(300, 400), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        print.Settings().SetColour(true);
        ChartPrintSource source(c.chart);
        const std::string pdf = File(std::to_string(c.chart.x) + ".pdf");
        PrintThroughDialog(source, pdf);
        EXPECT_TRUE(source.colourAsked);

        wxImage page = OnePageOf(pdf);
        ASSERT_TRUE(page.IsOk());
        const int margin = wxRound(MmToPixels(PRINT_MARGIN_MM, PAGE_DPI));
        const int pageW = page.GetWidth();
        const int pageH = page.GetHeight();

        // In colour the chart is the screen picture: a dark rectangle.
        const wxPoint centre(pageW / 2, pageH * 3 / 5);
        const wxRect drawn = RegionBounds(page, centre, IsNotPaper);
        ASSERT_FALSE(drawn.IsEmpty());
        const double blockMm =
            SessionBlockDepthMm([&source](wxDC& dc) { source.DrawSessionInfo(dc, SessionBlockWidth()); });
        ExpectNear(drawn, ExpectedChartRect(c.chart, ChartAreaTopMm(blockMm)), "chart");

        // All three session lines above the chart, inside the margins.
        const wxRect block = BoundsOf(page, wxRect(0, 0, pageW, drawn.y), IsInk);
        ASSERT_FALSE(block.IsEmpty()) << "no session block above the chart";
        EXPECT_EQ(InkRowBands(page, block), 3);
        EXPECT_GE(block.y, margin) << "the block starts inside the top margin";
        EXPECT_GE(block.x, margin);
        EXPECT_GT(drawn.y, block.GetBottom() + wxRound(MmToPixels(2, PAGE_DPI)))
            << "room between the block and the chart";

        // The chart inside the margins, filling its limiting side, centred
        // across the page.
        EXPECT_GE(drawn.x, margin - PAGE_TOLERANCE);
        EXPECT_LE(drawn.GetRight(), pageW - margin + PAGE_TOLERANCE);
        EXPECT_LE(drawn.GetBottom(), pageH - margin + PAGE_TOLERANCE);
        if (c.widthLimited)
            EXPECT_NEAR(drawn.width, pageW - 2 * margin, PAGE_TOLERANCE);
        else
            EXPECT_NEAR(drawn.GetBottom(), pageH - 1 - margin, PAGE_TOLERANCE);
        EXPECT_NEAR(drawn.x, pageW - 1 - drawn.GetRight(), 2 * PAGE_TOLERANCE)
            << "as far from the left edge as from the right";

        auto isRed = [](const wxImage& im, int x, int y) {
            return im.GetRed(x, y) > 180 && im.GetGreen(x, y) < 90 && im.GetBlue(x, y) < 90;
        };
        auto isGreen = [](const wxImage& im, int x, int y) {
            return im.GetGreen(x, y) > 140 && im.GetRed(x, y) < 90 && im.GetBlue(x, y) < 90;
        };
        EXPECT_GT(CountPixels(page, drawn, isRed), 100) << "SpO2 curve in its colour";
        EXPECT_GT(CountPixels(page, drawn, isGreen), 100) << "pulse curve in its colour";
    }
}

namespace
{
// The session of a device that lost frames on their way in.
class LossyPrintSource : public ChartPrintSource
{
public:
    LossyPrintSource(const wxSize& size, uint64_t lost) : ChartPrintSource(size), m_lost(lost) {}
    uint64_t FramesLost() override { return m_lost; }

private:
    uint64_t m_lost;
};
} // namespace

TEST_F(PrintTest, FramesLostArePrintedBelowTheSessionLinesAndTheChartBelowThem)
{
    // In colour the chart is a dark rectangle, apart from the block.
    print.Settings().SetColour(true);
    LossyPrintSource source(wxSize(560, 400), 1234);
    const std::string pdf = File("lost.pdf");
    PrintThroughDialog(source, pdf);
    EXPECT_NE(PdfPageText(pdf).find("Frames lost: 1234"), std::string::npos) << PdfPageText(pdf);

    wxImage page = OnePageOf(pdf);
    ASSERT_TRUE(page.IsOk());
    const wxRect drawn = RegionBounds(page, wxPoint(page.GetWidth() / 2, page.GetHeight() * 3 / 5), IsNotPaper);
    ASSERT_FALSE(drawn.IsEmpty());
    const wxRect block = BoundsOf(page, wxRect(0, 0, page.GetWidth(), drawn.y), IsInk);
    ASSERT_FALSE(block.IsEmpty()) << "no session block above the chart";
    EXPECT_EQ(InkRowBands(page, block), 4) << "the three session lines and the frames lost";
    // The last line starts where the others do.
    const wxRect lastLine = BoundsOf(page, wxRect(0, block.GetBottom() - 8, page.GetWidth(), 9), IsInk);
    EXPECT_NEAR(lastLine.x, block.x, PAGE_TOLERANCE);
    EXPECT_GT(drawn.y, block.GetBottom() + wxRound(MmToPixels(2, PAGE_DPI))) << "room between the block and the chart";
}

// A device whose receive queue overflowed: the main frame's printout of it
// says how many frames were lost.
TEST_F(PrintTest, TheMainFramePrintsTheFramesLostOfItsDevice)
{
    SPO2Frm* frame = MainFrameShowingSlot(print, 2);
    // Every byte arrives in the second the session's ring began in: nothing
    // is stored, so closing asks nothing.
    const int64_t begun = frame->Session(2).Ring().LastStoreTime();
    frame->Monitor().SetClock([begun] { return begun; });
    frame->Monitor().SetState(2, SlotState::Live);
    // Twice what the queue holds arrives before the window takes any of it.
    std::string bytes;
    for (int i = 0; i < 2 * SlotByteQueue::CAPACITY / 5; ++i)
        bytes += std::string{char(0x85), char(i & 0x7F), char(0x03), char(72), char(88)};
    frame->Monitor().PushBytes(2, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    frame->Monitor().DrainSlot(2);
    const uint64_t lost = frame->Monitor().DroppedFrames(2);
    ASSERT_GT(lost, 0u);

    PrintToPdfFile(print.Settings(), File("lost-frame.pdf"));
    wxTEST_DIALOG(frame->PrintCurrentView(), ExpectNativePrintDialog(DialogAnswer::Print));
    frame->Monitor().SetState(2, SlotState::Idle);
    frame->Close(true);
    WaitFor([frame] { return !wxTopLevelWindows.Find(frame); }, 2000);

    EXPECT_NE(PdfPageText(File("lost-frame.pdf")).find("Frames lost: " + std::to_string(lost)), std::string::npos)
        << PdfPageText(File("lost-frame.pdf"));
}

TEST_F(PrintTest, TheMainFramePrintsTheChartOfItsSingleView)
{
    SPO2Frm* frame = MainFrameShowingSlot(print, 2);
    const wxSize chartSize = frame->GetPrintChartSize();
    ASSERT_GT(chartSize.x, 0);
    ASSERT_GT(chartSize.y, 0);
    const double blockMm = SessionBlockDepthMm([frame](wxDC& dc) { frame->DrawSessionInfo(dc, SessionBlockWidth()); });

    PrintToPdfFile(print.Settings(), File("frame.pdf"));
    wxTEST_DIALOG(frame->PrintCurrentView(), ExpectNativePrintDialog(DialogAnswer::Print));

    frame->Close(true);
    WaitFor([frame] { return !wxTopLevelWindows.Find(frame); }, 2000);

    wxImage page = OnePageOf(File("frame.pdf"));
    ASSERT_TRUE(page.IsOk());
    EXPECT_EQ(CountPixels(page, wxRect(page.GetSize()), IsColoured), 0);
    const wxRect chart = ExpectedChartRect(chartSize, ChartAreaTopMm(blockMm));
    const wxRect below(0, chart.y - PAGE_TOLERANCE, page.GetWidth(),
                       page.GetHeight() - chart.y + PAGE_TOLERANCE);
    const wxRect chartInk = BoundsOf(page, below, IsInk);
    EXPECT_TRUE(wxRect(chart).Inflate(PAGE_TOLERANCE).Contains(chartInk));
    EXPECT_GT(chartInk.width, chart.width * 9 / 10);
    const wxRect above(0, 0, page.GetWidth(), chart.y - PAGE_TOLERANCE);
    EXPECT_EQ(InkRowBands(page, BoundsOf(page, above, IsInk)), 4) << "the session lines and the figures";
    EXPECT_EQ(PdfPageText(File("frame.pdf")).find("Frames lost"), std::string::npos);
}

// A print draws with a style of its own: the screen chart keeps its colours
// and its picture, even one not yet composed again after a change.
TEST_F(PrintTest, PrintingLeavesTheScreenChartAsItWas)
{
    ChartPrintSource source(wxSize(600, 300));
    CTrendChart& chart = source.Chart();
    const wxColour screenSpo2 = chart.ScreenStyle().line[0];
    auto picture = [&chart] {
        wxBitmap bitmap(chart.GetSize());
        {
            wxMemoryDC dc(bitmap);
            chart.Draw(dc, wxPoint(0, 0), false, false);
        }
        return bitmap.ConvertToImage();
    };
    const wxImage before = picture();
    chart.SetMarker(0, 95); // shown at the chart's next composition, not by a print

    PrintThroughDialog(source, File("screen.pdf"));
    ASSERT_EQ(source.chartDraws, 1);
    EXPECT_FALSE(source.colourAsked);

    const wxImage after = picture();
    EXPECT_EQ(chart.ScreenStyle().line[0], screenSpo2);
    EXPECT_FALSE(chart.ScreenStyle().dashed[1]);
    EXPECT_EQ(memcmp(before.GetData(), after.GetData(), (size_t)before.GetWidth() * before.GetHeight() * 3), 0)
        << "the screen picture was composed again by the print";
}
