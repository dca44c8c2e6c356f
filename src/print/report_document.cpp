/*
 * Builds the report PDF. ReportPdfBytes picks the paper, counts the pages, then lets the summary,
 * trend and list parts fill the areas that ReportPages hands out, and finishes the canvas.
 * ReportPages::Begin ends the previous page, numbers the new one and draws the title, the name,
 * the print date and the page number. The content area it returns is the same on every page, which
 * lets Area serve for counting pages in advance. WrapText and FitFont measure text on the canvas
 * to keep it within a width.
 */
#include "print/report_document.h"

#include <algorithm>

#include <wx/arrstr.h>

#include "display/time_labels.h"
#include "print/report_canvas.h"
#include "print/report_layout.h"
#include "session/edf_export.h"
#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_TITLE = 10435;
constexpr int TEXT_PRINTED = 10436;
constexpr int TEXT_PAGE = 10437;

const ReportFont FRAME_FONT{8, false};
const ReportFont FRAME_TITLE_FONT{8, true};
// Header and footer take this much of the area inside the margins.
constexpr double HEADER_PT = 20;
constexpr double FOOTER_PT = 16;
} // namespace

// Monochrome leaves the ink and both curves black and the grid at its default grey, with events in
// a light grey.
ReportStyle MakeReportStyle(bool colour)
{
    ReportStyle s;
    s.colour = colour;
    if (colour)
    {
        s.spo2 = {0.80, 0.05, 0.05};
        s.pulse = {0.05, 0.25, 0.75};
        s.event = {1.00, 0.85, 0.55};
        s.grid = {0.82, 0.82, 0.88};
    }
    else
        s.event = {0.82, 0.82, 0.82};
    return s;
}

ReportPages::ReportPages(ReportCanvas& canvas, const ReportInput& input, const ReportStyle& style,
                         int total)
    : m_canvas(canvas), m_input(input), m_style(style), m_total(total)
{
    // An invalid printed time means now, read once here so that every page shows the same date.
    const wxDateTime printed = input.printed.IsValid() ? input.printed : wxDateTime::Now();
    m_printed = wxString(LangText(TEXT_PRINTED)) + " " + printed.Format("%Y-%m-%d %H:%M");
}

ReportArea ReportPages::Area() const
{
    ReportArea a;
    a.left = REPORT_MARGIN_PT;
    a.right = m_canvas.Width() - REPORT_MARGIN_PT;
    a.top = REPORT_MARGIN_PT + HEADER_PT;
    // On A4 the area runs from 42.5 + 20 = 62.5 down to 841.9 - 42.5 - 16 = 783.4 points.
    a.bottom = m_canvas.Height() - REPORT_MARGIN_PT - FOOTER_PT;
    return a;
}

ReportArea ReportPages::Begin()
{
    // Each page after the first ends the one before. The first page is the surface's own, and
    // Finish ends the last.
    if (m_page > 0)
        m_canvas.NextPage();
    ++m_page;
    const ReportArea a = Area();
    // A little inside the margins: a PDF reader's box of a word may reach
    // past Pango's line box by a fraction of a point.
    const double top = REPORT_MARGIN_PT + 2;
    const double bottom = m_canvas.Height() - REPORT_MARGIN_PT - 1;
    m_canvas.SetColour(m_style.ink);
    const wxString title = LangText(TEXT_TITLE);
    m_canvas.Text(a.left, top, title, FRAME_TITLE_FONT);
    const wxString name = m_input.person.NameText();
    const double printedWidth = m_canvas.TextWidth(m_printed, FRAME_FONT);
    if (!name.empty())
    {
        // A long name is cut short rather than run into the print date.
        const double x = a.left + m_canvas.TextWidth(title, FRAME_TITLE_FONT) + 12;
        // The clip stops 12 pt short of the print date, never has a negative width, and ends just
        // above the header rule.
        m_canvas.Clip(x, top - 2, std::max(0.0, a.right - printedWidth - 12 - x), HEADER_PT - 8);
        m_canvas.SetColour(m_style.ink);
        m_canvas.Text(x, top, name, FRAME_FONT);
        m_canvas.ResetClip();
    }
    m_canvas.SetColour(m_style.ink);
    m_canvas.Text(a.right - printedWidth, top, m_printed, FRAME_FONT);
    m_canvas.SetLine(0.5);
    m_canvas.Line(a.left, top + HEADER_PT - 8, a.right, top + HEADER_PT - 8);
    const wxString page = wxString(LangText(TEXT_PAGE)) + wxString::Format(" %d / %d", m_page, m_total);
    const double lineHeight = m_canvas.LineHeight(FRAME_FONT);
    // The page number is right-aligned, with its line box ending at bottom.
    m_canvas.Text(a.right - m_canvas.TextWidth(page, FRAME_FONT), bottom - lineHeight, page, FRAME_FONT);
    return a;
}

