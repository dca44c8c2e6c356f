/*
 * Draws one text centred in the rectangle. In fitted mode, FitFor picks the font size by drawing a
 * sample of eights into an offscreen bitmap and measuring where its pixels land. The result,
 * including the ink's offset below the text top, is kept in fit. It is used again while the
 * rectangle size and the text length stay the same. Update then centres the ink rather than the
 * font's cell vertically.
 */
#include "display/string_display.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "display/classic_dc.h"

namespace
{
constexpr int MIN_FITTED_POINTS = 6;
constexpr int MEASURE_POINTS = 100;

// Where the ink of text drawn at (0, 0) in a font of points lies: fonts
// differ in the room they keep above their digits, so it is looked at.
wxRect InkOf(const wxString& text, int points)
{
    const wxFont font = DisplayFont(points, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    wxSize extent;
    {
        // The 1 by 1 scratch bitmap only gives a DC to measure the text with. The block ends that
        // DC before the real bitmap is made.
        wxBitmap scratch(1, 1, 24);
        wxMemoryDC dc(scratch);
        UseClassicDrawing(dc);
        dc.SetFont(font);
        extent = dc.GetTextExtent(text);
    }
    // At least one pixel each way, since a bitmap cannot be empty, as for an empty text.
    wxBitmap bitmap(std::max(1, extent.x), std::max(1, extent.y), 24);
    {
        // The block ends the memory DC, which releases the bitmap before ConvertToImage reads it.
        wxMemoryDC dc(bitmap);
        UseClassicDrawing(dc);
        dc.SetFont(font);
        // White on black, so a red channel above 127 marks an inked pixel.
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(text, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    wxRect ink;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) > 127)
                ink = ink.IsEmpty() ? wxRect(x, y, 1, 1) : ink.Union(wxRect(x, y, 1, 1));
    return ink;
}
} // namespace

CStringDisplay::CStringDisplay(const wxRect& rect, const wxColour& textColour)
    : CDisplayOf<wxString>(rect, textColour)
{
}

const CStringDisplay::Fit& CStringDisplay::FitFor(size_t length)
{
    // A cached fit is only valid once points > 0, and only for the same box size and text length.
    if (fit.points > 0 && fit.box == rect.GetSize() && fit.length == length)
        return fit;
    // At least two eights, so texts of length 1 and 2 share the fit of "88", and length 3 uses
    // "888".
    const wxString sample(wxUniChar('8'), std::max<size_t>(2, length));
    // Example: a box 100 by 60 wants the ink within 90 by 54.
    const int wantWidth = std::max(1, rect.width * 9 / 10);
    const int wantHeight = std::max(1, rect.height * 9 / 10);
    wxRect ink = InkOf(sample, MEASURE_POINTS);
    // The ink scales about linearly with the font size, so the measure at 100 points gives a first
    // guess. Ink 120 by 72 at 100 points in that box gives min(75, 75) = 75.
    int points = std::min(MEASURE_POINTS * wantWidth / std::max(1, ink.width),
                          MEASURE_POINTS * wantHeight / std::max(1, ink.height));
    // A font as many points as the box is high is too large already.
    points = std::max(std::min(points, rect.height), MIN_FITTED_POINTS);
    // Fonts do not scale exactly: step down until the sample fits.
    for (ink = InkOf(sample, points); points > MIN_FITTED_POINTS && (ink.width > wantWidth || ink.height > wantHeight);
         ink = InkOf(sample, points))
        --points;
    // Stores the final measurement's ink top and height, which Update uses to centre the digits.
    fit = Fit{rect.GetSize(), length, points, ink.y, ink.height};
    return fit;
}

void CStringDisplay::Update(wxDC* dc, const wxString* text)
{
    // Nothing is drawn, and the DC's font and colour stay as they were.
    if (!dc || !text)
        return;
    UseClassicDrawing(*dc);
    const wxColour oldColour = dc->GetTextForeground();
    const wxFont oldFont = dc->GetFont();

    dc->SetTextForeground(colour);
    if (fitted)
    {
        // The fit depends only on the character count, so texts of equal length share one font
        // size.
        const Fit& f = FitFor(text->length());
        dc->SetFont(DisplayFont(f.points, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        const wxCoord tw = dc->GetTextExtent(*text).x;
        // The digits' ink centred in the rectangle.
        dc->DrawText(*text, rect.x + (rect.width - tw) / 2, rect.y + (rect.height - f.inkHeight) / 2 - f.inkTop);
    }
    else
    {
        // Not fitted: a font half as many points as the rectangle is high, with the text cell
        // centred.
        dc->SetFont(DisplayFont(rect.height / 2, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        wxCoord tw = 0;
        wxCoord th = 0;
        dc->GetTextExtent(*text, &tw, &th);
        dc->DrawText(*text, rect.x + (rect.width - tw) / 2, rect.y + (rect.height - th) / 2);
    }

    // Puts back the caller's font and text colour.
    dc->SetFont(oldFont);
    dc->SetTextForeground(oldColour);
}
