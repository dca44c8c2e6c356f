/*
 * Places the four device views in the frame's client area and turns the window's mouse events into
 * selecting, swapping, switching between the grid and one view, moving a chart's read-out cursor,
 * and opening the alarm settings. The constructor binds the handlers to the window and the
 * destructor unbinds them, so the grid must not outlive that window. m_mode chooses between the
 * grid, where m_order keeps each view's cell, and one view filling the view area. Three points
 * hold the mouse state between events; NO_POINT marks each one unset.
 */
#include "frame/view_grid.h"

#include <cstdlib>
#include <utility>

#include <wx/window.h>

#include "display/device_display.h"
#include "frame/area_refresh.h"

namespace
{
const wxPoint NO_POINT(-1, -1);
// How far the mouse may move between press and release of a click.
constexpr int CLICK_SLOP = 3;

wxRect ToRect(const LayoutBox& b)
{
    return wxRect(b.x, b.y, b.width, b.height);
}

LayoutBox ToBox(const wxRect& r)
{
    return LayoutBox{r.x, r.y, r.width, r.height};
}
} // namespace

// Handlers sit on the window rather than on the views, so every event is matched to a view by
// ViewAt.
ViewGrid::ViewGrid(wxWindow* window, const std::array<CDeviceDisplay*, SLOT_COUNT>& views, ViewGridHost& host)
    : m_window(window), m_views(views), m_host(host)
{
    m_window->Bind(wxEVT_LEFT_DOWN, &ViewGrid::OnLeftDown, this);
    m_window->Bind(wxEVT_LEFT_UP, &ViewGrid::OnLeftUp, this);
    m_window->Bind(wxEVT_LEFT_DCLICK, &ViewGrid::OnLeftDClick, this);
    m_window->Bind(wxEVT_RIGHT_DOWN, &ViewGrid::OnRightDown, this);
    m_window->Bind(wxEVT_MOTION, &ViewGrid::OnMotion, this);
}

ViewGrid::~ViewGrid()
{
    m_window->Unbind(wxEVT_LEFT_DOWN, &ViewGrid::OnLeftDown, this);
    m_window->Unbind(wxEVT_LEFT_UP, &ViewGrid::OnLeftUp, this);
    m_window->Unbind(wxEVT_LEFT_DCLICK, &ViewGrid::OnLeftDClick, this);
    m_window->Unbind(wxEVT_RIGHT_DOWN, &ViewGrid::OnRightDown, this);
    m_window->Unbind(wxEVT_MOTION, &ViewGrid::OnMotion, this);
}

wxRect ViewGrid::ClientArea() const
{
    return wxRect(wxPoint(0, 0), m_window->GetClientSize());
}

void ViewGrid::Layout(const FrameLayout& layout)
{
    if (m_mode == FOUR_VIEWS)
    {
        // Each view first takes its home cell; ApplyOrder then moves it to the cell m_order gives
        // it.
        for (int k = 0; k < SLOT_COUNT; ++k)
        {
            m_views[k]->SetRect(ToRect(layout.cells[k]));
            m_views[k]->SetActive(true);
        }
        ApplyOrder();
        return;
    }
    for (int k = 0; k < SLOT_COUNT; ++k)
    {
        // Hidden views are set inactive so ViewAt and the mouse handlers skip them.
        const bool shown = k == m_mode;
        m_views[k]->SetRect(ToRect(shown ? layout.viewArea : HIDDEN_VIEW_BOX));
        m_views[k]->SetActive(shown);
    }
}

void ViewGrid::ApplyOrder()
{
    // View j holds home cell j when this runs, so view m_order[k]'s
    // rectangle is the cell that view k moves to.
    wxRect cells[SLOT_COUNT];
    // All rectangles are read before any is set; setting while reading would overwrite a home cell
    // still needed. Example: m_order {1, 0, 2, 3} sends view 0 to cell 1 and view 1 to cell 0.
    for (int k = 0; k < SLOT_COUNT; ++k)
        cells[k] = m_views[m_order[k]]->GetScreenRect();
    for (int k = 0; k < SLOT_COUNT; ++k)
        m_views[k]->SetRect(cells[k]);
}

bool ViewGrid::Swap(int a, int b)
{
    if (m_mode != FOUR_VIEWS || a < 0 || a >= SLOT_COUNT || b < 0 || b >= SLOT_COUNT || a == b)
        return false;
    // Swapping m_order along with the rectangles keeps a later Layout putting both views where
    // they now are.
    std::swap(m_order[a], m_order[b]);
    CDeviceDisplay& viewA = *m_views[a];
    CDeviceDisplay& viewB = *m_views[b];
    const wxRect rectA = viewA.GetScreenRect();
    viewA.SetRect(viewB.GetScreenRect());
    viewB.SetRect(rectA);
    // Each view shows its chart as last drawn, at the new place.
    RefreshArea(*m_window, viewA.PaintOnCanvas(false, false));
    RefreshArea(*m_window, viewB.PaintOnCanvas(false, false));
    // Update paints the refreshed areas now instead of at the next idle paint.
    m_window->Update();
    return true;
}

