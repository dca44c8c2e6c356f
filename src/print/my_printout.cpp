#include "print/my_printout.h"

#include <algorithm>
#include <cmath>

#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/font.h>

#include "print/print_defaults.h"
#include "print/print_native.h"
#include "print/session_lines.h"
#include "settings/ui_texts.h"

MyPrintout::MyPrintout(const wxString& title, PrintSource& source, PrintDefaults& defaults)
    : wxPrintout(title), m_source(source), m_defaults(defaults)
{
}

bool MyPrintout::OnBeginDocument(int startPage, int endPage)
{
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

bool MyPrintout::HasPage(int page)
{
    return page == 1;
}

void MyPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    *minPage = 1;
    *maxPage = 1;
    *selPageFrom = 1;
    *selPageTo = 1;
}

namespace
{
// Room between the session block and the chart below it.
constexpr double BLOCK_TO_CHART_MM = 3.0;

void ShiftDeviceOrigin(wxDC& dc, const wxPoint& by)
{
    dc.SetDeviceOrigin(dc.GetDeviceOrigin().x + by.x, dc.GetDeviceOrigin().y + by.y);
}

// Where the source's session lines lie, at the screen's scale: drawn once on
// a scratch bitmap to be measured.
struct SessionLines
{
    int left = 0;
    int bottom = 0;  // how far below the origin they reach
};

SessionLines MeasureSessionLines(PrintSource& source, int width)
{
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.ResetBoundingBox();
    source.DrawSessionInfo(dc, width);
    if (dc.MaxY() <= dc.MinY())
        return {};
    return {dc.MinX(), dc.MaxY()};
}

wxString FramesLostLine(uint64_t lost)
{
    // Joined, not formatted: a language file's text is no format.
    return wxString(LangText(10233)) + " " + wxString::Format("%llu", static_cast<unsigned long long>(lost));
}

// The session block: the source's lines and, when frames were lost, one
// more line below them at their left edge saying how many.
void DrawSessionBlock(PrintSource& source, const SessionLines& lines, int width, wxDC& dc)
{
    source.DrawSessionInfo(dc, width);
    const uint64_t lost = source.FramesLost();
    if (lost == 0)
        return;
    wxDCFontChanger font(dc, SessionLineFont());
    dc.DrawText(FramesLostLine(lost), lines.left, lines.bottom);
}

// How far below its origin the session block reaches, in screen pixels.
int SessionBlockDepth(PrintSource& source, const SessionLines& lines)
{
    const uint64_t lost = source.FramesLost();
    if (lost == 0)
        return lines.bottom;
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(SessionLineFont());
    return lines.bottom + dc.GetTextExtent(FramesLostLine(lost)).y;
}
} // namespace

bool MyPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;

    // Where the toolkit's printer DC puts the page; zero where the DC
    // reports it truthfully itself.
    PrintPageFrame frame;
    GetPrintPageFrame(*dc, m_defaults.Settings(), &frame);

    // The session block at the screen's scale from the top-left corner of
    // the margins, so no printer cuts it off; the chart fits into the rest
    // of the area inside the margins, below the block.
    const wxSize ppi = dc->GetPPI();
    const wxPoint marginCorner(wxRound(PRINT_MARGIN_MM * ppi.x / 25.4),
                               wxRound(PRINT_MARGIN_MM * ppi.y / 25.4));
    int screenPpiX = 0;
    int screenPpiY = 0;
    GetPPIScreen(&screenPpiX, &screenPpiY);
    // The session block stays within the margins: its lines are wrapped to
    // their width at the screen's scale.
    MapScreenSizeToPage();
    const int width = std::max(1, GetLogicalPageMarginsRect(m_defaults.PageSetup()).width);
    const SessionLines lines = MeasureSessionLines(m_source, width);
    const double blockMm = screenPpiY > 0 ? SessionBlockDepth(m_source, lines) * 25.4 / screenPpiY : 0.0;

    ShiftDeviceOrigin(*dc, marginCorner - frame.originError);
    DrawSessionBlock(m_source, lines, width, *dc);

    if (page == 1)
    {
        const wxSize size = m_source.GetPrintChartSize();
        // A chart without a size has no scale to fit; only the session
        // lines are printed then.
        if (size.x > 0 && size.y > 0)
        {
            wxPageSetupDialogData chartArea(m_defaults.PageSetup());
            const int top = PRINT_MARGIN_MM + (int)std::ceil(blockMm + BLOCK_TO_CHART_MM);
            chartArea.SetMarginTopLeft(wxPoint(PRINT_MARGIN_MM, top));
            FitThisSizeToPageMargins(size, chartArea);
            const wxRect r = GetLogicalPageMarginsRect(chartArea);
            OffsetLogicalOrigin((r.width - size.x) / 2, (r.height - size.y) / 2);
            ShiftDeviceOrigin(*dc, -frame.originError);
            m_source.DrawPrintChart(*dc, m_defaults.Settings().GetColour());
        }
    }
    return true;
}
