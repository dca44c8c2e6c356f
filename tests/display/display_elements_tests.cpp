/*
 * Pixel tests of the display elements: plain and fitted text, labelled values with placeholders,
 * the heart symbol, the level bar and the shared base's redraw. Each test draws an element on an
 * ElementCanvas. It then compares the snapshot with a reference drawn by hand in classic mode,
 * where FirstDifference returns an empty string on a match, or it checks chosen pixels, where
 * MARKER shows the canvas was left untouched. The helpers build the references: a framed black
 * box, text placed as an element places it, and a labelled value composed from a fitted
 * CStringDisplay.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "display/classic_dc.h"
#include "display/display_in_rect.h"
#include "display/heart_display.h"
#include "display/histogram_display.h"
#include "display/param_display.h"
#include "display/string_display.h"
#include "element_canvas.h"

namespace
{
// Default family at the given point size; the weight is the only other property the references
// vary.
wxFont Font(int points, wxFontWeight weight = wxFONTWEIGHT_NORMAL)
{
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_DEFAULT).Weight(weight));
}

// Leaves the font set on the DC, which suits callers that measure on the canvas they draw on next.
wxSize Measure(wxDC* dc, const wxFont& font, const wxString& text)
{
    dc->SetFont(font);
    return dc->GetTextExtent(text);
}

// Draws text on the reference canvas the way the element is expected to.
void DrawReferenceText(ElementCanvas& canvas, const wxFont& font, Rgb colour, const wxString& text,
                       wxPoint at)
{
    // Classic drawing mode, so the reference text is rasterised as the elements' own text is.
    UseClassicDrawing(*canvas.DC());
    canvas.DC()->SetFont(font);
    canvas.DC()->SetTextForeground(ToColour(colour));
    canvas.DC()->DrawText(text, at);
}

wxPoint CentredIn(const wxRect& r, wxSize text)
{
    // Integer halves of the spare space, so an odd spare pixel falls to the right of and below the
    // text. When the text is larger than r, the division truncates toward zero.
    return wxPoint(r.x + (r.width - text.x) / 2, r.y + (r.height - text.y) / 2);
}

// A black box with a light grey 1-pixel frame, as the framed elements draw it.
void DrawReferenceBox(ElementCanvas& canvas, const wxRect& r)
{
    // Filling the whole box grey and then the 1-pixel-deflated inside black leaves exactly a
    // 1-pixel grey frame.
    canvas.Fill(r, LIGHT_GREY);
    canvas.Fill(wxRect(r).Deflate(1), BLACK);
}

// What a labelled value looks like in r: the label in a font of
// labelPoints, the value as a fitted text draws it in the lower three
// quarters (its fitting is tested on its own).
wxImage ExpectedParam(const wxSize& canvasSize, const wxRect& r, const wxString& label,
                      const wxString& value, Rgb colour, int labelPoints)
{
    ElementCanvas expected(canvasSize.x, canvasSize.y);
    DrawReferenceBox(expected, r);
    DrawReferenceText(expected, Font(labelPoints, wxFONTWEIGHT_BOLD), colour, label,
                      wxPoint(r.x + 5, r.y));
    // The value box starts a quarter down: for a 100-high box, top is 25 and the value gets the
    // lower 75 rows at full width.
    const int top = r.height / 4;
    CStringDisplay valueText(wxRect(r.x, r.y + top, r.width, r.height - top), ToColour(colour));
    valueText.SetFitted(true);
    valueText.Update(expected.DC(), &value);
    return expected.Snapshot();
}

// The smallest rectangle holding every pixel of colour c in area.
wxRect InkBox(const wxImage& image, const wxRect& area, Rgb c)
{
    // Starts empty; the first matching pixel sets the box and later ones grow it by Union. The
    // bounds run to GetBottom and GetRight inclusive, and no match returns an empty rectangle.
    wxRect box;
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            if (PixelAt(image, x, y) == c)
                box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
    return box;
}
} // namespace

TEST(StringDisplay, DrawsCentredInHalfHeightFontAndRestoresTheDc)
{
    ElementCanvas canvas(160, 80);
    // A 40-high box gives a font of 40 / 2 = 20 points, the reference size used below.
    const wxRect r(10, 15, 120, 40);
    CStringDisplay text(r, ToColour(YELLOW));
    // The caller's font and text colour are set first, so the test can see whether Update puts
    // them back.
    const wxFont callerFont = Font(9);
    canvas.DC()->SetFont(callerFont);
    canvas.DC()->SetTextForeground(*wxGREEN);

    const wxString s = "97";
    text.Update(canvas.DC(), &s);

    EXPECT_EQ(canvas.DC()->GetFont(), callerFont);
    EXPECT_EQ(canvas.DC()->GetTextForeground(), *wxGREEN);

    ElementCanvas expected(160, 80);
    const wxSize extent = Measure(expected.DC(), Font(20), s);
    DrawReferenceText(expected, Font(20), YELLOW, s, CentredIn(r, extent));
    EXPECT_EQ(FirstDifference(canvas.Snapshot(), expected.Snapshot(), wxRect(0, 0, 160, 80)), "");
}

TEST(StringDisplay, DrawsNothingWithoutTextOrDc)
{
    ElementCanvas canvas(60, 40);
    CStringDisplay text(wxRect(0, 0, 60, 40), ToColour(YELLOW));
    const wxString s = "88";
    // Null text with a DC, then text with a null DC: neither call may touch the canvas.
    text.Update(canvas.DC(), nullptr);
    text.Update(nullptr, &s);
    EXPECT_FALSE(AnyPixelNot(canvas.Snapshot(), wxRect(0, 0, 60, 40), MARKER));
}

TEST(StringDisplay, TextWiderThanTheRectangleIsNotClipped)
{
    ElementCanvas canvas(200, 40);
    const wxRect r(80, 0, 40, 40);
    CStringDisplay text(r, ToColour(WHITE));
    // Eight W's are far wider than the 40-pixel box. AnyPixelNot is true when some pixel is not
    // MARKER, so ink on both sides shows the text is not clipped.
    const wxString s = "WWWWWWWW";
    text.Update(canvas.DC(), &s);
    const wxImage image = canvas.Snapshot();
    EXPECT_TRUE(AnyPixelNot(image, wxRect(0, 0, r.x, 40), MARKER)) << "nothing left of the box";
    EXPECT_TRUE(AnyPixelNot(image, wxRect(r.GetRight() + 1, 0, 200 - r.GetRight() - 1, 40), MARKER))
        << "nothing right of the box";
}

TEST(ParamDisplay, LabelFollowsTheHeightAndTheValueFillsItsBox)
{
    struct Case
    {
        const char* what;
        int height;
        int labelPoints;
    };
    // Label points are height / 10 with a floor of 8: 40 / 10 = 4 is raised to 8, while 200 / 10 =
    // 20 stays.
    const Case cases[] = {
        {"40 high: label raised to 8 points", 40, 8},
        {"200 high: label 200 / 10", 200, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxSize size(260, c.height + 20);
        const wxRect r(10, 10, 240, c.height);
        ElementCanvas canvas(size.x, size.y);
        // Made with a 1 x 1 rectangle and then moved by SetRect, so the drawing must follow the
        // new rectangle.
        CParamDisplay param(wxRect(0, 0, 1, 1), "SPO2 (%)", "--", ToColour(RED));
        param.SetRect(r);
        const wxString value = "97";
        param.Update(canvas.DC(), &value);
        const wxImage expected = ExpectedParam(size, r, "SPO2 (%)", "97", RED, c.labelPoints);
        EXPECT_EQ(FirstDifference(canvas.Snapshot(), expected, wxRect(wxPoint(0, 0), size)), "");
    }
}

// A fitted number fills its box, whatever the box's shape, and keeps its
// size while its count of digits does.
TEST(StringDisplay, FittedNumbersFillTheirBoxCentred)
{
    struct Case
    {
        const char* what;
        wxSize box;
        const char* text;
        bool widthLimits;
    };
    const Case cases[] = {
        {"a wide box: the height limits", wxSize(400, 100), "97", false},
        {"a tall box: the width limits", wxSize(120, 300), "97", true},
        {"three digits in a square box", wxSize(200, 200), "123", true},
        {"a large box of the large-numbers layout", wxSize(480, 230), "97", false},
        {"a small box", wxSize(80, 40), "88", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ElementCanvas canvas(c.box.x + 40, c.box.y + 40);
        const wxRect r(wxPoint(20, 20), c.box);
        CStringDisplay text(r, ToColour(YELLOW));
        text.SetFitted(true);
        const wxString s = c.text;
        text.Update(canvas.DC(), &s);
        const wxRect ink = InkBox(canvas.Snapshot(), wxRect(0, 0, c.box.x + 40, c.box.y + 40), YELLOW);
        ASSERT_FALSE(ink.IsEmpty());
        // All ink must lie inside the box, even when the text is fitted large.
        EXPECT_TRUE(r.Contains(ink)) << "ink " << ink.x << "," << ink.y << " " << ink.width << "x" << ink.height;
        // The fit is made for "8"s: narrower digits leave a little room.
        if (c.widthLimits)
            EXPECT_GE(ink.width, c.box.x * 3 / 4) << "fills the width";
        else
            EXPECT_GE(ink.height, c.box.y * 4 / 5) << "fills the height";
        // For the 400 x 100 box this means at least 80 ink rows, and a centre at most 3 + 400 / 30
        // = 16 pixels off across and 3 + 100 / 30 = 6 pixels off down.
        EXPECT_LE(std::abs((ink.x + ink.width / 2) - (r.x + r.width / 2)), 3 + c.box.x / 30) << "centred across";
        EXPECT_LE(std::abs((ink.y + ink.height / 2) - (r.y + r.height / 2)), 3 + c.box.y / 30) << "centred down";
    }

    // "97" and "98" alike; "100" fits where "99" did.
    auto inkOf = [](const wxString& s) {
        // Each call draws on a fresh canvas in the same 180 x 140 box, so only the text differs
        // between them.
        ElementCanvas canvas(200, 160);
        CStringDisplay text(wxRect(10, 10, 180, 140), ToColour(YELLOW));
        text.SetFitted(true);
        text.Update(canvas.DC(), &s);
        return InkBox(canvas.Snapshot(), wxRect(0, 0, 200, 160), YELLOW);
    };
    EXPECT_EQ(inkOf("97").height, inkOf("98").height);
    EXPECT_LE(inkOf("100").width, 180);
    EXPECT_LE(inkOf("100").height, inkOf("99").height);
}

// Every element text at the box heights that give 69, 70 and 71 points: a
// size of 70 once meant "the toolkit's default size" and drew about 9 pixels.
TEST(DisplayFont, TextAtSeventyPointsIsAsHighAsItsNeighbours)
{
    struct Case
    {
        const char* what;
        // Box height for a font of p points, and the part of the box
        // (relative to it) where the measured text lies.
        int (*heightFor)(int p);
        wxRect (*textArea)(const wxRect& box);
        bool param;
    };
    // Worked value-box case: p = 70 gives (8 * 70 + 2) / 3 = 187 rows, the top quarter is 187 / 4
    // = 46, which leaves 141, and half of that is 70 points. The text areas skip the 1-pixel frame
    // so that only text ink is counted.
    const Case cases[] = {
        {"centred text: rect.height / 2 points", [](int p) { return 2 * p; },
         [](const wxRect& b) { return b; }, false},
        {"value of a labelled box: a half of its lower three quarters",
         [](int p) { return (8 * p + 2) / 3; },
         [](const wxRect& b) { return wxRect(b.x + 1, b.y + b.height / 4, b.width - 2, b.height - b.height / 4 - 1); },
         true},
        {"label of a labelled box: rect.height / 10 points", [](int p) { return 10 * p; },
         [](const wxRect& b) { return wxRect(b.x + 1, b.y + 1, b.width - 2, b.height / 4 - 1); },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // rows[i] holds InkRows of the text area for 69 + i points.
        int rows[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i)
        {
            const int points = 69 + i;
            const int height = c.heightFor(points);
            ElementCanvas canvas(700, height + 20);
            const wxRect box(10, 10, 680, height);
            const wxString text = "97";
            if (c.param)
            {
                CParamDisplay param(box, "SPO2", "--", ToColour(YELLOW));
                param.Update(canvas.DC(), &text);
            }
            else
            {
                CStringDisplay display(box, ToColour(YELLOW));
                display.Update(canvas.DC(), &text);
            }
            rows[i] = InkRows(canvas.Snapshot(), c.textArea(box), YELLOW);
        }
        // More than 20 rows rules out the tiny drawing; the other checks require the height to
        // rise from 69 to 71 points by at most 6 rows.
        EXPECT_GT(rows[0], 20) << "69 points";
        EXPECT_LE(rows[0], rows[1]) << "70 points drawn lower than 69";
        EXPECT_LE(rows[1], rows[2]) << "70 points drawn higher than 71";
        EXPECT_LE(rows[2] - rows[0], 6) << "one point either side changes the height a little";
    }
}

TEST(ParamDisplay, PlaceholderUntilAValueAndBackOnceWithoutOne)
{
    const wxSize size(140, 120);
    const wxRect r(10, 10, 120, 100);
    ElementCanvas canvas(size.x, size.y);
    CParamDisplay param(r, "PULSE (bpm)", "---", ToColour(YELLOW));
    const wxRect all(wxPoint(0, 0), size);
    // A point just inside the frame at the lower left, which any redraw of the box paints over.
    const wxPoint inside(r.x + 3, r.GetBottom() - 3);

    // Redraw before any Update shows the placeholder given to the constructor.
    param.Redraw(canvas.DC());
    EXPECT_EQ(FirstDifference(canvas.Snapshot(),
                              ExpectedParam(size, r, "PULSE (bpm)", "---", YELLOW, 10), all),
              "");

    const wxString value = "123";
    param.Update(canvas.DC(), &value);
    EXPECT_EQ(FirstDifference(canvas.Snapshot(),
                              ExpectedParam(size, r, "PULSE (bpm)", "123", YELLOW, 10), all),
              "");

    param.Update(canvas.DC(), nullptr);
    EXPECT_EQ(FirstDifference(canvas.Snapshot(),
                              ExpectedParam(size, r, "PULSE (bpm)", "---", YELLOW, 10), all),
              "");

    // Already the placeholder, and the same text again: nothing is drawn.
    canvas.Fill(MARKER);
    // Null text while the placeholder is showing, then the placeholder text itself: both count as
    // no change.
    param.Update(canvas.DC(), nullptr);
    const wxString placeholder = "---";
    param.Update(canvas.DC(), &placeholder);
    EXPECT_EQ(PixelAt(canvas.Snapshot(), inside.x, inside.y), MARKER);
}

TEST(ParamDisplay, TextGivenWithoutDcIsStoredAndShownAtTheNextRedraw)
{
    const wxSize size(120, 120);
    const wxRect r(0, 0, 120, 100);
    ElementCanvas canvas(size.x, size.y);
    CParamDisplay param(r, "SPO2 (%)", "--", ToColour(RED));

    const wxString value = "97";
    // Without a DC the text is only stored. The following Update with the same text and a DC sees
    // no change and draws nothing, so Redraw is what finally shows it.
    param.Update(nullptr, &value);
    EXPECT_EQ(param.GetValue(), "97");
    param.Update(canvas.DC(), &value);
    EXPECT_FALSE(AnyPixelNot(canvas.Snapshot(), wxRect(wxPoint(0, 0), size), MARKER))
        << "an unchanged text was drawn";

    param.Redraw(canvas.DC());
    EXPECT_EQ(FirstDifference(canvas.Snapshot(), ExpectedParam(size, r, "SPO2 (%)", "97", RED, 10),
                              wxRect(wxPoint(0, 0), size)),
              "");

    // Reset returns the value to the constructor's placeholder.
    param.Reset();
    EXPECT_EQ(param.GetValue(), "--");
}

TEST(HeartDisplay, OutlineFollowsTheRectangle)
{
    struct Case
    {
        const char* what;
        wxRect rect;
        std::array<wxPoint, CHeartDisplay::OUTLINE_POINTS> outline;
    };
    const Case cases[] = {
        {"64 x 64 at the origin",
         wxRect(0, 0, 64, 64),
         {{{0, 16}, {0, 32}, {31, 63}, {62, 32}, {62, 16}, {49, 4}, {43, 4}, {31, 16}, {19, 4},
           {13, 4}}}},
        {"50 x 40 away from the origin: 9 * 50 / 32 = 14, not 9 * (50 / 32) = 9",
         wxRect(10, 20, 50, 40),
         {{{10, 30}, {10, 40}, {34, 59}, {58, 40}, {58, 30}, {48, 22}, {43, 22}, {34, 30}, {25, 22},
           {20, 22}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made with an empty rectangle and then given one by SetRect, so the outline must be
        // computed from SetRect's rectangle.
        CHeartDisplay heart(wxRect(), ToColour(RED));
        heart.SetRect(c.rect);
        // Points are compared index by index, so their order is part of what is checked.
        for (int i = 0; i < CHeartDisplay::OUTLINE_POINTS; ++i)
            EXPECT_EQ(heart.GetOutline()[i], c.outline[i]) << "point " << i;
    }
}

TEST(HeartDisplay, FilledInsideARedOutlineWithoutErasing)
{
    ElementCanvas canvas(70, 70);
    CHeartDisplay heart(wxRect(0, 0, 64, 64), ToColour(GREEN));
    // A null pen and brush are selected first, so the red outline and the fill colour must come
    // from the heart and not from the DC.
    canvas.DC()->SetPen(wxNullPen);
    canvas.DC()->SetBrush(wxNullBrush);
    heart.Update(canvas.DC(), nullptr);
    const wxImage image = canvas.Snapshot();

    for (const wxPoint& p : heart.GetOutline())
        EXPECT_EQ(PixelAt(image, p.x, p.y), RED) << "outline point (" << p.x << ", " << p.y << ")";
    EXPECT_EQ(PixelAt(image, 31, 40), GREEN) << "inside";
    EXPECT_EQ(PixelAt(image, 15, 20), GREEN) << "inside the left lobe";
    // (31, 8) lies above the notch point (31, 16), outside the shape, so it keeps the marker: the
    // heart fills its outline without clearing its rectangle.
    EXPECT_EQ(PixelAt(image, 31, 8), MARKER) << "notch between the lobes";
    EXPECT_EQ(PixelAt(image, 63, 32), MARKER) << "right of the outline";
    EXPECT_EQ(PixelAt(image, 2, 60), MARKER) << "below the left lobe";
}

TEST(HistogramDisplay, LevelGivesTheBlueBarUnderAWhiteBox)
{
    struct Case
    {
        const char* what;
        int level;
        int blueRows;
    };
    // A 100-high bar maps levels 0 to 20 onto 0 to 100 rows, so level 15 gives 15 * 100 / 20 = 75.
    // Levels above 20 stay at the full 100 rows, and negative ones give 0.
    const Case cases[] = {
        {"level 15: three quarters", 15, 75},
        {"level 0: only the white box", 0, 0},
        {"level 20: full", 20, 100},
        {"level beyond the scale stays inside the rectangle", 25, 100},
        {"negative level is empty", -3, 0},
    };
    const wxRect r(10, 10, 12, 100);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ElementCanvas canvas(40, 130);
        CHistogramDisplay bar(r);
        const int before = 10; // a height other than each case's, so the case draws
        bar.Update(canvas.DC(), &before);
        // Whatever the previous drawing left selected, the bar's frame is black
        // and its empty part white.
        canvas.DC()->SetPen(wxNullPen);
        canvas.DC()->SetBrush(wxNullBrush);
        bar.Update(canvas.DC(), &c.level);
        const wxImage image = canvas.Snapshot();
        const int split = r.y + r.height - c.blueRows; // first row of the blue part

        // For level 15, split is 10 + 100 - 75 = 35: the white box takes rows 10 to 34 and the bar
        // rows 35 to 109, each with a black first and last row.
        EXPECT_EQ(bar.GetBarHeight(), c.blueRows);
        const int middle = r.x + r.width / 2;
        if (c.blueRows < r.height)
        {
            EXPECT_EQ(PixelAt(image, middle, r.y), BLACK) << "top of the white box";
            EXPECT_EQ(PixelAt(image, middle, split - 1), BLACK) << "bottom of the white box";
            // The middle column is white inside the box except for its two black border rows,
            // hence split - r.y - 2.
            EXPECT_EQ(CountInColumn(image, middle, r.y, split - 1, WHITE), split - r.y - 2);
            EXPECT_EQ(PixelAt(image, r.x, r.y + 5), BLACK) << "left frame";
            EXPECT_EQ(PixelAt(image, r.GetRight(), r.y + 5), BLACK) << "right frame";
        }
        if (c.blueRows > 0)
        {
            EXPECT_EQ(PixelAt(image, middle, split), BLACK) << "top of the bar";
            EXPECT_EQ(PixelAt(image, middle, r.GetBottom()), BLACK) << "bottom of the bar";
            EXPECT_EQ(CountInColumn(image, middle, split, r.GetBottom(), BLUE), c.blueRows - 2);
            EXPECT_EQ(PixelAt(image, r.x + 1, r.GetBottom() - 1), BLUE);
            EXPECT_EQ(PixelAt(image, r.GetRight() - 1, r.GetBottom() - 1), BLUE);
        }
        // Nothing outside the rectangle is touched, even at level 25.
        EXPECT_EQ(PixelAt(image, r.x - 1, r.y + 50), MARKER) << "left of the bar";
        EXPECT_EQ(PixelAt(image, r.GetRight() + 1, r.y + 50), MARKER) << "right of the bar";
        EXPECT_EQ(PixelAt(image, middle, r.y - 1), MARKER) << "above the bar";
        EXPECT_EQ(PixelAt(image, middle, r.GetBottom() + 1), MARKER) << "below the bar";
    }
}

TEST(HistogramDisplay, DrawsOnlyWhenTheHeightChangesAndRedrawsTheStoredBar)
{
    ElementCanvas canvas(40, 130);
    const wxRect r(10, 10, 12, 100);
    CHistogramDisplay bar(r);
    const int fifteen = 15;
    bar.Update(canvas.DC(), &fifteen);

    canvas.Fill(MARKER);
    // The same level on a marker-filled canvas is no change, so nothing is drawn.
    bar.Update(canvas.DC(), &fifteen);
    const int sameHeight = 15; // 15 * 100 / 20 again
    bar.Update(canvas.DC(), &sameHeight);
    EXPECT_FALSE(AnyPixelNot(canvas.Snapshot(), r, MARKER)) << "the same bar was drawn again";

    // A null level redraws the stored 75-row bar: (15, 80) lies below the split at 35, and (15,
    // 20) lies above it.
    bar.Update(canvas.DC(), nullptr);
    wxImage image = canvas.Snapshot();
    EXPECT_EQ(PixelAt(image, 15, 80), BLUE) << "stored bar drawn again without a level";
    EXPECT_EQ(PixelAt(image, 15, 20), WHITE);

    // Reset clears the stored height, so the next redraw is the empty white box.
    bar.Reset();
    EXPECT_EQ(bar.GetBarHeight(), 0);
    bar.Update(canvas.DC(), nullptr);
    image = canvas.Snapshot();
    EXPECT_EQ(PixelAt(image, 15, 80), WHITE) << "after Reset the bar is empty";
}

TEST(DisplayInRect, RedrawOfTheBaseUpdatesWithoutDataAndToleratesNoDc)
{
    ElementCanvas canvas(40, 130);
    CHistogramDisplay bar(wxRect(10, 10, 12, 100));
    const int level = 10;
    bar.Update(canvas.DC(), &level);
    canvas.Fill(MARKER);

    // Called through the base-class reference: Redraw with a null DC draws nothing, while Redraw
    // with a DC draws the stored level 10, a 50-row bar that starts at row 60.
    CDisplayInRect& element = bar;
    element.Redraw(nullptr);
    EXPECT_EQ(PixelAt(canvas.Snapshot(), 15, 100), MARKER);
    element.Redraw(canvas.DC());
    const wxImage image = canvas.Snapshot();
    EXPECT_EQ(PixelAt(image, 15, 100), BLUE);
    EXPECT_EQ(PixelAt(image, 15, 30), WHITE);
}
