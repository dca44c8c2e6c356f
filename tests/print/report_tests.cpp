/*
 * Drives the report feature three ways and checks the PDFs it produces: the command-line --report
 * run without a display, the WriteReportPdf and ReportPdfBytes calls directly, and the review
 * window's SaveReportAndTell. Before each test the fixture writes an eight-hour synthetic night
 * into a temporary directory, so every test reads the same night.spo and knows the night's own
 * event list. The PDFs are examined as word boxes in points (PdfWords, OnPage, CountText,
 * LineFrom), as page information and as page renderings. The checks therefore concern what lands
 * on the paper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>

#include "../support/test_modal_hook.h"
#include "frame/recording_frame.h"
#include "frame/recording_report.h"
#include "pdf_page.h"
#include "print/report_document.h"
#include "synthetic_night/synthetic_night.h"
#include "test_support.h"

namespace
{
// The report's margin of 15 mm in points, about 42.52 pt; the checks allow words half a point
// beyond it.
constexpr double MARGIN_PT = 15 * 72 / 25.4;

// The clock time of a record of the synthetic night, worked out here from
// its start (22:47:13) rather than by the report's code.
std::string NightClock(std::size_t index)
{
    // Seconds since midnight wrap at 86400: index 0 gives 82033 s, which prints as "22:47:13", and
    // index 4367 reaches 86400 and wraps to "00:00:00".
    const std::size_t s = (22 * 3600 + 47 * 60 + 13 + index) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02zu:%02zu:%02zu", s / 3600, s % 3600 / 60, s % 60);
    return text;
}

// Keeps the words of one page in their original order.
std::vector<PdfWord> OnPage(const std::vector<PdfWord>& words, int page)
{
    std::vector<PdfWord> out;
    std::copy_if(words.begin(), words.end(), std::back_inserter(out),
                 [page](const PdfWord& w) { return w.page == page; });
    return out;
}

// Counts words that equal text as a whole; a word that merely contains it does not count.
int CountText(const std::vector<PdfWord>& words, const std::string& text)
{
    return static_cast<int>(
        std::count_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == text; }));
}

// The words on the line of the first word `text`, from it rightwards.
std::string LineFrom(const std::vector<PdfWord>& words, const std::string& text)
{
    // Only the first match anchors the line; the result is an empty string when text is absent.
    const auto first = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == text; });
    if (first == words.end())
        return "";
    std::vector<PdfWord> line;
    for (const PdfWord& w : words)
        if (std::abs(w.yMin - first->yMin) < 1 && w.xMin >= first->xMin)
            line.push_back(w);
    // Sorting by left edge gives reading order, whatever order PdfWords returned the words in.
    std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    std::string joined;
    for (const PdfWord& w : line)
        joined += (joined.empty() ? "" : " ") + w.text;
    return joined;
}

class ReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // SetUp writes night.spo into the temporary directory; a failure stops the test and shows
        // the writer's message.
        ASSERT_TRUE(WriteSyntheticNight(night, dir.Path(), "night", &error)) << error;
    }

    TempDir dir;
    // Eight hours of data; the trend check expects one SpO2 plot per hour, so eight.
    SyntheticNight night = MakeSyntheticNight(8);
};

// The command, without a display, on both papers in colour and in black and
// white: every word inside the margins, the frame on every page, the trend
// one hour per row with its clock on every time axis, and the list holding
// exactly the night's desaturations at their clock times.
TEST_F(ReportTest, EightHourNightOnEveryPaperAndInBlackAndWhite)
{
    struct Case
    {
        const char* options;
        double widthPt, heightPt;
        bool colour;
    };
    // The options come in varied orders. The default paper is A4 (595.28 × 841.89 pt) in colour,
    // letter is 612 × 792 pt, and --bw turns colour off wherever it appears.
    const Case cases[] = {
        {"", 595.28, 841.89, true},
        {"--paper letter --bw", 612, 792, false},
        {"--bw --paper a4", 595.28, 841.89, false},
        {"--paper letter", 612, 792, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        // Every case overwrites the same night.pdf, which --force permits.
        const std::string pdf = dir.File("night.pdf");
        const ProgramOutcome o =
            RunSpo2WithoutDisplay(dir, std::string("--report night.spo night.pdf --force ") + c.options);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        // A successful run must print nothing on the error stream.
        EXPECT_EQ(o.err, "");
        PdfInfo info;
        ASSERT_TRUE(ReadPdfInfo(pdf, &info));
        EXPECT_NEAR(info.widthPt, c.widthPt, 0.5);
        EXPECT_NEAR(info.heightPt, c.heightPt, 0.5);
        const std::vector<PdfWord> words = PdfWords(pdf);
        // Each side of every word box is checked against the margin of that word's page.
        for (const PdfWord& w : words)
        {
            EXPECT_GE(w.xMin, MARGIN_PT - 0.5) << w.text << " on page " << w.page;
            EXPECT_LE(w.xMax, info.widthPt - MARGIN_PT + 0.5) << w.text << " on page " << w.page;
            EXPECT_GE(w.yMin, MARGIN_PT - 0.5) << w.text << " on page " << w.page;
            EXPECT_LE(w.yMax, info.heightPt - MARGIN_PT + 0.5) << w.text << " on page " << w.page;
        }

        int spo2Plots = 0;
        std::vector<std::string> listedClocks;
        const std::regex clock("[0-9]{2}:[0-9]{2}:[0-9]{2}");
        for (int page = 1; page <= info.pages; ++page)
        {
            SCOPED_TRACE(page);
            const std::vector<PdfWord> p = OnPage(words, page);
            // The test expects "Oximetry" twice on page 1 and once on each later page, "Printed"
            // once on every page, and a "Page n / total" line on each page.
            EXPECT_EQ(CountText(p, "Oximetry"), page == 1 ? 2 : 1);
            EXPECT_EQ(CountText(p, "Printed"), 1);
            EXPECT_EQ(LineFrom(p, "Page"), "Page " + std::to_string(page) + " / " + std::to_string(info.pages));
            // A page that carries the "(bpm)" unit is treated as a trend page; any other page
            // after the first is treated as part of the desaturation list.
            if (CountText(p, "(bpm)") > 0)
            {
                // SpO2 and pulse in plots of their own, the pulse below.
                std::vector<double> spo2, pulse;
                for (const PdfWord& w : p)
                {
                    if (w.text == "SpO2")
                        spo2.push_back(w.yMax);
                    if (w.text == "Pulse")
                        pulse.push_back(w.yMin);
                }
                ASSERT_EQ(spo2.size(), pulse.size());
                for (std::size_t i = 0; i < spo2.size(); ++i)
                    EXPECT_GT(pulse[i], spo2[i] + 78);
                spo2Plots += static_cast<int>(spo2.size());
                // The clock under both plots of each row.
                if (page == 2)
                {
                    // At least two 22:50 labels on page 2: one under each plot of the row.
                    EXPECT_GE(CountText(p, "22:50"), 2);
                }
            }
            else if (page > 1)
            {
                // Collects every hh:mm:ss word of the list pages, in page order and word order.
                for (const PdfWord& w : p)
                    if (std::regex_match(w.text, clock))
                        listedClocks.push_back(w.text);
            }
        }
        EXPECT_EQ(spo2Plots, 8);
        std::vector<std::string> expected;
        for (const SyntheticEvent& e : night.events)
            expected.push_back(NightClock(e.first));
        // The listed clocks must equal, in order and in number, the clock of each synthetic
        // event's first record, as computed by NightClock.
        EXPECT_EQ(listedClocks, expected);

        // Renders page 2 to an image so that its coloured pixels can be counted.
        const wxImage trend = RenderPdfPage(pdf, 40, dir.File("trend.png"), 2);
        ASSERT_TRUE(trend.IsOk());
        const int coloured = CountPixels(trend, wxRect(trend.GetSize()), IsColoured);
        // Colour output must show more than 100 coloured pixels; black-and-white output must show
        // none.
        if (c.colour)
            EXPECT_GT(coloured, 100);
        else
            EXPECT_EQ(coloured, 0);
    }
}

// Each bad input must fail with nothing on standard output and an error that begins with the
// expected text. File problems give exit code 1; an unknown paper gives exit code 2 and the usage
// text.
TEST_F(ReportTest, BadInputsFailWithOneLineAndWriteNothing)
{
    ASSERT_TRUE(WriteFileBytes(dir.File("stub.spo"), "abc"));
    ASSERT_TRUE(WriteFileBytes(dir.File("old.pdf"), "old"));
    struct Case
    {
        const char* args;
        int exitCode;
        const char* err; // the start of the one line
    };
    // The cases cover a missing input, a truncated input, an output in a missing directory, an
    // output under a file, the input named as its own output, an existing output without --force,
    // a directory as output, and an unsupported paper size.
    const Case cases[] = {
        {"--report gone.spo out.pdf", 1, "spo2: gone.spo: cannot open: no such file\n"},
        {"--report stub.spo out.pdf", 1, "spo2: stub.spo: truncated header: 3 of 664 bytes\n"},
        {"--report night.spo nodir/out.pdf", 1, "spo2: nodir/out.pdf: "},
        {"--report night.spo night.spo/out.pdf", 1, "spo2: night.spo/out.pdf: "},
        {"--report night.spo night.spo --force", 1, "spo2: night.spo: is the recording being exported\n"},
        {"--report night.spo old.pdf", 1, "spo2: old.pdf: exists; add --force to replace it\n"},
        {"--report night.spo . --force", 1, "spo2: .: is a directory\n"},
        {"--report night.spo out.pdf --paper a3", 2, "Usage: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args);
        const ProgramOutcome o = RunSpo2WithoutDisplay(dir, c.args);
        EXPECT_EQ(o.exitCode, c.exitCode);
        EXPECT_EQ(o.out, "");
        // rfind at position 0 tests that the error begins with the expected text; some cases fix
        // only the start of the line.
        EXPECT_EQ(o.err.rfind(c.err, 0), 0u) << o.err;
        if (c.exitCode == 1)
        {
            // Failures with code 1 must fit on exactly one line; the usage text of code 2 is not
            // limited.
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        }
    }
    // After all cases, old.pdf keeps its bytes, no out.pdf exists, and night.spo still starts with
    // its original four bytes. This holds even for the case that named night.spo as the output.
    EXPECT_EQ(ReadFileBytes(dir.File("old.pdf")), "old");
    EXPECT_FALSE(wxFileExists(dir.File("out.pdf")));
    EXPECT_EQ(ReadFileBytes(dir.File("night.spo")).substr(0, 4), std::string("\x98\x02\0\0", 4));
}

// Rates from less than an hour of valid data are marked as extrapolations;
// from a whole night they are not.
TEST_F(ReportTest, ShortRecordingMarksItsRatesAsExtrapolated)
{
    ReportInput input;
    input.person = night.person;
    // The first 1800 records are half an hour at one record per second, which is less than an
    // hour.
    input.records.assign(night.records.begin(), night.records.begin() + 1800);
    wxString error;
    ASSERT_TRUE(WriteReportPdf(dir.File("short.pdf"), input, ReportOptions(), &error)) << error;
    EXPECT_NE(PdfPageText(dir.File("short.pdf")).find("extrapolated to one hour"), std::string::npos);
    // The whole eight-hour night must carry no "extrapolated" text anywhere.
    input.records = night.records;
    ASSERT_TRUE(WriteReportPdf(dir.File("night.pdf"), input, ReportOptions(), &error)) << error;
    EXPECT_EQ(PdfPageText(dir.File("night.pdf")).find("extrapolated"), std::string::npos);
}

// "Report…" of the review window writes the same report through the same
// renderer and says where. (The toolkit's file chooser is not driven here:
// under GTK it does not take a path set by a test.)
TEST_F(ReportTest, ReviewWindowWritesTheReport)
{
    auto* frame = new RecordingFrame(nullptr, wxString::FromUTF8(dir.File("night.spo")), night.person,
                                     night.records);
    const std::string target = dir.File("from window.pdf");
    bool written = false;
    // wxTEST_DIALOG runs the save and answers with OK the message box that says where the file
    // went; a missing or different dialog fails the test.
    wxTEST_DIALOG(written = SaveReportAndTell(frame, wxString::FromUTF8(dir.File("night.spo")),
                                              wxString::FromUTF8(target), frame->ReportContent(), ReportOptions()),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("written"));
    EXPECT_TRUE(written);
    frame->Destroy();
    PdfInfo info;
    ASSERT_TRUE(ReadPdfInfo(target, &info));
    EXPECT_NEAR(info.widthPt, 595.28, 0.5);
    ReportInput input;
    input.person = night.person;
    input.records = night.records;
    int pages = 0;
    // Builds the same report in memory only to learn its page count for comparison.
    ReportPdfBytes(input, ReportOptions(), &pages);
    EXPECT_EQ(info.pages, pages);
    // One "Oximetry" per page plus one more, which matches the two on page 1 seen in the command
    // test.
    EXPECT_EQ(CountText(PdfWords(target), "Oximetry"), pages + 1);
}

// The alarm log and limits given beside the recording: each alarm listed
// with its start and end, the limits on page 1.
TEST_F(ReportTest, AlarmsAndLimitsFromBesideTheRecording)
{
    // Turns a local clock time in December 2026 into a system_clock point through wxDateTime
    // ticks.
    const auto at = [](int day, int h, int m, int s) {
        const wxDateTime local(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Dec, 2026,
                               static_cast<wxDateTime::wxDateTime_t>(h), static_cast<wxDateTime::wxDateTime_t>(m),
                               static_cast<wxDateTime::wxDateTime_t>(s));
        return std::chrono::system_clock::from_time_t(local.GetTicks());
    };
    AlarmLog log;
    // The start and end of the same SpO2-low alarm pair up into one listed alarm; the check-probe
    // alarm has only a start and no value.
    log.Add({0, AlarmKind::Spo2Low, true, at(13, 23, 2, 20), 69});
    log.Add({0, AlarmKind::Spo2Low, false, at(13, 23, 2, 41), 75});
    log.Add({0, AlarmKind::CheckProbe, true, at(14, 1, 30, 0), ALARM_NO_VALUE});
    ReportInput input;
    input.person = night.person;
    input.records = night.records;
    input.alarms = log;
    input.limits = AlarmLimits{88, 120};
    wxString error;
    ASSERT_TRUE(WriteReportPdf(dir.File("alarms.pdf"), input, ReportOptions(), &error)) << error;
    PdfInfo info;
    ASSERT_TRUE(ReadPdfInfo(dir.File("alarms.pdf"), &info));
    const std::vector<PdfWord> words = PdfWords(dir.File("alarms.pdf"));
    // The limits line on page 1 gives both limits with their comparison signs and their units.
    EXPECT_EQ(LineFrom(OnPage(words, 1), "Alarm"), "Alarm limits: SpO2 low < 88 %, Pulse high > 120 bpm");
    const std::vector<PdfWord> last = OnPage(words, info.pages);
    // On the last page each alarm line reads start, end, kind and value; the unfinished
    // check-probe alarm shows "-" for both its end and its value.
    EXPECT_EQ(LineFrom(last, "23:02:20"), "23:02:20 23:02:41 SpO2 low 69 %");
    EXPECT_EQ(LineFrom(last, "01:30:00"), "01:30:00 - Check probe -");
}
} // namespace
