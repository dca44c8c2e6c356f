#include "print/my_printout.h"

#include <cmath>

#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>

#include "print/print_defaults.h"
#include "print/print_native.h"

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

// How far below its origin the session block reaches, in screen pixels: it
// is drawn once on a scratch bitmap at the screen's scale to be measured.
int SessionBlockDepth(PrintSource& source)
{
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.ResetBoundingBox();
    source.DrawSessionInfo(dc);
    return dc.MaxY() > dc.MinY() ? dc.MaxY() : 0;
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
    const double blockMm = screenPpiY > 0 ? SessionBlockDepth(m_source) * 25.4 / screenPpiY : 0.0;

    MapScreenSizeToPage();
    ShiftDeviceOrigin(*dc, marginCorner - frame.originError);
    m_source.DrawSessionInfo(*dc);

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
