#include "print/my_printout.h"

#include <wx/cmndata.h>
#include <wx/dc.h>

#include "print/print_defaults.h"
#include "print/print_native.h"

MyPrintout::MyPrintout(const wxString& title, PrintSource& source)
    : wxPrintout(title), m_source(source)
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
void ShiftDeviceOrigin(wxDC& dc, const wxPoint& by)
{
    dc.SetDeviceOrigin(dc.GetDeviceOrigin().x + by.x, dc.GetDeviceOrigin().y + by.y);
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
    GetPrintPageFrame(*dc, *g_printSettings, &frame);

    if (page == 1)
    {
        const wxSize size = m_source.GetPrintChartSize();
        // A chart without a size has no scale to fit; only the session
        // lines are printed then.
        if (size.x > 0 && size.y > 0)
        {
            FitThisSizeToPageMargins(size, *g_pageSetup);
            const wxRect r = GetLogicalPageMarginsRect(*g_pageSetup);
            OffsetLogicalOrigin((r.width - size.x) / 2, (r.height - size.y) / 2);
            ShiftDeviceOrigin(*dc, -frame.originError);
            m_source.DrawPrintChart(*dc, g_printSettings->GetColour());
        }
    }

    // The screen-scale block starts at the top-left of the printable area,
    // so no printer cuts it off.
    MapScreenSizeToPage();
    ShiftDeviceOrigin(*dc, frame.printableOrigin - frame.originError);
    m_source.DrawSessionInfo(*dc);
    return true;
}
