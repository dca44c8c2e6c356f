#pragma once

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>

// Background of every drawn element and of the device view.
extern const wxColour DISPLAY_BACKGROUND;
// Colour of the 1-pixel frame around the framed elements and the chart.
extern const wxColour DISPLAY_FRAME_COLOUR;

// Base of every drawn element of a device view (and of the view itself). An
// element owns one rectangle in the coordinates of the DC it is given and
// draws only there; it is not a window. Owners call SetRect on every layout
// change (and before the first paint), Redraw for a full paint and the
// class's Update for new data.
//
// Threads: GUI thread only; no locking.
class CDisplayInRect
{
public:
    CDisplayInRect(const wxRect& rect, const wxColour& colour);
    virtual ~CDisplayInRect();

    CDisplayInRect(const CDisplayInRect&) = delete;
    CDisplayInRect& operator=(const CDisplayInRect&) = delete;

    // Draws the whole element from its stored state. Base: the class's
    // Update with no data, when there is a DC.
    virtual void Redraw(wxDC* dc);
    virtual void SetRect(const wxRect& rect);
    virtual void SetColour(const wxColour& colour);
    // Back to the initial data state; draws nothing.
    virtual void Reset();
    // A width-1 frame of penColour around a box of brushColour over rect.
    virtual void FillBackground(wxDC* dc, const wxColour& penColour, const wxColour& brushColour);

    const wxRect& GetRect() const { return rect; }
    const wxColour& GetColour() const { return colour; }

protected:
    // Update with no data (null), as the base Redraw draws.
    virtual void UpdateWithoutData(wxDC* dc) = 0;

    wxRect rect;
    wxColour colour;
};

// An element whose Update takes data of one type; null data is the "no data"
// case each class describes (redraw as stored, back to a placeholder, ...).
template <class Data>
class CDisplayOf : public CDisplayInRect
{
public:
    using CDisplayInRect::CDisplayInRect;

    // Takes the new data and draws what changed.
    virtual void Update(wxDC* dc, const Data* data) = 0;

protected:
    void UpdateWithoutData(wxDC* dc) override { Update(dc, static_cast<const Data*>(nullptr)); }
};

// Font of the element texts: default family, not underlined, default face
// and encoding.
wxFont DisplayFont(int pointSize, wxFontStyle style, wxFontWeight weight);
