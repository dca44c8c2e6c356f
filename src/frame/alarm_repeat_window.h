#pragma once

#include <vector>

#include <wx/bitmap.h>
#include <wx/frame.h>

#include "display/alarm_box.h"
#include "display/alarm_lines.h"

// A small window that repeats alarm boxes above a dialog that hides their
// views: each box as its view draws it over an empty chart (220 x 110, the
// tint, the black frame, the alarm lines in red), side by side. It keeps
// above other windows, has no frame or taskbar entry and takes no focus
// when shown, so the dialog keeps the keyboard.
//
// Thread rules: GUI thread only.
class AlarmRepeatWindow : public wxFrame
{
public:
    explicit AlarmRepeatWindow(wxWindow* owner);

    // The boxes to show, left to right. Nothing is redrawn when they are the
    // boxes shown already.
    void SetBoxes(const std::vector<CAlarmLines>& boxes);
    // The size that shows them all.
    wxSize BoxesSize() const { return picture.IsOk() ? picture.GetSize() : wxSize(ALARM_BOX_WIDTH, ALARM_BOX_HEIGHT); }

private:
    void OnPaint(wxPaintEvent& event);

    std::vector<CAlarmLines> shown;
    std::vector<CAlarmBox> painters;
    wxBitmap picture;
};
