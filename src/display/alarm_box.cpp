#include "display/alarm_box.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "display/classic_dc.h"
#include "display/display_in_rect.h"

namespace
{
const wxColour ALARM_TEXT_COLOUR(255, 0, 0);
constexpr int ALARM_FONT_POINTS = 12;

// One pass: background, frame rings in the default black pen, the lines.
wxImage DrawPass(const wxColour& background, int rings, const CAlarmLines& lines)
{
    wxBitmap bitmap(ALARM_BOX_WIDTH, ALARM_BOX_HEIGHT, 24);
    {
        wxMemoryDC dc(bitmap);
        UseClassicDrawing(dc);
        dc.SetFont(DisplayFont(ALARM_FONT_POINTS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
        dc.SetTextForeground(ALARM_TEXT_COLOUR);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(DefaultOutlinePen());
        for (int i = 0; i < rings; ++i)
            dc.DrawRectangle(i, i, ALARM_BOX_WIDTH - 2 * i, ALARM_BOX_HEIGHT - 2 * i);
        dc.SetBrush(wxNullBrush);
        dc.SetPen(wxNullPen);
        for (int i = 0; i < lines.Count(); ++i)
            dc.DrawText(lines.Line(i), ALARM_TEXT_LEFT, AlarmLineTop(i));
    }
    return bitmap.ConvertToImage();
}
} // namespace

wxRect CAlarmBox::BoxRect(const wxSize& chartSize)
{
    return wxRect(AlarmBoxLeft(chartSize.x), AlarmBoxTop(chartSize.y), ALARM_BOX_WIDTH,
                  ALARM_BOX_HEIGHT);
}

void CAlarmBox::MakePasses(const CAlarmLines& lines)
{
    std::vector<wxString> wanted;
    for (int i = 0; i < lines.Count(); ++i)
        wanted.push_back(lines.Line(i));
    if (andPass.IsOk() && wanted == passLines)
        return;
    andPass = DrawPass(*wxWHITE, ALARM_AND_RINGS, lines);
    orPass = DrawPass(wxColour(ALARM_TINT[0], ALARM_TINT[1], ALARM_TINT[2]), ALARM_OR_RINGS, lines);
    passLines = std::move(wanted);
}

void CAlarmBox::Draw(wxDC& dc, const wxSize& chartSize, const wxRect& clip,
                     const CAlarmLines& lines)
{
    const wxRect box = BoxRect(chartSize);
    const wxRect area = box.Intersect(clip);
    if (area.IsEmpty())
        return;
    MakePasses(lines);

    // The picture under the box, combined with the passes and put back.
    wxBitmap under(area.width, area.height, 24);
    {
        wxMemoryDC underDC(under);
        underDC.Blit(0, 0, area.width, area.height, &dc, area.x, area.y, wxCOPY);
    }
    wxImage picture = under.ConvertToImage();
    const int passStride = ALARM_BOX_WIDTH * 3;
    const size_t rowBytes = static_cast<size_t>(area.width) * 3;
    for (int row = 0; row < area.height; ++row)
    {
        const size_t passOffset =
            static_cast<size_t>(area.y - box.y + row) * passStride + (area.x - box.x) * 3;
        SeeThroughBlend(picture.GetData() + row * rowBytes, andPass.GetData() + passOffset,
                        orPass.GetData() + passOffset, rowBytes);
    }
    dc.DrawBitmap(wxBitmap(picture, 24), area.x, area.y, false);
}
