#include "app/main_window_place.h"

#include <vector>

#include <wx/display.h>
#include <wx/toplevel.h>

#include "settings/ini_file.h"
#include "settings/window_settings.h"

namespace
{
ScreenBox ToBox(const wxRect& r)
{
    return ScreenBox{r.x, r.y, r.width, r.height};
}

std::vector<ScreenBox> WorkAreas()
{
    std::vector<ScreenBox> areas;
    const unsigned count = wxDisplay::GetCount();
    for (unsigned i = 0; i < count; ++i)
    {
        const wxDisplay display(i);
        const ScreenBox area = ToBox(display.GetClientArea());
        if (display.IsPrimary())
            areas.insert(areas.begin(), area);
        else
            areas.push_back(area);
    }
    return areas;
}

// What the window shows now: its place and size only while it is neither
// maximised nor minimised, so that the size it goes back to is kept.
void RememberPlacement(const wxTopLevelWindow& window, CIniFile& ini)
{
    if (window.IsIconized() || window.IsFullScreen())
        return;
    const wxRect rect = window.GetRect();
    const int display = wxDisplay::GetFromWindow(&window);
    const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // Without a window manager the maximised state is never cleared: a
    // window made smaller than its screen by hand is no longer maximised.
    const bool maximized =
        window.IsMaximized() && rect.width >= work.width * 9 / 10 && rect.height >= work.height * 9 / 10;
    WindowPlacement placement;
    const bool known = ReadWindowPlacement(ini, placement);
    placement.maximized = maximized;
    if (!maximized || !known)
        placement.normal = ToBox(rect);
    StoreWindowPlacement(ini, placement);
}
} // namespace

void PlaceMainWindow(wxTopLevelWindow& window, CIniFile& ini)
{
    window.SetMinSize(wxSize(MAIN_WINDOW_MIN_WIDTH, MAIN_WINDOW_MIN_HEIGHT));
    const std::vector<ScreenBox> areas = WorkAreas();
    WindowPlacement stored;
    if (ReadWindowPlacement(ini, stored))
    {
        const ScreenBox box = FitOnScreens(stored.normal, areas);
        window.SetSize(box.x, box.y, box.width, box.height);
        if (stored.maximized)
            window.Maximize();
    }
    else
    {
        // Without a window manager maximising does nothing: the window then
        // covers the primary screen's work area by its own size.
        if (!areas.empty())
        {
            const ScreenBox& screen = areas.front();
            window.SetSize(screen.x, screen.y, screen.width, screen.height);
        }
        window.Maximize();
    }
    auto remember = [&window, &ini](wxEvent& event) {
        event.Skip();
        RememberPlacement(window, ini);
    };
    window.Bind(wxEVT_MOVE, remember);
    window.Bind(wxEVT_SIZE, remember);
    window.Bind(wxEVT_MAXIMIZE, remember);
}
