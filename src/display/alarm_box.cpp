/*
 * Places the alarm box, sizes its text, draws its two passes into images and combines them with
 * the chart pixels under the box. Draw filters the lines, dropping advice when compact. It
 * rebuilds the passes through Layout and MakePasses only when the shown lines or the box size
 * changed. Layout starts from the font Geometry derives from the size and shrinks it until the
 * widest line fits. Draw then copies the chart area under the box out of dc, blends it row by row
 * with SeeThroughBlend and draws it back in the same place.
 */
#include "display/alarm_box.h"

#include <algorithm>
#include <cmath>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "display/classic_dc.h"
#include "display/display_in_rect.h"

namespace
{
const wxColour ALARM_TEXT_COLOUR(255, 0, 0);
constexpr int ALARM_FONT_POINTS = 12;
constexpr int MIN_COMPACT_POINTS = 8;

int Scaled(int value, double scale)
{
    // Rounded to the nearest integer, not truncated.
    return static_cast<int>(std::lround(value * scale));
}

// The largest font of at most points whose widest line fits width.
int PointsFitting(wxDC& dc, const std::vector<wxString>& lines, int points, int width)
{
    // The loop stops at MIN_COMPACT_POINTS even when the text is still too wide. A start at or
    // below that value is returned without measuring. Starting at 20 with lines that first fit at
    // 15, it returns 15.
    for (; points > MIN_COMPACT_POINTS; --points)
    {
        dc.SetFont(DisplayFont(points, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
        int widest = 0;
        for (const wxString& line : lines)
            widest = std::max(widest, dc.GetTextExtent(line).x);
        if (widest <= width)
            break;
    }
    return points;
}

// One pass: background, frame rings in the default black pen, the lines.
wxImage DrawPass(const wxColour& background, int rings, const std::vector<wxString>& lines,
                 const AlarmBoxLayout& layout)
{
    const wxSize size = layout.box.GetSize();
    // 24 bits, so the converted image is packed RGB at three bytes a pixel, as Draw's offsets
    // expect.
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        UseClassicDrawing(dc);
        dc.SetFont(DisplayFont(layout.points, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
        dc.SetTextForeground(ALARM_TEXT_COLOUR);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(DefaultOutlinePen());
        // Ring i is inset by i on every side, so the rings stack inward from the outer edge.
        for (int i = 0; i < rings; ++i)
            dc.DrawRectangle(i, i, size.x - 2 * i, size.y - 2 * i);
        dc.SetBrush(wxNullBrush);
        dc.SetPen(wxNullPen);
        for (size_t i = 0; i < lines.size(); ++i)
            dc.DrawText(lines[i], layout.textLeft, layout.textTop + layout.lineStep * static_cast<int>(i));
    }
    // The inner block has already ended the memory DC, so the bitmap is no longer selected into it
    // when converted.
    return bitmap.ConvertToImage();
}
} // namespace

AlarmBoxLayout CAlarmBox::Layout(const wxSize& chartSize, bool compact, const std::vector<wxString>& lines)
{
    AlarmBoxLayout layout = Geometry(chartSize, compact, static_cast<int>(lines.size()));
    // Letters grow a little faster than their size in points: the widest
    // line decides.
    wxBitmap scratch(1, 1, 24);
    wxMemoryDC dc(scratch);
    UseClassicDrawing(dc);
    const int minPoints = compact ? MIN_COMPACT_POINTS : ALARM_FONT_POINTS;
    // The available width is the box less textLeft on both sides. The result never drops below
    // minPoints, so a line too wide even at that size overflows.
    layout.points = std::max(minPoints, PointsFitting(dc, lines, layout.points, layout.box.width - 2 * layout.textLeft));
    return layout;
}

AlarmBoxLayout CAlarmBox::Geometry(const wxSize& chartSize, bool compact, int lineCount)
{
    AlarmBoxLayout layout;
    if (compact)
    {
        // Nine tenths of the chart, but never narrower than ALARM_BOX_WIDTH or lower than half
        // ALARM_BOX_HEIGHT. A 600 x 100 chart gives max(ALARM_BOX_WIDTH, 540) by
        // max(ALARM_BOX_HEIGHT / 2, 90).
        const wxSize size(std::max(ALARM_BOX_WIDTH, chartSize.x * 9 / 10),
                          std::max(ALARM_BOX_HEIGHT / 2, chartSize.y * 9 / 10));
        // Centred; a box larger than the chart gets a negative corner.
        layout.box = wxRect(wxPoint((chartSize.x - size.x) / 2, (chartSize.y - size.y) / 2), size);
        const double scale = static_cast<double>(size.y) / ALARM_BOX_HEIGHT;
        // The scale is clamped at 1, so the margin never shrinks below ALARM_TEXT_LEFT.
        layout.textLeft = Scaled(ALARM_TEXT_LEFT, std::max(1.0, scale));
        layout.textTop = std::max(ALARM_AND_RINGS, size.y / 20);
        // The height left after equal top and bottom margins is shared evenly among the lines; max
        // guards a count of zero.
        layout.lineStep = (size.y - 2 * layout.textTop) / std::max(1, lineCount);
        // The font grows in proportion to the line step, as ALARM_FONT_POINTS is to
        // ALARM_LINE_STEP. Layout may then shrink it.
        layout.points = std::max(MIN_COMPACT_POINTS, layout.lineStep * ALARM_FONT_POINTS / ALARM_LINE_STEP);
        return layout;
    }
    // The smaller ratio keeps the box's proportions and fits it within nine tenths of both sides.
    // The floor of 1 keeps the base size over small charts.
    const double scale = std::max(1.0, std::min(chartSize.x * 0.9 / ALARM_BOX_WIDTH,
                                                chartSize.y * 0.9 / ALARM_BOX_HEIGHT));
    const wxSize size(Scaled(ALARM_BOX_WIDTH, scale), Scaled(ALARM_BOX_HEIGHT, scale));
    layout.box = wxRect(wxPoint((chartSize.x - size.x) / 2, (chartSize.y - size.y) / 2), size);
    layout.points = Scaled(ALARM_FONT_POINTS, scale);
    layout.textLeft = Scaled(ALARM_TEXT_LEFT, scale);
    layout.textTop = Scaled(ALARM_TEXT_TOP, scale);
    layout.lineStep = Scaled(ALARM_LINE_STEP, scale);
    return layout;
}

void CAlarmBox::MakePasses(const std::vector<wxString>& lines, const AlarmBoxLayout& layout)
{
    // Unlike Draw's check, this one also compares the font size.
    if (andPass.IsOk() && lines == passLines && layout.box.GetSize() == passSize && layout.points == passPoints)
        return;
    // Per channel, white keeps the chart under the AND and the tint then lightens it. Black rings
    // end black. Red text keeps only the chart's red before the OR sets red to 255, so it ends
    // pure red.
    andPass = DrawPass(*wxWHITE, ALARM_AND_RINGS, lines, layout);
    orPass = DrawPass(wxColour(ALARM_TINT[0], ALARM_TINT[1], ALARM_TINT[2]), ALARM_OR_RINGS, lines, layout);
    passLines = lines;
    passSize = layout.box.GetSize();
    passPoints = layout.points;
}

void CAlarmBox::Draw(wxDC& dc, const wxSize& chartSize, const wxRect& clip, const CAlarmLines& lines,
                     bool compact)
{
    std::vector<wxString> shown;
    for (int i = 0; i < lines.Count(); ++i)
        if (!compact || !lines.IsAdvice(i))
            shown.push_back(lines.Line(i));
    const wxRect box = BoxRect(chartSize, compact);
    const wxRect area = box.Intersect(clip);
    // Nothing is touched when the box lies outside clip.
    if (area.IsEmpty())
        return;
    // Measured again only when the lines or the box change.
    if (!andPass.IsOk() || shown != passLines || box.GetSize() != passSize)
        MakePasses(shown, Layout(chartSize, compact, shown));

    // The picture under the box, combined with the passes and put back.
    wxBitmap under(area.width, area.height, 24);
    {
        wxMemoryDC underDC(under);
        underDC.Blit(0, 0, area.width, area.height, &dc, area.x, area.y, wxCOPY);
    }
    wxImage picture = under.ConvertToImage();
    // The passes are box-sized: Geometry's box depends on the chart size alone, not on the line
    // count.
    const int passStride = box.width * 3;
    const size_t rowBytes = static_cast<size_t>(area.width) * 3;
    for (int row = 0; row < area.height; ++row)
    {
        // Where this row of area begins within the pass. With the box at (10,20) and the area at
        // (30,25), row 0 starts at (5 * box.width + 20) * 3.
        const size_t passOffset =
            static_cast<size_t>(area.y - box.y + row) * passStride + (area.x - box.x) * 3;
        // wxImage RGB data has no row padding, so row starts are plain multiples of rowBytes.
        SeeThroughBlend(picture.GetData() + row * rowBytes, andPass.GetData() + passOffset,
                        orPass.GetData() + passOffset, rowBytes);
    }
    // Drawn without a mask: every pixel of the area is replaced.
    dc.DrawBitmap(wxBitmap(picture, 24), area.x, area.y, false);
}
