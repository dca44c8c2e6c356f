#pragma once

// A main frame as start-up makes it, shown on screen, for the tests of the
// command bar and the view layout; with helpers that read the bar's images
// and play the user with the real mouse.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "frame/command_bar.h"
#include "frame/spo2_frm.h"
#include "resources/images.h"
#include "resources/images_svg.h"
#include "test_support.h"

// The name of the resource image a bitmap shows, "" for none, "?" for an
// image that is no resource.
inline std::string ImageName(const wxBitmap& shown)
{
    static const std::map<std::string, wxImage> images = [] {
        std::map<std::string, wxImage> all;
        for (const std::string& name : ResourceImageNames())
            all[name] = ResourceBitmap(name).ConvertToImage();
        return all;
    }();
    if (!shown.IsOk())
        return "";
    const wxImage image = shown.ConvertToImage();
    for (const auto& [name, candidate] : images)
    {
        if (candidate.GetSize() != image.GetSize() || candidate.HasAlpha() != image.HasAlpha())
            continue;
        const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
        if (memcmp(candidate.GetData(), image.GetData(), pixels * 3) != 0)
            continue;
        if (image.HasAlpha() && memcmp(candidate.GetAlpha(), image.GetAlpha(), pixels) != 0)
            continue;
        return name;
    }
    return "?";
}

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No real serial port is probed: the frame's detection looks here.
        setenv("SPO2_PORT_DIR", ports.Path().c_str(), 1);
        frame = new SPO2Frm(nullptr, 1, "SPO2", wxDefaultPosition, wxDefaultSize,
                            wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxMINIMIZE_BOX |
                                wxMAXIMIZE_BOX | wxCLOSE_BOX);
        frame->SetMinSize(wxSize(800, 600));
        frame->SetSize(wxSize(800, 600));
        frame->Centre(wxBOTH);
        frame->Show(true);
        ASSERT_TRUE(WaitFor([this] { return frame->IsShownOnScreen(); }));
        ASSERT_TRUE(WaitFor([this] { return frame->GetClientSize() == wxSize(800, 600); }));
    }

    void TearDown() override
    {
        if (!wxTopLevelWindows.Find(frame))
            return;
        // Idle slots close without questions.
        for (int i = 0; i < SLOT_COUNT; ++i)
            frame->Monitor().SetState(i, SlotState::Idle);
        frame->Close(true);
        WaitFor([this] { return !wxTopLevelWindows.Find(frame); }, 2000);
    }

    wxBitmapButton* Button(int id) const
    {
        auto* button = wxDynamicCast(frame->FindWindow(id), wxBitmapButton);
        EXPECT_NE(button, nullptr) << "button " << id;
        return button;
    }
    wxStaticText* Label() const { return wxDynamicCast(frame->FindWindow(ID_INFO_LABEL), wxStaticText); }
    std::string Normal(int id) const { return ImageName(Button(id)->GetBitmapLabel()); }
    std::string Hover(int id) const { return ImageName(Button(id)->GetBitmapCurrent()); }
    std::string Disabled(int id) const { return ImageName(Button(id)->GetBitmapDisabled()); }

    // A button pressed the way the toolkit reports a click.
    void Press(int id)
    {
        wxBitmapButton* button = Button(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    // Slot n with a running session on COM<port>.
    void MakeLive(int n, int port, const wxString& name = "")
    {
        frame->Session(n).person.SetName(name);
        frame->Monitor().SetState(n, SlotState::Live, port);
    }

    // Fills slot n's session with `seconds` records, one a second from
    // second 1001 on.
    void FillRing(int n, int seconds)
    {
        CPacketRing& ring = frame->Session(n).Ring();
        ring.Clear();
        for (int i = 0; i < seconds; ++i)
        {
            const uint8_t f[5] = {0x80, 64, 5, static_cast<uint8_t>(60 + i % 40),
                                  static_cast<uint8_t>(90 + i % 8)};
            ASSERT_TRUE(ring.Decode(f, 1001 + i));
        }
    }

    wxRect ViewRect(int n) const { return frame->Slot(n).view->GetScreenRect(); }
    static wxPoint Centre(const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); }

    TempDir ports;
    SPO2Frm* frame = nullptr;
};