void ViewGrid::ResetOrder(const FrameLayout& layout)
{
    // In the single view the order is left as it is.
    if (m_mode != FOUR_VIEWS)
        return;
    for (int k = 0; k < SLOT_COUNT; ++k)
        m_order[k] = k;
    Layout(layout);
    m_window->Refresh(false);
}

int ViewGrid::ViewAt(const wxPoint& p) const
{
    for (int k = 0; k < SLOT_COUNT; ++k)
    {
        const CDeviceDisplay& view = *m_views[k];
        // Grid cells do not overlap, so at most one view matches; the bar and the dropped odd
        // pixel column give -1.
        if (view.IsActive() && view.GetScreenRect().Contains(p))
            return k;
    }
    return -1;
}

void ViewGrid::DrawViewAtOnce(int n, bool drawChart, bool rebuild)
{
    // Drawn into the view's canvas; the paint event copies it to the screen.
    const wxRect area = m_views[n]->PaintOnCanvas(drawChart, rebuild);
    if (area.IsEmpty())
        return;
    RefreshArea(*m_window, area);
    m_window->Update();
}

void ViewGrid::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    // The press point is kept in both modes for click detection, but a drag starts only in the
    // grid.
    m_leftDownPos = p;
    if (m_mode == FOUR_VIEWS)
        m_dragStart = p;
    const int k = ViewAt(p);
    if (k != -1)
        m_host.SelectDevice(k);
    event.Skip();
}

void ViewGrid::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    m_window->SetCursor(*wxSTANDARD_CURSOR);
    const wxPoint up = event.GetPosition();
    // Clearing the press point at once means a release without a recorded press never counts as a
    // click.
    const wxPoint down = std::exchange(m_leftDownPos, NO_POINT);
    // A click, not a drag, on a view's limits; the dialog opens once the
    // mouse events of the click are through.
    const int clicked = ViewAt(up);
    // Example: a press at (100, 50) and a release at (103, 48) move 3 and 2 pixels, within
    // CLICK_SLOP, so they form a click; a release at (104, 50) does not.
    if (down != NO_POINT && std::abs(up.x - down.x) <= CLICK_SLOP && std::abs(up.y - down.y) <= CLICK_SLOP &&
        clicked != -1 && m_views[clicked]->IsOnLimits(up))
        m_window->CallAfter([this, clicked] { m_host.OpenAlarmSettings(clicked); });
    if (m_dragStart == NO_POINT)
        return;
    const int a = ViewAt(m_dragStart);
    const int b = ViewAt(event.GetPosition());
    // A press or release outside every view gives -1, which Swap refuses; a release on the same
    // view swaps nothing.
    if (a != b)
        Swap(a, b);
    m_dragStart = NO_POINT;
}

void ViewGrid::OnLeftDClick(wxMouseEvent& event)
{
    event.Skip();
    // A double click on a grid view shows that view alone; elsewhere in the grid the mode stays.
    // In the single view any double click returns to the grid, in the kept order.
    if (m_mode == FOUR_VIEWS)
    {
        const int k = ViewAt(event.GetPosition());
        if (k != -1)
        {
            m_mode = k;
            m_host.SelectDevice(k);
        }
    }
    else
    {
        m_mode = FOUR_VIEWS;
    }
    // The layout is recomputed from the client area, since the grid stores none.
    Layout(ComputeFrameLayout(ToBox(ClientArea())));
    m_window->Refresh(false);
}

void ViewGrid::TakeChartPoint(int k, const wxPoint& p)
{
    const ChartHit hit = m_views[k]->HandleChartPoint(p);
    // Nothing is reported or redrawn when the point hit nothing; the host hears of the hit before
    // the view is redrawn.
    if (hit.kind == ChartHitKind::None)
        return;
    m_host.OnChartHit(k, hit);
    DrawViewAtOnce(k, true, false);
}

void ViewGrid::OnRightDown(wxMouseEvent& event)
{
    event.Skip();
    m_rightDownPos = event.GetPosition();
    // In the single view the shown view takes the point wherever the press lands.
    const int k = m_mode == FOUR_VIEWS ? ViewAt(m_rightDownPos) : m_mode;
    if (k != -1)
        TakeChartPoint(k, m_rightDownPos);
}

void ViewGrid::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint p = event.GetPosition();
    if (m_dragStart != NO_POINT)
    {
        if (event.LeftIsDown())
        {
            m_window->SetCursor(wxCursor(wxCURSOR_SIZING));
        }
        else
        {
            m_dragStart = NO_POINT;
            m_window->SetCursor(*wxSTANDARD_CURSOR);
        }
        // While a left drag is on, right-button tracking is dropped.
        m_rightDownPos = NO_POINT;
        return;
    }
    if (event.RightIsDown())
    {
        // A right drag moves the cursor of a single view only while it stays
        // left of, inside or right of the plot, wherever it began.
        if (m_mode != FOUR_VIEWS)
        {
            CDeviceDisplay& view = *m_views[m_mode];
            const wxPoint origin = view.GetScreenRect().GetPosition();
            const CTrendChart& chart = *view.GetTrendChart();
            if (chart.AxisZone(p - origin) == chart.AxisZone(m_rightDownPos - origin))
                TakeChartPoint(m_mode, p);
        }
        return;
    }
    // Motion with neither button held clears the right press point.
    m_rightDownPos = NO_POINT;
}
