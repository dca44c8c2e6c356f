#pragma once

#include <array>

#include <wx/gdicmn.h>

#include "device/device_monitor.h"
#include "frame/view_geometry.h"

class CDeviceDisplay;
struct ChartHit;
class wxMouseEvent;
class wxWindow;

constexpr int FOUR_VIEWS = 4;

// What the grid asks of the window it lives in.
class ViewGridHost
{
public:
    virtual ~ViewGridHost() = default;
    // The user picked a slot's view (a click, a double click).
    virtual void SelectDevice(int slot) = 0;
    // A right click or drag hit the chart of a slot's view; the grid redraws
    // the view afterwards.
    virtual void OnChartHit(int slot, const ChartHit& hit) = 0;
    // A left click on the limits of a slot's view (under its numbers' labels
    // or on a limit line of its chart): the alarm settings, after the click.
    virtual void OpenAlarmSettings(int slot) = 0;
};

// The device views in the main frame's client area: one view alone or four
// in a 2 x 2 grid, the grid's order (a left drag swaps two views), a double
// click between the two modes, the chart read-out cursor that a right
// click or drag moves, and a left click on a view's limits. It handles the
// window's mouse events itself.
//
// Thread rules: GUI thread only.
class ViewGrid
{
public:
    ViewGrid(wxWindow* window, const std::array<CDeviceDisplay*, SLOT_COUNT>& views, ViewGridHost& host);
    ~ViewGrid();
    ViewGrid(const ViewGrid&) = delete;
    ViewGrid& operator=(const ViewGrid&) = delete;

    // Places the views in the layout (one alone or the grid, in the grid's order).
    void Layout(const FrameLayout& layout);
    // 0..3: that slot's view alone; FOUR_VIEWS: the grid.
    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    // Grid cell of each slot's view.
    const std::array<int, SLOT_COUNT>& Order() const { return m_order; }
    // Swaps the cells of two views of the grid and shows them at once; false
    // (nothing done) outside the grid or for the same or an unknown slot.
    bool Swap(int a, int b);
    // Every view back to its own cell.
    void ResetOrder(const FrameLayout& layout);
    // The slot whose shown view contains p (client coordinates), or -1.
    int ViewAt(const wxPoint& p) const;
    // Draws view n into its canvas and gets it to the screen now.
    void DrawViewAtOnce(int n, bool drawChart, bool rebuild);

private:
    void ApplyOrder();
    wxRect ClientArea() const;
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    // A right click or drag at p on view k's chart.
    void TakeChartPoint(int k, const wxPoint& p);
    void OnMotion(wxMouseEvent& event);

    wxWindow* m_window;
    std::array<CDeviceDisplay*, SLOT_COUNT> m_views;
    ViewGridHost& m_host;
    std::array<int, SLOT_COUNT> m_order{0, 1, 2, 3};
    int m_mode = FOUR_VIEWS;
    // Where a left drag in the grid began, and where the right button last
    // went down; (-1, -1) when unset.
    wxPoint m_dragStart{-1, -1};
    wxPoint m_rightDownPos{-1, -1};
    wxPoint m_leftDownPos{-1, -1};
};
