/*
 * Reads and writes the main window's placement and the large-numbers flag in section "Window" of
 * the settings file, and fits a stored placement onto the current screens. ReadWindowPlacement
 * fills a local copy and assigns it only when all five keys parse in range, so a partly bad
 * section leaves the caller's value untouched. FitOnScreens keeps the stored position when a
 * grabbable strip of the title bar lies on some work area, else centres on the first area, and
 * clamps the size in both cases.
 */
#include "settings/window_settings.h"

#include <algorithm>

#include <wx/string.h>

#include "settings/ini_file.h"

namespace
{
const char* const SECTION = "Window";

// Far beyond any screen: a larger value is no size or place a window had.
constexpr long COORDINATE_LIMIT = 100000;
// How much of the title bar must lie on a screen for the window to stay.
constexpr int GRAB_WIDTH = 100;
constexpr int GRAB_HEIGHT = 20;

bool ReadNumber(const CIniFile& ini, const char* key, long low, long high, int& value)
{
    wxString text;
    long number = 0;
    // Fails on a missing key, on text that ToLong rejects, or on a value outside low..high; the
    // range check also keeps the cast to int below from overflowing.
    if (!ini.GetString(SECTION, key, text) || !text.ToLong(&number) || number < low || number > high)
        return false;
    value = static_cast<int>(number);
    return true;
}

int Overlap(int a, int aLength, int b, int bLength)
{
    // Length of the intersection of two intervals, 0 when they do not meet: a=0, length 300 and
    // b=200, length 500 give min(300, 700) - max(0, 200) = 100.
    return std::max(0, std::min(a + aLength, b + bLength) - std::max(a, b));
}
} // namespace

bool ReadWindowPlacement(const CIniFile& ini, WindowPlacement& placement)
{
    WindowPlacement read;
    int maximized = 0;
    if (!ReadNumber(ini, "x", -COORDINATE_LIMIT, COORDINATE_LIMIT, read.normal.x) ||
        !ReadNumber(ini, "y", -COORDINATE_LIMIT, COORDINATE_LIMIT, read.normal.y) ||
        !ReadNumber(ini, "width", MAIN_WINDOW_MIN_WIDTH, COORDINATE_LIMIT, read.normal.width) ||
        !ReadNumber(ini, "height", MAIN_WINDOW_MIN_HEIGHT, COORDINATE_LIMIT, read.normal.height) ||
        !ReadNumber(ini, "maximized", 0, 1, maximized))
        return false;
    read.maximized = maximized == 1;
    placement = read;
    return true;
}

void StoreWindowPlacement(CIniFile& ini, const WindowPlacement& placement)
{
    ini.AddSection(SECTION);
    ini.SetString(SECTION, "x", wxString::Format("%d", placement.normal.x));
    ini.SetString(SECTION, "y", wxString::Format("%d", placement.normal.y));
    ini.SetString(SECTION, "width", wxString::Format("%d", placement.normal.width));
    ini.SetString(SECTION, "height", wxString::Format("%d", placement.normal.height));
    ini.SetString(SECTION, "maximized", placement.maximized ? "1" : "0");
}

bool ReadLargeNumbers(const CIniFile& ini)
{
    wxString text;
    // Only the exact text "1" turns the layout on.
    return ini.GetString(SECTION, "large_numbers", text) && text == "1";
}

void StoreLargeNumbers(CIniFile& ini, bool on)
{
    ini.AddSection(SECTION);
    ini.SetString(SECTION, "large_numbers", on ? "1" : "0");
}

ScreenBox FitOnScreens(const ScreenBox& stored, const std::vector<ScreenBox>& workAreas)
{
    if (workAreas.empty())
        return stored;
    const ScreenBox* screen = nullptr;
    for (const ScreenBox& area : workAreas)
    {
        if (Overlap(stored.x, stored.width, area.x, area.width) >= GRAB_WIDTH &&
            Overlap(stored.y, GRAB_HEIGHT, area.y, area.height) >= GRAB_HEIGHT)
        {
            screen = &area;
            break;
        }
    }
    const ScreenBox& on = screen ? *screen : workAreas.front();
    ScreenBox fitted = stored;
    // The minimum wins over the screen: a 1920-wide window on a 640-wide area becomes max(800,
    // 640) = 800.
    fitted.width = std::max(MAIN_WINDOW_MIN_WIDTH, std::min(stored.width, on.width));
    fitted.height = std::max(MAIN_WINDOW_MIN_HEIGHT, std::min(stored.height, on.height));
    if (!screen)
    {
        // Centred on the first area; when the window is larger than the area, the max keeps its
        // left or top edge on the area's edge.
        fitted.x = on.x + std::max(0, (on.width - fitted.width) / 2);
        fitted.y = on.y + std::max(0, (on.height - fitted.height) / 2);
    }
    return fitted;
}
