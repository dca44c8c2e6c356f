#include "frame/view_geometry.h"

#include <algorithm>

FrameLayout ComputeFrameLayout(const LayoutBox& client)
{
    const int w = client.width & ~1;
    const int h = client.height;
    const int barHeight = BAR_HEIGHT + h % 2;
    const int barTop = client.y + h - barHeight;

    // A window manager may size the window below the bar at first; no part
    // gets a negative size then, which the toolkit refuses.
    const int viewHeight = std::max(0, h - barHeight);

    FrameLayout layout;
    layout.devicePanel = {client.x, barTop, DEVICE_PANEL_WIDTH, barHeight};
    layout.commandPanel = {client.x + DEVICE_PANEL_WIDTH, barTop, std::max(0, w - DEVICE_PANEL_WIDTH), barHeight};
    layout.viewArea = {client.x, client.y, w, viewHeight};

    const int cellWidth = w / 2;
    const int cellHeight = viewHeight / 2;
    for (int c = 0; c < GRID_CELLS; ++c)
        layout.cells[c] = {client.x + (c % 2) * cellWidth, client.y + (c / 2) * cellHeight, cellWidth,
                           cellHeight};
    return layout;
}
