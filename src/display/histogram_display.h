#pragma once

#include "display/display_in_rect.h"

// A vertical level bar: a blue part rising from the bottom under a white
// box, both framed in black. The level scale has 20 steps; 20 fills the
// rectangle (the oximeter's 4-bit level reaches 15, three quarters).
class CHistogramDisplay : public CDisplayOf<int>
{
public:
    static constexpr int LEVEL_STEPS = 20;

    explicit CHistogramDisplay(const wxRect& rect);

    // A new level, or null to draw the stored bar again. A level giving the
    // stored bar height draws nothing. Needs a DC.
    void Update(wxDC* dc, const int* level) override;
    // Bar height back to 0; draws nothing.
    void Reset() override;

    int GetBarHeight() const { return barHeight; }

private:
    int barHeight = 0;
};