// The real mouse, through the X server: every action waits until the frame
// has received what it caused.
class RealMouse
{
public:
    explicit RealMouse(wxWindow* window) : m_window(window)
    {
        m_window->Bind(wxEVT_LEFT_DOWN, &RealMouse::OnMouse, this);
        m_window->Bind(wxEVT_LEFT_UP, &RealMouse::OnMouse, this);
        m_window->Bind(wxEVT_LEFT_DCLICK, &RealMouse::OnMouse, this);
        m_window->Bind(wxEVT_MOTION, &RealMouse::OnMouse, this);
    }
    ~RealMouse()
    {
        m_window->Unbind(wxEVT_LEFT_DOWN, &RealMouse::OnMouse, this);
        m_window->Unbind(wxEVT_LEFT_UP, &RealMouse::OnMouse, this);
        m_window->Unbind(wxEVT_LEFT_DCLICK, &RealMouse::OnMouse, this);
        m_window->Unbind(wxEVT_MOTION, &RealMouse::OnMouse, this);
    }

    // Moves to p (client coordinates of the frame).
    bool MoveTo(const wxPoint& p)
    {
        const int before = m_counts[wxEVT_MOTION];
        m_sim.MouseMove(m_window->ClientToScreen(p));
        return WaitFor([&] { return m_counts[wxEVT_MOTION] > before; });
    }
    bool Down() { return Act(wxEVT_LEFT_DOWN, [this] { m_sim.MouseDown(); }); }
    bool Up() { return Act(wxEVT_LEFT_UP, [this] { m_sim.MouseUp(); }); }
    bool Click(const wxPoint& p)
    {
        SpaceClicks();
        return MoveTo(p) && Down() && Up();
    }
    bool DoubleClick(const wxPoint& p)
    {
        SpaceClicks();
        return MoveTo(p) && Act(wxEVT_LEFT_DCLICK, [this] { m_sim.MouseDblClick(); }) &&
               WaitFor([this] { return m_counts[wxEVT_LEFT_UP] >= m_counts[wxEVT_LEFT_DOWN]; });
    }
    // Press at from, move there in steps with the button held, release at to.
    bool Drag(const wxPoint& from, const wxPoint& to)
    {
        SpaceClicks();
        if (!MoveTo(from) || !Down())
            return false;
        for (int step = 1; step <= 4; ++step)
        {
            const wxPoint p = from + wxPoint((to.x - from.x) * step / 4, (to.y - from.y) * step / 4);
            if (!MoveTo(p))
                return false;
        }
        return Up();
    }
    // A click on a child window (a button of the bar); its mouse events do
    // not reach the frame, so the caller waits for what the click does.
    void ClickOn(wxWindow* child)
    {
        SpaceClicks();
        m_sim.MouseMove(child->ClientToScreen(wxPoint(child->GetSize().x / 2, child->GetSize().y / 2)));
        m_sim.MouseClick();
        m_lastClick = wxGetLocalTimeMillis();
    }
    int Count(wxEventType type) { return m_counts[type]; }

private:
    void OnMouse(wxMouseEvent& event)
    {
        ++m_counts[event.GetEventType()];
        event.Skip();
    }
    template <typename F>
    bool Act(wxEventType type, F act)
    {
        const int before = m_counts[type];
        act();
        m_lastClick = wxGetLocalTimeMillis();
        return WaitFor([&] { return m_counts[type] > before; });
    }
    // Two clicks closer than the toolkit's double-click time would be
    // merged into a double click.
    void SpaceClicks()
    {
        WaitFor([this] { return wxGetLocalTimeMillis() - m_lastClick > 450; }, 1000);
    }

    wxWindow* m_window;
    wxUIActionSimulator m_sim;
    std::map<wxEventType, int> m_counts;
    wxLongLong m_lastClick = 0;
};
