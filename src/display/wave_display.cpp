#include "display/wave_display.h"

#include <algorithm>

#include <wx/dc.h>

#include "display/classic_dc.h"
#include "display/direct_draw.h"

namespace
{
// Pen width grows with the height, one pixel per 96, but never below 2.
constexpr int PIXELS_PER_PEN_STEP = 96;
constexpr int MIN_PEN_WIDTH = 2;
// A mitred join reaches at most half the miter limit (10 in cairo) times the
// pen width from its point; one more pen width and a pixel keep the band's
// edges clear of rounding.
constexpr int JOIN_REACH_PER_PEN = 6;

} // namespace

CWaveDisplay::CWaveDisplay(const wxRect& rect, int sampleCount, int minValue, int maxValue,
                           const wxColour& traceColour)
    : CDisplayOf<int>(rect, traceColour),
      // A wave needs at least one slot and a value range that is not empty.
      sampleCount(std::max(sampleCount, 1)),
      minValue(minValue),
      maxValue(std::max(maxValue, minValue + 1)),
      samples(this->sampleCount, 0),
      points(this->sampleCount)
{
    RecomputePoints();
}

int CWaveDisplay::SampleY(int value) const
{
    const int bottom = rect.y + rect.height - 1;
    return bottom - ((value - minValue) * rect.height) / (maxValue - minValue);
}

void CWaveDisplay::RecomputePoints()
{
    for (int i = 0; i < sampleCount; ++i)
        points[i] = wxPoint(rect.x + (rect.width * i) / sampleCount, SampleY(samples[i]));
}

void CWaveDisplay::AddSample(int value)
{
    if (value >= maxValue)
        value = maxValue;
    if (value < minValue)
        value = minValue;
    if (writePos >= sampleCount)
        writePos = 0;
    samples[writePos] = value;
    // Only y: the x positions follow a new rectangle at the next Redraw.
    points[writePos].y = SampleY(value);
    ++writePos;
}

void CWaveDisplay::Reset()
{
    Invalidate();
    writePos = 0;
    std::fill(samples.begin(), samples.end(), minValue);
    RecomputePoints();
}

void CWaveDisplay::Redraw(wxDC* dc)
{
    RecomputePoints();
    Update(dc, nullptr);
}

int CWaveDisplay::PenWidth() const
{
    return std::max(rect.height / PIXELS_PER_PEN_STEP, MIN_PEN_WIDTH);
}

void CWaveDisplay::Update(wxDC* dc, const int* sample)
{
    changedArea = wxRect();
    traceArea = wxRect();
    if (!dc)
        return;
    const bool banded = sample && drawnOn == dc && drawnRect == rect;
    if (sample)
        AddSample(*sample);
    if (banded)
        DrawAround(dc, writePos - 1);
    else
        DrawWhole(dc);
}

void CWaveDisplay::DrawWhole(wxDC* dc)
{
    FillBackground(dc, DISPLAY_FRAME_COLOUR, DISPLAY_BACKGROUND);
    UseClassicDrawing(*dc);
    DirectDraw draw(*dc);
    draw.StrokeLines(points.data(), writePos, colour, PenWidth());
    if (writePos + 1 < sampleCount)
        draw.StrokeLines(&points[writePos + 1], sampleCount - writePos - 1, colour, PenWidth());
    drawnOn = dc;
    drawnRect = rect;
    changedArea = rect;
    traceArea = rect;
}

// What FillBackground paints in the columns left..right: black inside the
// one-pixel light grey frame. Only brushes on whole pixels, so the pixels are
// exactly those of the whole rectangle.
void CWaveDisplay::ClearBand(DirectDraw& draw, int left, int right) const
{
    const wxRect band = wxRect(left, rect.y, right - left + 1, rect.height).Intersect(rect);
    if (band.IsEmpty())
        return;
    draw.FillRect(band, DISPLAY_FRAME_COLOUR);
    draw.FillRect(band.Intersect(wxRect(rect).Deflate(1)), DISPLAY_BACKGROUND);
}

// Writing slot k joins k - 1 to k and moves the gap from k to k + 1, or on a
// wrap opens it again at 0..2: only the pen's reach around points k - 1 to
// k + 2 changes. That band is cleared and every piece of trace that reaches
// into it drawn again, each run cut off far enough outside the band that its
// cut end does not reach into it. Outside the band the runs only cover again
// what they covered before.
void CWaveDisplay::DrawAround(wxDC* dc, int slot)
{
    const int reach = JOIN_REACH_PER_PEN * PenWidth() + 1;
    const int bandLeft = points[std::max(slot - 1, 0)].x - reach;
    const int bandRight = points[std::min(slot + 2, sampleCount - 1)].x + reach;

    const auto byX = [](const wxPoint& p, int x) { return p.x < x; };
    const int firstIn =
        int(std::lower_bound(points.begin(), points.end(), bandLeft - reach, byX) - points.begin());
    const int pastIn =
        int(std::lower_bound(points.begin(), points.end(), bandRight + reach + 1, byX) - points.begin());
    const int lo = std::max(firstIn - 1, 0);
    const int hi = std::min(pastIn, sampleCount - 1);

    UseClassicDrawing(*dc);
    DirectDraw draw(*dc);
    ClearBand(draw, bandLeft, bandRight);
    changedArea = wxRect(bandLeft, rect.y, bandRight - bandLeft + 1, rect.height).Intersect(rect);
    const int traceLeft = std::min(bandLeft, points[lo].x - reach);
    const int traceRight = std::max(bandRight, points[hi].x + reach);
    traceArea = wxRect(traceLeft, rect.y, traceRight - traceLeft + 1, rect.height).Intersect(rect);
    const int penWidth = PenWidth();
    const auto drawRun = [&](int first, int last) {
        first = std::max(first, lo);
        last = std::min(last, hi);
        if (last > first)
            draw.StrokeLines(&points[first], last - first + 1, colour, penWidth);
    };
    drawRun(0, writePos - 1);
    drawRun(writePos + 1, sampleCount - 1);
}
