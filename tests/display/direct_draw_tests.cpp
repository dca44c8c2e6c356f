/*
 * Checks that DirectDraw reproduces, pixel for pixel, what a wxDC draws in classic drawing mode.
 * Each scene is drawn twice on identical 160 x 120, 24-bit bitmaps cleared to the same background:
 * once with DC calls and ClassicPen, once with DirectDraw's StrokeLines or FillRect. The two
 * images are then compared channel by channel.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "display/classic_dc.h"
#include "display/direct_draw.h"

namespace
{
constexpr int WIDTH = 160;
constexpr int HEIGHT = 120;

// Draws with draw on a fresh canvas in classic mode and returns its pixels.
template <typename Draw>
wxImage Drawn(Draw&& draw)
{
    wxBitmap bitmap(WIDTH, HEIGHT, 24);
    {
        // The memory DC lives in its own block, so it releases the bitmap before ConvertToImage
        // reads it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(10, 100, 200)));
        dc.Clear();
        UseClassicDrawing(dc);
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

int DifferentPixels(const wxImage& a, const wxImage& b)
{
    // Counts the pixels where red, green or blue differs; 0 means the images are identical.
    int different = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            different += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                         a.GetBlue(x, y) != b.GetBlue(x, y);
    return different;
}
} // namespace

// Drawn directly or through the DC, traces of every pen width the views use
// (sharp turns included, where the mitred joins reach out) and filled
// rectangles come out pixel for pixel the same.
TEST(DirectDraw, DrawsThePixelsTheDcDraws)
{
    // The fixed seed 7 makes the random traces, and so any failure, repeat from run to run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> y(5, HEIGHT - 6);
    for (int width = 1; width <= 4; ++width)
    {
        for (int trace = 0; trace < 5; ++trace)
        {
            SCOPED_TRACE(testing::Message() << "pen width " << width << ", trace " << trace);
            std::vector<wxPoint> points;
            // The x step is 1, 2 or 3 by trace, so the traces range from dense zigzags to longer
            // segments, and y keeps each point 5 pixels inside the top and bottom.
            for (int x = 3; x < WIDTH - 3; x += 1 + trace % 3)
                points.emplace_back(x, y(random));
            const wxColour colour(0, 255, 0);
            const wxImage viaDc = Drawn([&](wxDC& dc) {
                dc.SetPen(ClassicPen(colour, width));
                dc.DrawLines(static_cast<int>(points.size()), points.data());
                dc.SetPen(wxNullPen);
            });
            const wxImage direct = Drawn([&](wxDC& dc) {
                DirectDraw(dc).StrokeLines(points.data(), static_cast<int>(points.size()), colour, width);
            });
            EXPECT_EQ(0, DifferentPixels(viaDc, direct));
        }
    }

    // A single pixel, a 1-high row, a 1-wide column, a general rectangle, and one running 10
    // pixels past the canvas's right and bottom edges. Each gets its own blue value, taken from
    // its x.
    const wxRect rects[] = {{0, 0, 1, 1}, {3, 4, 30, 1}, {20, 10, 1, 50}, {17, 9, 41, 77}, {150, 110, 20, 20}};
    const wxImage viaDc = Drawn([&](wxDC& dc) {
        // A transparent pen makes DrawRectangle fill only the brush area, which must match what
        // FillRect draws for the same rectangle.
        dc.SetPen(*wxTRANSPARENT_PEN);
        for (const wxRect& r : rects)
        {
            dc.SetBrush(wxBrush(wxColour(192, 192, r.x), wxBRUSHSTYLE_SOLID));
            dc.DrawRectangle(r);
        }
    });
    const wxImage direct = Drawn([&](wxDC& dc) {
        DirectDraw draw(dc);
        for (const wxRect& r : rects)
            draw.FillRect(r, wxColour(192, 192, r.x));
    });
    EXPECT_EQ(0, DifferentPixels(viaDc, direct));
}
