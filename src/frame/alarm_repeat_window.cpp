/*
 * Shows alarm boxes in a borderless frame that stays on top. SetBoxes paints each box onto its own
 * black bitmap and copies them side by side into one picture, and OnPaint only blits that picture.
 * A list equal to the one shown, line by line, repaints nothing.
 */
#include "frame/alarm_repeat_window.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "settings/ui_texts.h"

namespace
{
// The header word of the boxes; the repeat's title for the window list and
// screen readers, since the window shows none.
constexpr int WARNING_TEXT_ID = 10115;

// Equal only with the same line count and every line equal in order.
bool SameLines(const CAlarmLines& a, const CAlarmLines& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a.Line(i) != b.Line(i))
            return false;
    return true;
}

bool SameBoxes(const std::vector<CAlarmLines>& a, const std::vector<CAlarmLines>& b)
{
    // The size check must come first, since this std::equal overload reads as many elements of b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameLines);
}
} // namespace

AlarmRepeatWindow::AlarmRepeatWindow(wxWindow* owner)
    : wxFrame(owner, wxID_ANY, "", wxDefaultPosition, wxSize(ALARM_BOX_WIDTH, ALARM_BOX_HEIGHT),
              wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT,
              "alarmRepeat")
{
    // Paint style: OnPaint draws the picture with no erase pass before it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &AlarmRepeatWindow::OnPaint, this);
}

void AlarmRepeatWindow::SetBoxes(const std::vector<CAlarmLines>& boxes)
{
    // The first call always paints, even with an empty list, because no picture exists yet.
    if (picture.IsOk() && SameBoxes(boxes, shown))
        return;
    shown = boxes;
    SetTitle(LangText(WARNING_TEXT_ID));
    painters.resize(shown.size());
    // At least one box wide, so an empty list still gives a black picture one box in size. Three
    // boxes give 3 * ALARM_BOX_WIDTH.
    const int count = std::max<int>(1, static_cast<int>(shown.size()));
    const wxSize boxSize(ALARM_BOX_WIDTH, ALARM_BOX_HEIGHT);

    // Each box is laid over black, as over a chart with nothing drawn yet.
    picture = wxBitmap(count * ALARM_BOX_WIDTH, ALARM_BOX_HEIGHT, 24);
    {
        // Scoped so the DC releases the bitmap before it is painted on screen.
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        for (size_t i = 0; i < shown.size(); ++i)
        {
            // Each painter draws at 0,0 on its own bitmap and cannot spill into a neighbouring
            // box.
            wxBitmap box(boxSize, 24);
            {
                wxMemoryDC boxDC(box);
                boxDC.SetBackground(*wxBLACK_BRUSH);
                boxDC.Clear();
                painters[i].Draw(boxDC, boxSize, wxRect(boxSize), shown[i]);
            }
            dc.DrawBitmap(box, static_cast<int>(i) * ALARM_BOX_WIDTH, 0, false);
        }
    }
    // Redraws the window without erasing its background.
    Refresh(false);
}

void AlarmRepeatWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0, false);
}
