// The main frame's client area: placing the device views (one alone or four
// in a grid), rearranging and selecting them with the mouse, painting, and
// what the printout draws.
#include <utility>

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/panel.h>

#include "frame/figures_summary.h"
#include "frame/session_summary.h"
#include "frame/spo2_frm.h"
#include "frame/view_geometry.h"

namespace
{
const wxPoint NO_POINT(-1, -1);

LayoutBox ToBox(const wxRect& r)
{
    return LayoutBox{r.x, r.y, r.width, r.height};
}

wxRect ToRect(const LayoutBox& b)
{
    return wxRect(b.x, b.y, b.width, b.height);
}
} // namespace

wxRect SPO2Frm::ClientArea() const
{
    return wxRect(wxPoint(0, 0), GetClientSize());
}

void SPO2Frm::LayoutViews(const wxRect& r)
{
    const FrameLayout layout = ComputeFrameLayout(ToBox(r));
    devicePanel->SetSize(ToRect(layout.devicePanel));
    commandPanel->SetSize(ToRect(layout.commandPanel));

    if (viewMode == FOUR_VIEWS)
    {
        for (int k = 0; k < slotCount; ++k)
        {
            Slot(k).view->SetRect(ToRect(layout.cells[k]));
            Slot(k).view->SetActive(true);
        }
        ApplyViewOrder();
        return;
    }
    for (int k = 0; k < slotCount; ++k)
    {
        const bool shown = k == viewMode;
        Slot(k).view->SetRect(ToRect(shown ? layout.viewArea : HIDDEN_VIEW_BOX));
        Slot(k).view->SetActive(shown);
    }
}

void SPO2Frm::ApplyViewOrder()
{
    // View j holds home cell j when this runs, so view viewOrder[k]'s
    // rectangle is the cell that view k moves to.
    wxRect cells[SLOT_COUNT];
    for (int k = 0; k < slotCount; ++k)
        cells[k] = Slot(viewOrder[k]).view->GetScreenRect();
    for (int k = 0; k < slotCount; ++k)
        Slot(k).view->SetRect(cells[k]);
}

bool SPO2Frm::SwapViews(int a, int b)
{
    if (viewMode != FOUR_VIEWS || a < 0 || a >= slotCount || b < 0 || b >= slotCount || a == b)
        return false;
    {
        std::swap(viewOrder[a], viewOrder[b]);
        CDeviceDisplay& viewA = *Slot(a).view;
        CDeviceDisplay& viewB = *Slot(b).view;
        const wxRect rectA = viewA.GetScreenRect();
        viewA.SetRect(viewB.GetScreenRect());
        viewB.SetRect(rectA);
        // Each view shows its chart as last drawn, at the new place.
        RefreshRect(viewA.PaintOnCanvas(false, false), false);
        RefreshRect(viewB.PaintOnCanvas(false, false), false);
    }
    Update();
    return true;
}

void SPO2Frm::ResetViewPositions()
{
    if (viewMode != FOUR_VIEWS)
        return;
    for (int k = 0; k < slotCount; ++k)
        viewOrder[k] = k;
    LayoutViews(ClientArea());
    Refresh(false);
}

int SPO2Frm::ViewAt(const wxPoint& p) const
{
    for (int k = 0; k < slotCount; ++k)
    {
        const CDeviceDisplay& view = *Slot(k).view;
        if (view.IsActive() && view.GetScreenRect().Contains(p))
            return k;
    }
    return -1;
}

void SPO2Frm::DrawViewAtOnce(int n, bool drawChart, bool rebuild)
{
    // Drawn into the view's canvas; the paint event copies it to the screen.
    const wxRect area = Slot(n).view->PaintOnCanvas(drawChart, rebuild);
    if (area.IsEmpty())
        return;
    RefreshRect(area, false);
    Update();
}

void SPO2Frm::OnSize(wxSizeEvent&)
{
    LayoutViews(ClientArea());
    Refresh(false);
}

void SPO2Frm::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    for (wxRegionIterator it(GetUpdateRegion()); it; ++it)
    {
        const wxRect area = it.GetRect();
        for (int k = 0; k < slotCount; ++k)
            Slot(k).view->PaintArea(dc, area);
    }
}

