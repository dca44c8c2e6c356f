/*
 * Tests CWaveDisplay, a sweeping trace of 300 sample slots, and CRestDisplay, a panel with a bar,
 * two hearts and a caption, all drawn onto ElementCanvas bitmaps. For the wave, the tests check
 * both the slot coordinates from GetPoints and the pixels. Incremental repaints are compared with
 * a reference wave that is invalidated and repainted whole for every sample, and each changed area
 * must hold every pixel that changed. For the rest panel, the tests check the layout rectangles
 * and which heart each beat flag draws. They also check the caption font and what Reset keeps.
 */
#include <gtest/gtest.h>

#include "display/classic_dc.h"
#include "display/rest_display.h"
#include "display/wave_display.h"
#include "element_canvas.h"

namespace
{
// The device view's wave: 300 samples from -3 (bottom edge) to 130 (top).
constexpr int SAMPLES = 300;
// The expected rows follow y = bottom - (v + 3) * height / 133, truncated, with v clamped to this
// range. In a box 190 high, 100 maps to 189 - 103 * 190 / 133 = 42, 0 maps to 185 and 50 maps to
// 114.
constexpr int MIN_VALUE = -3;
constexpr int MAX_VALUE = 130;

// Update takes a pointer to one sample, so the same value is sent `times` times.
void Feed(CWaveDisplay& wave, wxDC* dc, int value, int times)
{
    for (int i = 0; i < times; ++i)
        wave.Update(dc, &value);
}

// Looks down the whole column for at least one pixel of colour c.
bool ColumnHas(const wxImage& image, int x, Rgb c)
{
    return CountInColumn(image, x, 0, image.GetHeight() - 1, c) > 0;
}
} // namespace

// The 600-pixel width over 300 slots gives a step of 2. The newest sample sits at x 298 and the
// next slot still holding an old value at x 302, so columns 299 to 301 stay blank.
TEST(WaveDisplay, SweepLeavesATwoStepGapAheadOfTheNewestSample)
{
    // 600 wide: sample i at x = 2i. 190 high: value 0 at y 185, 100 at y 42.
    ElementCanvas canvas(600, 190);
    CWaveDisplay wave(wxRect(0, 0, 600, 190), SAMPLES, MIN_VALUE, MAX_VALUE, ToColour(YELLOW));

    Feed(wave, canvas.DC(), 100, 150);
    for (int i = 0; i < SAMPLES; ++i)
    {
        ASSERT_EQ(wave.GetPoints()[i].x, 2 * i) << "sample " << i;
        ASSERT_EQ(wave.GetPoints()[i].y, i < 150 ? 42 : 185) << "sample " << i;
    }
    wxImage image = canvas.Snapshot();
    EXPECT_EQ(PixelAt(image, 100, 42), YELLOW) << "new samples";
    EXPECT_EQ(PixelAt(image, 100, 185), BLACK);
    EXPECT_EQ(PixelAt(image, 297, 42), YELLOW) << "newest sample";
    for (int x = 299; x <= 301; ++x)
        EXPECT_FALSE(ColumnHas(image, x, YELLOW)) << "gap at column " << x;
    EXPECT_EQ(PixelAt(image, 303, 185), YELLOW) << "the first pass's flat line goes on";
    EXPECT_EQ(PixelAt(image, 303, 42), BLACK);
    EXPECT_EQ(PixelAt(image, 0, 100), LIGHT_GREY) << "frame";
    EXPECT_EQ(PixelAt(image, 599, 100), LIGHT_GREY) << "frame";

    // The last slot just written: one line across, no gap.
    Feed(wave, canvas.DC(), 100, 150);
    // The write position reaches 300 before it wraps. At that point nothing lies ahead of it, so
    // the trace runs unbroken.
    EXPECT_EQ(wave.GetWritePos(), SAMPLES);
    image = canvas.Snapshot();
    for (int x = 1; x < 598; ++x)
        ASSERT_EQ(PixelAt(image, x, 42), YELLOW) << "column " << x;

    // Sample 301 goes to slot 0; the gap is back between slots 0 and 2.
    Feed(wave, canvas.DC(), 50, 1);
    EXPECT_EQ(wave.GetWritePos(), 1);
    EXPECT_EQ(wave.GetPoints()[0].y, 114);
    image = canvas.Snapshot();
    for (int x = 1; x <= 3; ++x)
        EXPECT_FALSE(ColumnHas(image, x, YELLOW)) << "gap at column " << x;
    EXPECT_EQ(PixelAt(image, 5, 42), YELLOW);
}

