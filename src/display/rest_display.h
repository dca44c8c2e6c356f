#pragma once

#include <wx/string.h>

#include "display/display_in_rect.h"
#include "display/heart_display.h"
#include "display/histogram_display.h"

// What the pulse panel shows of one frame.
struct PulsePanelData
{
    int level; // signal-strength bar level, 0..15
    int beat;  // 1 when the frame carries the beat flag, else 0
};

// The pulse panel of a device view: the signal-strength bar on the left
// quarter, a heart drawn large on a beat frame and small otherwise, and the
// device caption (" < 1 > ") in the bottom-right corner.
class CRestDisplay : public CDisplayOf<PulsePanelData>
{
public:
    CRestDisplay(const wxRect& rect, const wxString& caption);
    ~CRestDisplay() override;

    // Frame, bar as stored, small heart and caption.
    void Redraw(wxDC* dc) override;
    // Bar at the frame's level; the large heart on a beat, the small heart on
    // the first frame without one. Null data redraws the bar as stored and
    // the small heart. Never draws the caption. Needs a DC.
    void Update(wxDC* dc, const PulsePanelData* data) override;
    void SetRect(const wxRect& rect) override;
    // Empties the bar; the hearts stay as they are.
    void Reset() override;

    // What the last Update drew over: the bar's and the heart's rectangles,
    // each empty when that part was not drawn. Pixels outside them kept
    // their colour.
    const wxRect& GetChangedBar() const { return changedBar; }
    const wxRect& GetChangedHeart() const { return changedHeart; }

    const wxRect& GetCaptionArea() const { return captionArea; }
    // From the next Redraw on. A caption wider than the panel is drawn
    // smaller until it fits (down to a legible size).
    void SetCaption(const wxString& text) { caption = text; }
    const wxString& GetCaption() const { return caption; }
    const wxRect& GetHeartArea() const { return heartArea; }
    const CHistogramDisplay& GetBar() const { return *bar; }
    const CHeartDisplay& GetBeatHeart() const { return *beatHeart; }
    const CHeartDisplay& GetRestHeart() const { return *restHeart; }
    bool IsRestShown() const { return restShown; }

private:
    void DrawCaption(wxDC* dc);

    wxString caption;
    CHistogramDisplay* bar;
    CHeartDisplay* beatHeart;
    CHeartDisplay* restHeart;
    wxRect captionArea;
    wxRect heartArea;
    bool restShown = true;
    wxRect changedBar;
    wxRect changedHeart;
};
