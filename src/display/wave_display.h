#pragma once

#include <vector>

#include "display/display_in_rect.h"

class DirectDraw;

// The pleth wave as a sweep trace: sampleCount samples spread across the
// rectangle, each new sample overwriting the oldest from left to right. The
// oldest slot (the one written next) is joined to neither neighbour, so a
// gap travels just ahead of the newest sample. colour is the trace colour.
//
// A new sample changes only a narrow band around it, so Update repaints that
// band, with the same pixels a whole repaint would give there, as long as
// the element was last drawn whole on the same DC with the same rectangle
// and nothing else drew over it since; otherwise, and for a redraw, it
// repaints the whole element. Whoever draws over the element calls
// Invalidate.
class CWaveDisplay : public CDisplayOf<int>
{
public:
    CWaveDisplay(const wxRect& rect, int sampleCount, int minValue, int maxValue,
                 const wxColour& traceColour);

    // Recomputes the sample positions from the current rectangle and draws.
    void Redraw(wxDC* dc) override;
    // Adds a sample (clamped to minValue..maxValue), or none for a redraw,
    // and draws the whole element. Without a DC nothing happens at all.
    void Update(wxDC* dc, const int* sample) override;
    // Adds a sample and draws nothing; the next drawing repaints the whole element.
    void AddWithoutDrawing(int sample)
    {
        AddSample(sample);
        Invalidate();
    }
    // Flat trace along the bottom edge, writing from slot 0 again; no drawing.
    void Reset() override;
    // The next Update repaints the whole element.
    void Invalidate() { drawnOn = nullptr; }

    // What the last Update or Redraw changed: the band around the new sample
    // or the whole rectangle; empty when it drew nothing. Pixels outside it
    // kept their colour, except what the owner drew over the element (see
    // GetTraceArea).
    const wxRect& GetChangedArea() const { return changedArea; }
    // Where the last Update drew trace at all (in the rectangle): beside the
    // band it only covers its own pixels again, so whatever the owner drew
    // over the element there (an outline along its edge) is to be drawn
    // again. Empty when it drew nothing.
    const wxRect& GetTraceArea() const { return traceArea; }

    int GetSampleCount() const { return sampleCount; }
    int GetWritePos() const { return writePos; }
    const std::vector<wxPoint>& GetPoints() const { return points; }

private:
    int SampleY(int value) const;
    void RecomputePoints();
    void AddSample(int value);
    int PenWidth() const;
    void DrawWhole(wxDC* dc);
    void DrawAround(wxDC* dc, int slot);
    void ClearBand(DirectDraw& draw, int left, int right) const;

    int sampleCount;
    int minValue;
    int maxValue;
    int writePos = 0;
    std::vector<int> samples;
    std::vector<wxPoint> points;
    // Where the element was last drawn whole, for the banded updates.
    const wxDC* drawnOn = nullptr;
    wxRect drawnRect;
    wxRect changedArea;
    wxRect traceArea;
};
