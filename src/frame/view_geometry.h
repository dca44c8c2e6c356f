#pragma once

#include <array>

// The arithmetic of the main frame's client area: where the two panels of
// the command bar go and where each device view is drawn, in one view alone
// or in the 2 x 2 grid. Integer pixels, divisions truncating toward zero.
// Plain functions of their arguments: callable from any thread.

constexpr int BAR_HEIGHT = 40;
constexpr int DEVICE_PANEL_WIDTH = 240;
constexpr int GRID_CELLS = 4;

// A rectangle in frame client coordinates.
struct LayoutBox
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const LayoutBox& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool Contains(int px, int py) const
    {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

// The size and place given to a view that is not shown.
constexpr LayoutBox HIDDEN_VIEW_BOX{0, 0, 1, 1};

struct FrameLayout
{
    LayoutBox devicePanel;
    LayoutBox commandPanel;
    // Above the bar; its width and height are even.
    LayoutBox viewArea;
    // The cells of the grid: c in column c % 2, row c / 2.
    std::array<LayoutBox, GRID_CELLS> cells;
};

// The layout of the client rectangle `client`: an odd width loses its last
// pixel column; the bar is BAR_HEIGHT high, one pixel more when the height
// is odd.
FrameLayout ComputeFrameLayout(const LayoutBox& client);
