/*
 * Draws the pulse panel from three owned parts (a level bar and a large and a small heart) plus a
 * caption. SetRect splits the rectangle: the left quarter goes to the bar, and the rest holds the
 * heart area and the caption. Update draws the bar and the heart that belongs to the frame and
 * records which rectangles it painted, so a caller can refresh only those. restShown keeps the
 * small heart from being drawn again on every frame without a beat. Redraw paints the frame, calls
 * Update with null and adds the caption.
 */
#include "display/rest_display.h"

#include <algorithm>

#include "display/classic_dc.h"

namespace
{
constexpr int MIN_CAPTION_POINTS = 10;
const wxColour HEART_COLOUR(255, 0, 0);
const wxColour CAPTION_COLOUR(255, 255, 255);

// A rectangle of the given size centred in area.
wxRect CentredIn(const wxRect& area, int width, int height)
{
    // Integer halving: an odd pixel left over goes to the right or bottom.
    return wxRect(area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width,
                  height);
}
} // namespace

// The parts start with empty rectangles. SetRect in the body places them.
CRestDisplay::CRestDisplay(const wxRect& rect, const wxString& caption)
    : CDisplayOf<PulsePanelData>(rect, *wxBLACK),
      caption(caption),
      bar(new CHistogramDisplay(wxRect())),
      beatHeart(new CHeartDisplay(wxRect(), HEART_COLOUR)),
      restHeart(new CHeartDisplay(wxRect(), HEART_COLOUR))
{
    SetRect(rect);
}

CRestDisplay::~CRestDisplay()
{
    // All three parts are owned here and created in the constructor.
    delete restHeart;
    delete beatHeart;
    delete bar;
}

void CRestDisplay::SetRect(const wxRect& r)
{
    CDisplayInRect::SetRect(r);
    // Example: a panel 200 by 100 gives q 50, a bar 50 by 99, a heart area 112 by 75, a large
    // heart 89 by 60 and a small heart 56 by 37.
    const int q = r.width / 4;
    bar->SetRect(wxRect(r.x, r.y + 1, q, r.height - 1));
    captionArea = wxRect(r.x + q, r.y, r.width - q, r.height);
    heartArea = wxRect(r.x + q, r.y + 1, (3 * (r.width - q)) / 4, (3 * r.height) / 4);
    beatHeart->SetRect(CentredIn(heartArea, (4 * heartArea.width) / 5, (4 * heartArea.height) / 5));
    restHeart->SetRect(CentredIn(heartArea, heartArea.width / 2, heartArea.height / 2));
}

void CRestDisplay::Update(wxDC* dc, const PulsePanelData* data)
{
    // Both rectangles are cleared first, so a call without a DC reports that nothing was drawn.
    changedBar = wxRect();
    changedHeart = wxRect();
    if (!dc)
        return;
    const int barBefore = bar->GetBarHeight();
    bar->Update(dc, data ? &data->level : nullptr);
    // Null data counts the bar as drawn even when its height stayed the same.
    if (!data || bar->GetBarHeight() != barBefore)
        changedBar = bar->GetRect();
    // The large heart is drawn and restShown is cleared, so the next frame without a beat brings
    // the small heart back.
    if (data && data->beat == 1)
    {
        beatHeart->Update(dc, nullptr);
        restShown = false;
        changedHeart = heartArea;
    }
    else if (!data || !restShown)
    {
        changedHeart = heartArea;
        UseClassicDrawing(*dc);
        // The whole heart area is painted over first, because the small heart would not cover the
        // pixels the large one left.
        dc->SetPen(ClassicPen(DISPLAY_BACKGROUND, 1));
        dc->SetBrush(wxBrush(DISPLAY_BACKGROUND, wxBRUSHSTYLE_SOLID));
        dc->DrawRectangle(heartArea);
        // The null pen and brush take the panel's pen and brush back off the DC.
        dc->SetBrush(wxNullBrush);
        dc->SetPen(wxNullPen);
        restHeart->Update(dc, nullptr);
        restShown = true;
    }
}

void CRestDisplay::Redraw(wxDC* dc)
{
    if (!dc)
        return;
    FillBackground(dc, DISPLAY_FRAME_COLOUR, DISPLAY_BACKGROUND);
    // Update with null redraws the bar at its stored height and the small heart on the fresh
    // background.
    Update(dc, nullptr);
    DrawCaption(dc);
}

void CRestDisplay::DrawCaption(wxDC* dc)
{
    UseClassicDrawing(*dc);
    const wxColour oldColour = dc->GetTextForeground();
    const wxFont oldFont = dc->GetFont();

    // Starts at one point per eight pixels of height, at least 10. The loop below shrinks it one
    // point at a time, stopping at 10 even if the caption is still too wide.
    int points = std::max(rect.height / 8, MIN_CAPTION_POINTS);
    dc->SetFont(DisplayFont(points, wxFONTSTYLE_SLANT, wxFONTWEIGHT_BOLD));
    dc->SetTextForeground(CAPTION_COLOUR);
    wxCoord tw = 0;
    wxCoord th = 0;
    dc->GetTextExtent(caption, &tw, &th);
    // A name with the slot number may be longer than the panel is wide.
    while (tw > rect.width && points > MIN_CAPTION_POINTS)
    {
        dc->SetFont(DisplayFont(--points, wxFONTSTYLE_SLANT, wxFONTWEIGHT_BOLD));
        dc->GetTextExtent(caption, &tw, &th);
    }
    // The text's bottom-right corner is the element's bottom-right pixel.
    dc->DrawText(caption, captionArea.GetRight() - tw + 1, captionArea.GetBottom() - th + 1);

    dc->SetFont(oldFont);
    dc->SetTextForeground(oldColour);
}

void CRestDisplay::Reset()
{
    // restShown is left as it is, so the heart shown next still depends on it.
    bar->Reset();
}
