#pragma once

#include <vector>

class CIniFile;

// The main window's size and place as the settings file keeps them, in
// section "Window": x, y, width, height of the window when it is not
// maximised, and maximized (0 or 1). Window-free; GUI thread only, like the
// settings object.

// The smallest main window the views are laid out for.
constexpr int MAIN_WINDOW_MIN_WIDTH = 800;
constexpr int MAIN_WINDOW_MIN_HEIGHT = 600;

struct ScreenBox
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct WindowPlacement
{
    ScreenBox normal;  // outside the maximised state
    bool maximized = false;
};

// placement := the stored one; false (placement unchanged) when the
// section is missing or any value is no whole number in range, so that the
// window opens as at a first start.
bool ReadWindowPlacement(const CIniFile& ini, WindowPlacement& placement);
// Stores placement, adding the section if needed; the settings count as
// modified only when a value changes.
void StoreWindowPlacement(CIniFile& ini, const WindowPlacement& placement);

// The layout of the device views, key large_numbers of section "Window":
// 1 for the large-numbers layout, 0 (or anything else, or none) for the
// usual one. Storing marks the settings modified only when it changes.
bool ReadLargeNumbers(const CIniFile& ini);
void StoreLargeNumbers(CIniFile& ini, bool on);

// Where a stored window goes on the screens there are now (their work
// areas, the first the primary one): kept where it was when enough of its
// top strip, the title bar, lies on one screen to be grabbed; else centred
// on the primary screen. Never larger than the screen it lands on, nor
// smaller than the minimum size.
ScreenBox FitOnScreens(const ScreenBox& stored, const std::vector<ScreenBox>& workAreas);