// With the box 20 down, 130 maps to 209 - 190 = 19, one row above the box. The value 129 maps to
// 209 - 132 * 190 / 133 = 21.
TEST(WaveDisplay, SamplesOutsideTheRangeLieOnTheLimitLines)
{
    // 20 down: bottom row 209; the top limit line is the row above the box.
    ElementCanvas canvas(600, 215);
    const wxRect r(0, 20, 600, 190);
    CWaveDisplay wave(r, SAMPLES, MIN_VALUE, MAX_VALUE, ToColour(YELLOW));
    struct Case
    {
        const char* what;
        int value;
        int y;
    };
    const Case cases[] = {
        {"maximum", 130, 19},
        {"above the maximum", 500, 19},
        {"just below the maximum", 129, 21},
        {"minimum", -3, 209},
        {"below the minimum", -50, 209},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int slot = wave.GetWritePos();
        wave.Update(canvas.DC(), &c.value);
        EXPECT_EQ(wave.GetPoints()[slot].y, c.y);
    }

    wave.Reset();
    // After Reset the slots are refilled from 0. Slots 0 to 2 are clamped to the top line and
    // slots 3 to 5, at x 6 to 10, to the bottom line.
    Feed(wave, canvas.DC(), 500, 3);
    Feed(wave, canvas.DC(), -50, 3);
    const wxImage image = canvas.Snapshot();
    EXPECT_EQ(PixelAt(image, 1, 19), YELLOW) << "trace on the top limit line";
    EXPECT_EQ(PixelAt(image, 9, 209), YELLOW) << "trace on the bottom limit line";
}

