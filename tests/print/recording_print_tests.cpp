#include "print_fixture.h"

#include "frame/recording_frame.h"

// The review window prints through the same path as the main window: the
// native dialog, one A4 landscape page, the session lines and the figures
// above the chart of the recording.
TEST_F(PrintTest, TheReviewWindowPrintsItsRecording)
{
    std::vector<OxiPacket> records;
    for (int i = 0; i < 1200; ++i)
        records.push_back(OxiPacket{{0, 0x50, 20, 70, static_cast<uint8_t>(i < 600 ? 85 : 95)}});
    PersonInfo person;
    person.SetName("Ann");
    person.recordCount = 1200;
    auto* frame = new RecordingFrame(parent, File("ann.spo"), person, records);
    frame->Show();
    const wxSize chartSize = frame->GetPrintChartSize();
    ASSERT_GT(chartSize.x, 0);
    const double blockMm = SessionBlockDepthMm([frame](wxDC& dc) { frame->DrawSessionInfo(dc); });

    PrintThroughDialog(*frame, File("review.pdf"));
    frame->Destroy();

    wxImage page = OnePageOf(File("review.pdf"));
    ASSERT_TRUE(page.IsOk());
    EXPECT_EQ(CountPixels(page, wxRect(page.GetSize()), IsColoured), 0);
    const wxRect chart = ExpectedChartRect(chartSize, ChartAreaTopMm(blockMm));
    const wxRect below(0, chart.y - PAGE_TOLERANCE, page.GetWidth(),
                       page.GetHeight() - chart.y + PAGE_TOLERANCE);
    const wxRect chartInk = BoundsOf(page, below, IsInk);
    EXPECT_TRUE(wxRect(chart).Inflate(PAGE_TOLERANCE).Contains(chartInk));
    EXPECT_GT(chartInk.width, chart.width * 9 / 10);
    const wxRect above(0, 0, page.GetWidth(), chart.y - PAGE_TOLERANCE);
    EXPECT_EQ(InkRowBands(page, BoundsOf(page, above, IsInk)), 4) << "session lines and figures";
}
