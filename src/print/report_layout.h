#pragma once

#include <cstddef>
#include <vector>

#include <wx/string.h>

#include "print/report_canvas.h"
#include "print/report_input.h"

// How the pages of a report share their frame (title, print date and page
// number on every page, the margins) and the parts that draw them. Only the
// report's own files include this.
//
// Thread rules: as ReportCanvas.

constexpr double REPORT_MARGIN_PT = 15 * 72 / 25.4;

struct ReportStyle
{
    bool colour = true;
    ReportColour ink;                  // text, axes, outlines
    ReportColour grid{0.8, 0.8, 0.8};  // grid lines
    ReportColour spo2;                 // SpO2 curve and bars
    ReportColour pulse;                // pulse curve and bars
    ReportColour event;                // desaturations behind the SpO2 curve
};
ReportStyle MakeReportStyle(bool colour);

// The part of a page inside the margins and clear of the header and footer.
struct ReportArea
{
    double left = 0, top = 0, right = 0, bottom = 0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};

// The page frame: starts each page with the report's title, the patient,
// the print date and "Page n / total".
class ReportPages
{
public:
    ReportPages(ReportCanvas& canvas, const ReportInput& input, const ReportStyle& style, int total);
    // The next page, its frame drawn; the area left for its content.
    ReportArea Begin();
    // The content area any page has, for laying pages out in advance.
    ReportArea Area() const;
    ReportCanvas& Canvas() { return m_canvas; }
    const ReportStyle& Style() const { return m_style; }

private:
    ReportCanvas& m_canvas;
    const ReportInput& m_input;
    ReportStyle m_style;
    int m_total;
    int m_page = 0;
    wxString m_printed;
};

// text broken between words into lines no wider than width (a word wider
// than width is broken anywhere).
std::vector<wxString> WrapText(ReportCanvas& canvas, const wxString& text, const ReportFont& font,
                               double width);

// font, made smaller where needed (down to 5 points) for text to fit width.
ReportFont FitFont(ReportCanvas& canvas, const wxString& text, const ReportFont& font, double width);

// Seconds after midnight of the recording's first record; -1 when its start
// text holds no time of day.
int ReportClockStart(const ReportInput& input);

// Page 1: details, figures with their explanations, the histograms and the
// place for a signature.
void DrawSummaryPage(ReportPages& pages, const ReportInput& input);

// The night's trend, one hour per row, SpO2 and pulse in plots of their own.
int TrendPageCount(const ReportArea& area, std::size_t records);
void DrawTrendPages(ReportPages& pages, const ReportInput& input);

// The desaturation events and the alarms, as tables.
int ListPageCount(const ReportArea& area, const ReportInput& input);
void DrawListPages(ReportPages& pages, const ReportInput& input);
