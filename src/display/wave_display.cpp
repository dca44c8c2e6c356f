#include "display/wave_display.h"

#include <algorithm>

#include "display/classic_dc.h"

namespace
{
// Pen width grows with the height, one pixel per 96, but never below 2.
constexpr int PIXELS_PER_PEN_STEP = 96;
constexpr int MIN_PEN_WIDTH = 2;

// Draws points[first .. first + count - 1] joined as one line; a single point
// joins nothing.
void DrawTrace(wxDC* dc, const std::vector<wxPoint>& points, int first, int count)
{
    if (count >= 2)
        dc->DrawLines(count, &points[first]);
}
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
    writePos = 0;
    std::fill(samples.begin(), samples.end(), minValue);
    RecomputePoints();
}

void CWaveDisplay::Redraw(wxDC* dc)
{
    RecomputePoints();
    Update(dc, nullptr);
}

void CWaveDisplay::Update(wxDC* dc, const int* sample)
{
    if (!dc)
        return;
    if (sample)
        AddSample(*sample);

    FillBackground(dc, DISPLAY_FRAME_COLOUR, DISPLAY_BACKGROUND);
    UseClassicDrawing(*dc);
    dc->SetPen(ClassicPen(colour, std::max(rect.height / PIXELS_PER_PEN_STEP, MIN_PEN_WIDTH)));
    DrawTrace(dc, points, 0, writePos);
    DrawTrace(dc, points, writePos + 1, sampleCount - writePos - 1);
    dc->SetPen(wxNullPen);
}