std::vector<wxString> WrapText(ReportCanvas& canvas, const wxString& text, const ReportFont& font,
                               double width)
{
    std::vector<wxString> lines;
    wxString line;
    auto fits = [&](const wxString& t) { return canvas.TextWidth(t, font) <= width; };
    // Words are split at single spaces, with no escape character.
    for (wxString word : wxSplit(text, ' ', '\0'))
    {
        const wxString joined = line.empty() ? word : line + " " + word;
        if (fits(joined))
        {
            line = joined;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        line.clear();
        // A word too wide on its own is cut into leading pieces, each the longest that fits, and
        // what is left of it starts the next line.
        while (!word.empty() && !fits(word))
        {
            size_t n = word.length() - 1;
            while (n > 1 && !fits(word.Left(n)))
                --n;
            lines.push_back(word.Left(n));
            word = word.Mid(n);
        }
        line = word;
    }
    // Empty text still gives one empty line, so the result is never empty.
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

ReportFont FitFont(ReportCanvas& canvas, const wxString& text, const ReportFont& font, double width)
{
    ReportFont fitted = font;
    // The size shrinks in half-point steps (9, 8.5, 8 ...) and stops at 5 pt even when the text is
    // still too wide.
    while (fitted.size > 5 && canvas.TextWidth(text, fitted) > width)
        fitted.size -= 0.5;
    return fitted;
}

int ReportClockStart(const ReportInput& input)
{
    return ClockSecondsInText(input.person.StartTimeText());
}

void ReportPaperSize(ReportPaper paper, double* widthPt, double* heightPt)
{
    if (paper == ReportPaper::Letter)
    {
        *widthPt = 612;
        *heightPt = 792;
        return;
    }
    *widthPt = 210 * 72 / 25.4;
    *heightPt = 297 * 72 / 25.4;
}

std::string ReportPdfBytes(const ReportInput& input, const ReportOptions& options, int* pages)
{
    double width = 0, height = 0;
    ReportPaperSize(options.paper, &width, &height);
    ReportCanvas canvas(width, height);
    const ReportStyle style = MakeReportStyle(options.colour);
    // The page numbers need the count first: every part lays out to the
    // same area, so its pages are known before anything is drawn.
    ReportPages counter(canvas, input, style, 0);
    const ReportArea area = counter.Area();
    // One summary page, plus the trend and list pages counted for the same area the drawing frame
    // will hand out.
    const int total = 1 + TrendPageCount(area, input.records.size()) + ListPageCount(area, input);
    ReportPages frame(canvas, input, style, total);
    DrawSummaryPage(frame, input);
    DrawTrendPages(frame, input);
    DrawListPages(frame, input);
    if (pages)
        *pages = total;
    // Finish ends the last page the parts began.
    return canvas.Finish();
}

bool WriteReportPdf(const wxString& path, const ReportInput& input, const ReportOptions& options,
                    wxString* error)
{
    const std::string pdf = ReportPdfBytes(input, options);
    // An empty string is how ReportPdfBytes reports that cairo failed.
    if (pdf.empty())
    {
        *error = "the PDF could not be made";
        return false;
    }
    return WriteWholeFile(path, pdf, error);
}
