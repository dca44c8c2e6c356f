#include <gtest/gtest.h>

#include <wx/gdicmn.h>

#include "chart_print_source.h"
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
    EXPECT_EQ(source.infoDraws, 1);
    EXPECT_FALSE(source.colourAsked);

    wxImage page = OnePageOf(File("default.pdf"));
    ASSERT_TRUE(page.IsOk());
    const wxRect all(page.GetSize());
    EXPECT_EQ(CountPixels(page, all, IsColoured), 0) << "no colour anywhere on the page";

    // All ink of the chart lies in its fitted, centred place; the labels and
    // curves reach close to its sides.
    const wxRect chart = ExpectedChartRect(chartSize);
    const wxRect below(0, chart.y - PAGE_TOLERANCE, page.GetWidth(),
                       page.GetHeight() - chart.y + PAGE_TOLERANCE);
    const wxRect chartInk = BoundsOf(page, below, IsInk);
    EXPECT_TRUE(wxRect(chart).Inflate(PAGE_TOLERANCE).Contains(chartInk))
        << "chart ink at " << chartInk.x << "," << chartInk.y << " " << chartInk.width << "x"
        << chartInk.height;
    EXPECT_GT(chartInk.width, chart.width * 9 / 10);
    EXPECT_GT(chartInk.height, chart.height * 8 / 10);

    // The session block above the chart: three lines at the screen's scale,
    // at their screen position from the corner of the printable area. The
    // page lies turned on the paper: the upright bottom margin is on the
    // left, the upright left margin on top.
    const wxRect above(0, 0, page.GetWidth(), chart.y - PAGE_TOLERANCE);
    const wxRect block = BoundsOf(page, above, IsInk);
    ASSERT_FALSE(block.IsEmpty()) << "no session block";
    const int printableLeft = wxRound(MmToPixels(seen->bottom, PAGE_DPI));
    const int printableTop = wxRound(MmToPixels(seen->left, PAGE_DPI));
    EXPECT_NEAR(block.x, printableLeft + ScreenToPage(INFO_X), 3);
    EXPECT_NEAR(block.y, printableTop + ScreenToPage(INFO_Y), 5);
    EXPECT_EQ(InkRowBands(page, block), 3);
}

TEST_F(PrintTest, ChartFillsTheMarginAreaByItsLimitingSideCentredInColour)
{
    struct Case
    {
        const char* what;
        wxSize chart;
        bool widthLimited;
    };
    const Case cases[] = {
        {"wide chart: limited by the width, centred vertically", wxSize(600, 300), true},
        {"tall chart: limited by the height, centred horizontally", wxSize(300, 400), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_printSettings->SetColour(true);
        ChartPrintSource source(c.chart);
        const std::string pdf = File(std::to_string(c.chart.x) + ".pdf");
        PrintThroughDialog(source, pdf);
        EXPECT_TRUE(source.colourAsked);

        wxImage page = OnePageOf(pdf);
        ASSERT_TRUE(page.IsOk());
        // In colour the chart is the screen picture: a dark rectangle.
        const wxPoint centre(page.GetWidth() / 2, page.GetHeight() / 2);
        const wxRect drawn = RegionBounds(page, centre, IsNotPaper);
        const wxRect expected = ExpectedChartRect(c.chart);
        ExpectNear(drawn, expected, "chart");

        const int margin = wxRound(MmToPixels(PRINT_MARGIN_MM, PAGE_DPI));
        if (c.widthLimited)
            EXPECT_NEAR(drawn.width, page.GetWidth() - 2 * margin, PAGE_TOLERANCE);
        else
            EXPECT_NEAR(drawn.height, page.GetHeight() - 2 * margin, PAGE_TOLERANCE);
        // A shift shows twice in the difference of the two gaps.
        EXPECT_NEAR(drawn.x, page.GetWidth() - 1 - drawn.GetRight(), 2 * PAGE_TOLERANCE)
            << "as far from the left edge as from the right";
        EXPECT_NEAR(drawn.y, page.GetHeight() - 1 - drawn.GetBottom(), 2 * PAGE_TOLERANCE)
            << "as far from the top as from the bottom";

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

TEST_F(PrintTest, TheMainFramePrintsTheChartOfItsSingleView)
{
    auto* frame = new SPO2Frm(nullptr, 1, "SPO2", wxDefaultPosition, wxDefaultSize,
                              wxDEFAULT_FRAME_STYLE);
    frame->SetSize(wxSize(800, 600));
    frame->Show();
    g_mainFrame = frame;
    frame->ShowSingleView(2);
    const wxSize chartSize = frame->GetPrintChartSize();
    ASSERT_GT(chartSize.x, 0);
    ASSERT_GT(chartSize.y, 0);

    PrintToPdfFile(*g_printSettings, File("frame.pdf"));
    wxTEST_DIALOG(frame->PrintCurrentView(), ExpectNativePrintDialog(DialogAnswer::Print));

    g_mainFrame = nullptr;
    frame->Close(true);
    WaitFor([frame] { return !wxTopLevelWindows.Find(frame); }, 2000);

    wxImage page = OnePageOf(File("frame.pdf"));
    ASSERT_TRUE(page.IsOk());
    EXPECT_EQ(CountPixels(page, wxRect(page.GetSize()), IsColoured), 0);
    const wxRect chart = ExpectedChartRect(chartSize);
    const wxRect below(0, chart.y - PAGE_TOLERANCE, page.GetWidth(),
                       page.GetHeight() - chart.y + PAGE_TOLERANCE);
    const wxRect chartInk = BoundsOf(page, below, IsInk);
    EXPECT_TRUE(wxRect(chart).Inflate(PAGE_TOLERANCE).Contains(chartInk));
    EXPECT_GT(chartInk.width, chart.width * 9 / 10);
    const wxRect above(0, 0, page.GetWidth(), chart.y - PAGE_TOLERANCE);
    EXPECT_EQ(InkRowBands(page, BoundsOf(page, above, IsInk)), 3) << "the session lines";
}