// The expected pen is height / 96, raised to at least 2. Column 300 crosses the flat line once, so
// its count of yellow pixels is the pen width.
TEST(WaveDisplay, PenWidthFollowsTheHeight)
{
    struct Case
    {
        const char* what;
        int height;
        int penWidth;
    };
    const Case cases[] = {
        {"190 / 96 = 1, raised to 2", 190, 2},
        {"288 / 96", 288, 3},
        {"480 / 96", 480, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ElementCanvas canvas(600, c.height);
        CWaveDisplay wave(wxRect(0, 0, 600, c.height), SAMPLES, MIN_VALUE, MAX_VALUE,
                          ToColour(YELLOW));
        wave.Redraw(canvas.DC()); // the flat line of the initial zero samples
        EXPECT_EQ(CountInColumn(canvas.Snapshot(), 300, 0, c.height - 1, YELLOW), c.penWidth);
    }
}

TEST(WaveDisplay, NewRectangleTakesXAtTheNextRedrawAndYAtOnce)
{
    ElementCanvas canvas(600, 190);
    CWaveDisplay wave(wxRect(0, 0, 600, 190), SAMPLES, MIN_VALUE, MAX_VALUE, ToColour(YELLOW));
    wave.SetRect(wxRect(0, 0, 300, 100));

    Feed(wave, canvas.DC(), 100, 2);
    // The y uses the new height: 99 - 103 * 100 / 133 = 22. The x is still the old 2-pixel step.
    EXPECT_EQ(wave.GetPoints()[1], wxPoint(2, 22)) << "old x, y from the new height";

    wave.Redraw(canvas.DC());
    EXPECT_EQ(wave.GetPoints()[1], wxPoint(1, 22));
    // After Redraw the step is 1 pixel (300 wide over 300 slots). The untouched slot 2 still holds
    // the initial 0, which maps to 99 - 2 = 97.
    EXPECT_EQ(wave.GetPoints()[2], wxPoint(2, 99 - (3 * 100) / 133));
}

TEST(WaveDisplay, NothingWithoutDcAndFlatAtTheBottomAfterReset)
{
    ElementCanvas canvas(600, 190);
    CWaveDisplay wave(wxRect(0, 0, 600, 190), SAMPLES, MIN_VALUE, MAX_VALUE, ToColour(YELLOW));
    Feed(wave, nullptr, 100, 5);
    EXPECT_EQ(wave.GetWritePos(), 0) << "a sample without a DC is not stored";
    // Without a DC the canvas keeps its MARKER fill everywhere.
    EXPECT_FALSE(AnyPixelNot(canvas.Snapshot(), wxRect(0, 0, 600, 190), MARKER));

    Feed(wave, canvas.DC(), 100, 5);
    wave.Reset();
    EXPECT_EQ(wave.GetWritePos(), 0);
    // Reset puts every slot on the bottom row, 189, the minimum. This differs from the initial
    // zero samples, which sit at row 185.
    for (const wxPoint& p : wave.GetPoints())
        ASSERT_EQ(p.y, 189);
    wave.Redraw(canvas.DC());
    const wxImage image = canvas.Snapshot();
    EXPECT_EQ(PixelAt(image, 100, 189), YELLOW);
    EXPECT_EQ(PixelAt(image, 100, 42), BLACK) << "the old samples are gone";
}

TEST(WaveDisplay, EachSampleRepaintsOnlyItsBandWithThePixelsOfAWholeRepaint)
{
    // Steps of 2, 1, a half and an odd fraction of a pixel, pens 2 to 5
    // wide, spikes sharp enough for long mitred joins, clamped samples, and
    // more than one pass. The reference wave repaints itself whole for every
    // sample.
    struct Case
    {
        const char* what;
        wxRect rect;
    };
    const Case cases[] = {
        {"2-pixel steps", wxRect(0, 0, 600, 190)},
        {"1-pixel steps, off the origin", wxRect(7, 5, 300, 100)},
        {"half-pixel steps, 5-pixel pen", wxRect(0, 0, 150, 480)},
        {"odd steps, 3-pixel pen", wxRect(3, 2, 977, 290)},
    };
    // Repeats every 7 samples. The cycle includes a near-top value, zero, values above the maximum
    // and below the minimum (so clamped), and spread-out values in between.
    const auto sampleAt = [](int i) {
        switch (i % 7)
        {
        case 0: return 127;
        case 1: return 0;
        case 2: return 140;
        case 3: return -10;
        default: return (i * 37) % 128;
        }
    };
    // The checkpoints cover single steps at the start and the end of the first pass, the wrap at
    // 300 and a later pass.
    const int checkpoints[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 150, 299, 300, 301, 302, 303, 451, 750};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both canvases reach 20 pixels past the rectangle, so boxes away from the origin fit.
        const int w = c.rect.GetRight() + 20;
        const int h = c.rect.GetBottom() + 20;
        ElementCanvas banded(w, h);
        ElementCanvas whole(w, h);
        CWaveDisplay wave(c.rect, SAMPLES, MIN_VALUE, MAX_VALUE, ToColour(YELLOW));
        CWaveDisplay reference(c.rect, SAMPLES, MIN_VALUE, MAX_VALUE, ToColour(YELLOW));
        int fed = 0;
        for (int checkpoint : checkpoints)
        {
            for (; fed < checkpoint; ++fed)
            {
                const int v = sampleAt(fed);
                wave.Update(banded.DC(), &v);
                // Invalidate before each Update makes the reference repaint the whole element for
                // every sample.
                reference.Invalidate();
                reference.Update(whole.DC(), &v);
            }
            const wxImage a = banded.Snapshot();
            const wxImage b = whole.Snapshot();
            int differing = 0;
            wxPoint first;
            for (int y = c.rect.GetTop(); y <= c.rect.GetBottom(); ++y)
                for (int x = c.rect.GetLeft(); x <= c.rect.GetRight(); ++x)
                    if (PixelAt(a, x, y) != PixelAt(b, x, y) && differing++ == 0)
                        first = wxPoint(x, y);
            EXPECT_EQ(differing, 0) << "after " << checkpoint << " samples, first at ("
                                    << first.x << ", " << first.y << ")";
        }
    }
}

// The area a sample names is what a screen needs copied: every pixel that
// changed lies in it, and the trace drawn beside it lies in the trace area.
TEST(WaveDisplay, ChangedAreaHoldsEveryChangedPixel)
{
    for (const wxRect rect : {wxRect(7, 5, 300, 100), wxRect(3, 2, 977, 290)})
    {
        ElementCanvas canvas(rect.GetRight() + 20, rect.GetBottom() + 20);
        CWaveDisplay wave(rect, SAMPLES, MIN_VALUE, MAX_VALUE, ToColour(YELLOW));
        wave.Redraw(canvas.DC());
        // A full Redraw reports the whole rectangle as changed.
        EXPECT_EQ(wave.GetChangedArea(), rect);
        wxImage before = canvas.Snapshot();
        for (int i = 0; i < 320; ++i)
        {
            const int v = i % 5 == 0 ? 127 : (i * 37) % 128;
            wave.Update(canvas.DC(), &v);
            const wxRect changed = wave.GetChangedArea();
            ASSERT_FALSE(changed.IsEmpty());
            EXPECT_LT(changed.width, rect.width / 4) << i;
            // Each changed area must be narrower than a quarter of the width and lie inside the
            // trace area. Every pixel outside it must match the previous snapshot.
            EXPECT_TRUE(wave.GetTraceArea().Contains(changed)) << i;
            const wxImage after = canvas.Snapshot();
            for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
                for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
                {
                    if (!changed.Contains(x, y))
                    {
                        ASSERT_EQ(PixelAt(after, x, y), PixelAt(before, x, y))
                            << "sample " << i << " at (" << x << ", " << y << ")";
                    }
                }
            before = after;
        }
        // With no DC and no sample, nothing is drawn, and the changed area comes back empty.
        wave.Update(nullptr, nullptr);
        EXPECT_TRUE(wave.GetChangedArea().IsEmpty());
    }
}

