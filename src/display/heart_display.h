#pragma once

#include <array>

#include "display/display_in_rect.h"

// A heart outline of ten points filling the rectangle, drawn with a red
// outline and filled with colour. Nothing is erased first: the owner erases.
class CHeartDisplay : public CDisplayOf<void>
{
public:
    static constexpr int OUTLINE_POINTS = 10;

    CHeartDisplay(const wxRect& rect, const wxColour& fillColour);

    // The data is ignored. Needs a DC.
    void Update(wxDC* dc, const void* data) override;
    void SetRect(const wxRect& rect) override;

    const std::array<wxPoint, OUTLINE_POINTS>& GetOutline() const { return outline; }

private:
    std::array<wxPoint, OUTLINE_POINTS> outline;
};
