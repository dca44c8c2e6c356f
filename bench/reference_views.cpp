// The bare screen work of four live views, as a yardstick for the monitor:
// four 400 x 300 views side by side in one frame, each drawing a new sample
// into a 300 x 100 wave strip of an off-screen bitmap once per frame and
// marking the strip dirty with RefreshRect, painted through a paint handler.
// Nothing else: no serial port, no decoding, no numbers, no chart.
//
//   reference_views --rate F --seconds S [--paint forced|coalesced]
//
// forced (the default): Update after every frame runs a paint cycle per
// frame. coalesced: no paint is forced; the toolkit paints the dirty strips
// at its own pace, at most once per display refresh.
//
// Frames are drawn at F a second (the clock decides how many are due at
// each timer tick, as the monitor draws what arrived), for S seconds; then
// the program ends.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/timer.h>

namespace
{
constexpr int VIEW_COUNT = 4;
constexpr int VIEW_WIDTH = 400;
constexpr int VIEW_HEIGHT = 300;
constexpr int STRIP_WIDTH = 300;
constexpr int STRIP_HEIGHT = 100;
constexpr int STRIP_TOP = VIEW_HEIGHT - STRIP_HEIGHT;

using Clock = std::chrono::steady_clock;

class ReferenceFrame : public wxFrame
{
public:
    ReferenceFrame(double rate, double seconds, bool forced)
        : wxFrame(nullptr, wxID_ANY, "reference views"), rate(rate), seconds(seconds), forced(forced),
          strip(STRIP_WIDTH * VIEW_COUNT, STRIP_HEIGHT)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetClientSize(VIEW_WIDTH * 2, VIEW_HEIGHT * 2);
        {
            wxMemoryDC dc(strip);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
        }
        Bind(wxEVT_PAINT, &ReferenceFrame::OnPaint, this);
        Bind(wxEVT_TIMER, &ReferenceFrame::OnTimer, this);
        timer.SetOwner(this);
    }

    void Start()
    {
        start = Clock::now();
        timer.Start(std::max(1, static_cast<int>(1000.0 / rate / 2)));
    }

private:
    // The view k's strip in frame client coordinates (2 x 2 layout).
    static wxRect StripRect(int k)
    {
        return wxRect((k % 2) * VIEW_WIDTH + (VIEW_WIDTH - STRIP_WIDTH) / 2,
                      (k / 2) * VIEW_HEIGHT + STRIP_TOP, STRIP_WIDTH, STRIP_HEIGHT);
    }

    void OnTimer(wxTimerEvent&)
    {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed >= seconds)
        {
            timer.Stop();
            Close(true);
            return;
        }
        const long due = static_cast<long>(elapsed * rate);
        for (; drawn < due; ++drawn)
            DrawFrame();
    }

    // One sample more on every strip: erase the column ahead, draw the
    // segment, and mark each strip dirty (and paint them now when forced).
    void DrawFrame()
    {
        const int x = static_cast<int>(drawn % STRIP_WIDTH);
        const int y = STRIP_HEIGHT / 2 +
                      static_cast<int>(40 * std::sin(static_cast<double>(drawn) * 0.1));
        {
            wxMemoryDC dc(strip);
            for (int k = 0; k < VIEW_COUNT; ++k)
            {
                const int left = k * STRIP_WIDTH;
                dc.SetPen(*wxBLACK_PEN);
                dc.DrawLine(left + x, 0, left + x, STRIP_HEIGHT);
                dc.SetPen(*wxGREEN_PEN);
                dc.DrawLine(left + (x > 0 ? x - 1 : x), lastY, left + x, y);
            }
        }
        lastY = y;
        for (int k = 0; k < VIEW_COUNT; ++k)
            RefreshRect(StripRect(k), false);
        if (forced)
            Update();
    }

    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        wxMemoryDC source(strip);
        for (int k = 0; k < VIEW_COUNT; ++k)
        {
            const wxRect r = StripRect(k);
            dc.Blit(r.x, r.y, r.width, r.height, &source, k * STRIP_WIDTH, 0);
        }
    }

    const double rate;
    const double seconds;
    const bool forced;
    wxBitmap strip;
    wxTimer timer;
    Clock::time_point start;
    long drawn = 0;
    int lastY = STRIP_HEIGHT / 2;
};

class ReferenceApp : public wxApp
{
public:
    bool OnInit() override
    {
        double rate = 60;
        double seconds = 60;
        bool forced = true;
        for (int k = 1; k + 1 < argc; k += 2)
        {
            const wxString flag = argv[k];
            if (flag == "--paint")
            {
                const wxString mode = argv[k + 1];
                if (mode != "forced" && mode != "coalesced")
                    return Usage();
                forced = mode == "forced";
                continue;
            }
            double value = 0;
            if (!wxString(argv[k + 1]).ToCDouble(&value) || value <= 0)
                return Usage();
            if (flag == "--rate")
                rate = value;
            else if (flag == "--seconds")
                seconds = value;
            else
                return Usage();
        }
        if (argc % 2 == 0)
            return Usage();
        auto* frame = new ReferenceFrame(rate, seconds, forced);
        frame->Show();
        frame->Start();
        return true;
    }

private:
    static bool Usage()
    {
        std::fprintf(stderr, "usage: reference_views [--rate F] [--seconds S] [--paint forced|coalesced]\n");
        return false;
    }
};
} // namespace

wxIMPLEMENT_APP(ReferenceApp);