TEST(WaveDisplay, AfterResetOrANewRectangleTheNextSampleRepaintsTheWholeElement)
{
    ElementCanvas canvas(620, 200);
    CWaveDisplay wave(wxRect(0, 0, 600, 190), SAMPLES, MIN_VALUE, MAX_VALUE, ToColour(YELLOW));
    Feed(wave, canvas.DC(), 100, 200);

    wave.Reset();
    Feed(wave, canvas.DC(), 50, 1);
    wxImage image = canvas.Snapshot();
    // Reset makes the next sample repaint everything, so the trace at 100 from before the reset
    // disappears.
    EXPECT_EQ(PixelAt(image, 100, 42), BLACK) << "the old trace is gone";
    EXPECT_EQ(PixelAt(image, 100, 189), YELLOW) << "the flat line of the reset";

    // Whatever else drew over the element goes with a new rectangle.
    canvas.Fill(wxRect(0, 0, 620, 200), MARKER);
    wave.SetRect(wxRect(0, 0, 610, 195));
    Feed(wave, canvas.DC(), 50, 1);
    image = canvas.Snapshot();
    // The canvas is 620 wide and the new box 610, so columns 610 to 619 must keep the MARKER fill.
    EXPECT_FALSE(AnyPixelNot(image, wxRect(610, 0, 10, 200), MARKER));
    EXPECT_EQ(PixelAt(image, 609, 100), LIGHT_GREY) << "the new frame's right edge";
    EXPECT_EQ(PixelAt(image, 400, 50), BLACK);
}

TEST(RestDisplay, LayoutOfBarHeartsAndCaptionArea)
{
    CRestDisplay panel(wxRect(0, 0, 10, 10), " < 1 > ");
    panel.SetRect(wxRect(300, 200, 100, 100));
    // The panel starts at 10 x 10 and SetRect lays it out again. In a 100 x 100 box the bar takes
    // the left 25 columns, less the top row, and the caption area takes the remaining 75.
    EXPECT_EQ(panel.GetBar().GetRect(), wxRect(300, 201, 25, 99));
    EXPECT_EQ(panel.GetCaptionArea(), wxRect(325, 200, 75, 100));
    EXPECT_EQ(panel.GetHeartArea(), wxRect(325, 201, 56, 75));
    EXPECT_EQ(panel.GetBeatHeart().GetRect(), wxRect(331, 208, 44, 60));
    EXPECT_EQ(panel.GetRestHeart().GetRect(), wxRect(339, 220, 28, 37));
}

