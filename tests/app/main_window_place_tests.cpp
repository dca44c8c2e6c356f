#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/frame.h>

#include "app/main_window_place.h"
#include "settings/ini_file.h"
#include "settings/window_settings.h"
#include "test_support.h"

namespace
{
// A frame placed from the settings and shown, as start-up does.
class PlacedFrame
{
public:
    explicit PlacedFrame(CIniFile& ini) : m_frame(new wxFrame(nullptr, wxID_ANY, "placed"))
    {
        PlaceMainWindow(*m_frame, ini);
        m_frame->Show();
        EXPECT_TRUE(WaitFor([this] { return m_frame->IsShownOnScreen(); }));
    }
    ~PlacedFrame() { m_frame->Destroy(); }
    wxFrame& operator*() { return *m_frame; }
    wxFrame* operator->() { return m_frame; }

private:
    wxFrame* m_frame;
};

wxRect Stored(const CIniFile& ini)
{
    WindowPlacement placement;
    if (!ReadWindowPlacement(ini, placement))
        return wxRect();
    return wxRect(placement.normal.x, placement.normal.y, placement.normal.width, placement.normal.height);
}

// The first start fills the screen (the test display has no window manager
// to maximise it); a window moved and resized comes back there at the next
// start, and one whose place lies off every screen comes back centred.
TEST(MainWindowPlace, FirstStartFillsTheScreenThenTheLastPlaceIsKept)
{
    TempDir dir;
    const wxRect screen = wxDisplay(0u).GetClientArea();
    CIniFile ini(dir.File("SpO2.ini"), true);
    {
        PlacedFrame frame(ini);
        EXPECT_TRUE(WaitFor([&] { return frame->GetRect() == screen; })) << "not the whole screen";
        EXPECT_EQ(frame->GetMinSize(), wxSize(MAIN_WINDOW_MIN_WIDTH, MAIN_WINDOW_MIN_HEIGHT));

        const wxRect moved(60, 50, 900, 700);
        frame->SetSize(moved);
        EXPECT_TRUE(WaitFor([&] { return Stored(ini) == moved; })) << "stored " << Stored(ini).x << ","
                                                                    << Stored(ini).y << " " << Stored(ini).width
                                                                    << "x" << Stored(ini).height;
    }
    ASSERT_TRUE(ini.Save());

    CIniFile next(dir.File("SpO2.ini"), true);
    {
        PlacedFrame frame(next);
        EXPECT_TRUE(WaitFor([&] { return frame->GetRect() == wxRect(60, 50, 900, 700); }));
    }

    StoreWindowPlacement(next, {{5000, 5000, 900, 700}, false});
    PlacedFrame lost(next);
    const wxRect centred(screen.x + (screen.width - 900) / 2, screen.y + (screen.height - 700) / 2, 900, 700);
    EXPECT_TRUE(WaitFor([&] { return lost->GetRect() == centred; }));
}
} // namespace
