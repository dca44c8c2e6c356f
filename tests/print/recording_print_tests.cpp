#include "print_fixture.h"

#include "display/trend_chart.h"
#include "frame/figures_summary.h"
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
    const double blockMm = SessionBlockDepthMm([frame](wxDC& dc) { frame->DrawSessionInfo(dc, SessionBlockWidth()); });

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
    // Three session lines, then the figures, wrapped inside the margins.
    EXPECT_GE(InkRowBands(page, BoundsOf(page, above, IsInk)), 5) << "session lines and figures";
}

namespace
{
// The text with every run of blanks and line ends made one blank.
std::string OneLine(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\f';
        if (!blank)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}
} // namespace

// Every figure of a recording reaches the paper, wrapped inside the
// margins; the whole recording can be printed while a shorter window is
// shown, without the read-out cursor, and the window shown comes back.
TEST_F(PrintTest, ThePrintoutCarriesEveryFigureInsideTheMargins)
{
    // Half an hour at 97 % with a 30 s dip to 88 % every five minutes.
    std::vector<OxiPacket> records;
    for (int i = 0; i < 1800; ++i)
    {
        const bool dip = i % 300 >= 200 && i % 300 < 230;
        records.push_back(OxiPacket{{0, 0x50, 20, static_cast<uint8_t>(dip ? 90 : 70), static_cast<uint8_t>(dip ? 88 : 97)}});
    }
    PersonInfo person;
    person.SetName("Ann");
    person.recordCount = 1800;
    person.SetStartTime("Sun Dec 13 21:47:20 2026");
    auto* frame = new RecordingFrame(parent, File("ann.spo"), person, records, &print);
    frame->Show();
    frame->ShowWindow(60, 600);
    frame->ChartPanel().Chart().HitTest(wxPoint(400, 150));
    ASSERT_TRUE(frame->ChartPanel().Chart().GetData().CursorOn());
    ASSERT_GT(frame->Figures().odi3.events, 0);

    const std::string pdf = File("figures.pdf");
    PrintToPdfFile(print.Settings(), pdf);
    wxTEST_DIALOG(frame->PrintRecording(true), ExpectNativePrintDialog(DialogAnswer::Print, nullptr));
    EXPECT_EQ(frame->WindowLength(), 60);
    EXPECT_EQ(frame->WindowStart(), 600);
    const wxString figures = FiguresSummaryLine(frame->Figures());
    frame->Destroy();

    const std::string text = OneLine(PdfPageText(pdf));
    int checked = 0;
    for (wxString item = figures; !item.empty();)
    {
        const wxString piece = item.BeforeFirst(',').Strip(wxString::both);
        item = item.AfterFirst(',');
        if (piece.empty())
            continue;
        EXPECT_NE(text.find(OneLine(piece.utf8_string())), std::string::npos) << piece << "\nin: " << text;
        ++checked;
    }
    EXPECT_GE(checked, 10);

    const double rightMargin = 841.89 - PRINT_MARGIN_MM * 72 / 25.4;
    const std::vector<PdfWord> words = PdfWords(pdf);
    ASSERT_FALSE(words.empty());
    for (const PdfWord& w : words)
        EXPECT_LE(w.xMax, rightMargin + 1) << w.text;
}