TEST(RestDisplay, LargeHeartOnBeatsSmallHeartOnceAfterwards)
{
    ElementCanvas canvas(420, 320);
    const wxRect r(300, 200, 100, 100);
    CRestDisplay panel(r, " < 1 > ");
    const wxRect heartArea = panel.GetHeartArea();
    const wxPoint corner(326, 202);     // heart area, outside both hearts
    const wxPoint largeOnly(334, 232);  // inside the large heart only
    const wxPoint bothHearts(352, 240); // inside both
    // Below the heart area: the caption's corner, which Update never touches.
    const wxRect captionCorner(heartArea.x, heartArea.GetBottom() + 1, r.GetRight() - heartArea.x,
                               r.GetBottom() - heartArea.GetBottom());

    // Redraw paints the small heart, and the panel reports the rest state.
    panel.Redraw(canvas.DC());
    wxImage image = canvas.Snapshot();
    EXPECT_EQ(PixelAt(image, bothHearts.x, bothHearts.y), RED) << "small heart after Redraw";
    EXPECT_EQ(PixelAt(image, largeOnly.x, largeOnly.y), BLACK);
    EXPECT_EQ(PixelAt(image, corner.x, corner.y), BLACK);
    EXPECT_TRUE(panel.IsRestShown());

    // The second field is the beat flag. The first drives the bar height, as the Reset test shows.
    const PulsePanelData beat{5, 1};
    const PulsePanelData noBeat{5, 0};
    struct Step
    {
        const char* what;
        const PulsePanelData* data;
        Rgb corner, largeOnly, bothHearts;
    };
    // A beat draws the large heart over whatever is there. The first sample without a beat erases
    // the heart area to black and draws the small heart. Further samples without a beat draw
    // nothing.
    const Step steps[] = {
        {"beat: large heart, nothing erased", &beat, MARKER, RED, RED},
        {"beat again: drawn again", &beat, MARKER, RED, RED},
        {"no beat: area erased, small heart", &noBeat, BLACK, BLACK, RED},
        {"no beat again: nothing drawn", &noBeat, MARKER, MARKER, MARKER},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        canvas.Fill(MARKER);
        panel.Update(canvas.DC(), s.data);
        image = canvas.Snapshot();
        EXPECT_EQ(PixelAt(image, corner.x, corner.y), s.corner);
        EXPECT_EQ(PixelAt(image, largeOnly.x, largeOnly.y), s.largeOnly);
        EXPECT_EQ(PixelAt(image, bothHearts.x, bothHearts.y), s.bothHearts);
        EXPECT_FALSE(AnyPixelNot(image, captionCorner, MARKER)) << "caption area drawn";
        // After each Update the rest state is shown exactly when the sample had no beat.
        EXPECT_EQ(panel.IsRestShown(), s.data->beat == 0);
    }
}

TEST(RestDisplay, CaptionInTheBottomRightCornerInAFontFromTheHeight)
{
    struct Case
    {
        const char* what;
        int height;
        int points;
    };
    // The expected font is height / 8 points, raised to at least 10. At 160 high that gives 20.
    const Case cases[] = {
        {"60 high: 60 / 8 = 7, raised to 10 points", 60, 10},
        {"160 high: 20 points", 160, 20},
    };
    const wxString caption = " < 3 > ";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxRect r(20, 10, 200, c.height);
        const wxSize size(240, c.height + 20);
        ElementCanvas canvas(size.x, size.y);
        CRestDisplay panel(r, caption);
        panel.Redraw(canvas.DC());

        // The reference draws the expected caption by hand: a grey frame, a black interior and
        // white slanted bold text with its bottom-right corner on the box's last pixel.
        ElementCanvas expected(size.x, size.y);
        expected.Fill(r, LIGHT_GREY);
        expected.Fill(wxRect(r).Deflate(1), BLACK);
        wxDC* dc = expected.DC();
        UseClassicDrawing(*dc);
        dc->SetFont(wxFont(c.points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_SLANT, wxFONTWEIGHT_BOLD));
        dc->SetTextForeground(*wxWHITE);
        const wxSize text = dc->GetTextExtent(caption);
        const wxPoint at(r.GetRight() - text.x + 1, r.GetBottom() - text.y + 1);
        dc->DrawText(caption, at);

        // Only the caption's own rectangle is compared.
        EXPECT_EQ(FirstDifference(canvas.Snapshot(), expected.Snapshot(), wxRect(at, text)), "");
    }
}

TEST(RestDisplay, ResetEmptiesTheBarOnly)
{
    ElementCanvas canvas(420, 320);
    CRestDisplay panel(wxRect(300, 200, 100, 100), " < 1 > ");
    const PulsePanelData beat{12, 1};
    panel.Update(canvas.DC(), &beat);
    // The bar height is the first field scaled to 20 over the bar's 99 rows: 12 * 99 / 20 = 59.
    EXPECT_EQ(panel.GetBar().GetBarHeight(), (12 * 99) / 20);

    panel.Reset();
    EXPECT_EQ(panel.GetBar().GetBarHeight(), 0);
    EXPECT_FALSE(panel.IsRestShown()) << "the heart state is kept";
    panel.Redraw(canvas.DC());
    // Row 290 lies inside the bar's rectangle near its bottom. With height 0 it shows white, the
    // empty bar.
    EXPECT_EQ(PixelAt(canvas.Snapshot(), 312, 290), WHITE) << "empty bar";
}