void SPO2Frm::OnEraseBackground(wxEraseEvent&)
{
    // Every pixel of the view area belongs to a view: erasing would flicker.
}

void SPO2Frm::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    if (viewMode == FOUR_VIEWS)
        dragStart = p;
    const int k = ViewAt(p);
    if (k != -1 && k != selectedDevice)
        SelectDevice(k);
}

void SPO2Frm::OnLeftUp(wxMouseEvent& event)
{
    SetCursor(*wxSTANDARD_CURSOR);
    if (dragStart == NO_POINT)
        return;
    const int a = ViewAt(dragStart);
    const int b = ViewAt(event.GetPosition());
    if (a != b)
        SwapViews(a, b);
    dragStart = NO_POINT;
}

void SPO2Frm::OnLeftDClick(wxMouseEvent& event)
{
    if (viewMode == FOUR_VIEWS)
    {
        const int k = ViewAt(event.GetPosition());
        if (k != -1)
        {
            viewMode = k;
            if (selectedDevice != k)
                SelectDevice(k);
        }
    }
    else
    {
        viewMode = FOUR_VIEWS;
    }
    LayoutViews(ClientArea());
    Refresh(false);
}

void SPO2Frm::OnRightDown(wxMouseEvent& event)
{
    rightDownPos = event.GetPosition();
    const int k = viewMode == FOUR_VIEWS ? ViewAt(rightDownPos) : viewMode;
    if (k != -1 && Slot(k).view->HandleChartPoint(rightDownPos) != 0)
        DrawViewAtOnce(k, true, false);
}

void SPO2Frm::OnRightUp(wxMouseEvent&)
{
}

void SPO2Frm::OnMotion(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    if (dragStart != NO_POINT)
    {
        if (event.LeftIsDown())
        {
            SetCursor(wxCursor(wxCURSOR_SIZING));
        }
        else
        {
            dragStart = NO_POINT;
            SetCursor(*wxSTANDARD_CURSOR);
        }
        rightDownPos = NO_POINT;
        return;
    }
    if (event.RightIsDown())
    {
        // A right drag moves the cursor of a single view only while it stays
        // left of, inside or right of the plot, wherever it began.
        if (viewMode != FOUR_VIEWS)
        {
            CDeviceDisplay& view = *Slot(viewMode).view;
            const wxPoint origin = view.GetScreenRect().GetPosition();
            const CTrendChart& chart = *view.GetTrendChart();
            if (chart.AxisZone(p - origin) == chart.AxisZone(rightDownPos - origin) &&
                view.HandleChartPoint(p) != 0)
                DrawViewAtOnce(viewMode, true, false);
        }
        return;
    }
    rightDownPos = NO_POINT;
}

wxSize SPO2Frm::GetPrintChartSize() const
{
    if (viewMode == FOUR_VIEWS)
        return wxSize(0, 0);
    return Slot(viewMode).view->GetChartSize();
}

void SPO2Frm::DrawPrintChart(wxDC& dc, bool colour)
{
    // The print command refuses the grid; nothing to draw there.
    if (viewMode == FOUR_VIEWS)
        return;
    Slot(viewMode).view->PrintChart(dc, colour);
}

void SPO2Frm::DrawSessionInfo(wxDC& dc)
{
    const int s = selectedDevice;
    wxDCFontChanger font(dc, wxFont(wxFontInfo(12).Family(wxFONTFAMILY_DEFAULT)));
    const int x = 100;
    const int y = 10;
    const int step = dc.GetTextExtent("Imn").y;

    RefreshSessionHeader(s);
    const std::array<wxString, 3> lines = SessionInfoLines(Slot(s).person);
    for (int i = 0; i < 3; ++i)
        dc.DrawText(lines[i], x, y + i * step);
    const RecordingFigures figures = ComputeRecordingFigures(HeldRecords(monitor->Ring(s)));
    dc.DrawText(FiguresSummaryLine(figures), x, y + 3 * step);
}
