/*
 * Draws through the DC's native cairo context when it has a graphics context, and through the DC
 * otherwise. The constructor looks up that context once. Each cairo call then builds its own path
 * between cairo_save and cairo_restore, so none of its settings outlive the call. The DC path
 * instead sets a pen or brush, draws, and resets both to null.
 */
#include "display/direct_draw.h"

#include <cairo.h>
#include <wx/dc.h>
#include <wx/graphics.h>

#include "display/classic_dc.h"

namespace
{
void SetSource(cairo_t* cr, const wxColour& colour)
{
    // Maps each 0–255 component onto cairo's 0–1 range, alpha included.
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
}
} // namespace

DirectDraw::DirectDraw(wxDC& dc) : m_dc(dc)
{
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
    {
        m_cairo = gc->GetNativeContext();
        m_offsetOddWidths = gc->OffsetEnabled();
    }
}

void DirectDraw::FillRect(const wxRect& rect, const wxColour& colour)
{
    if (rect.IsEmpty())
        return;
    if (!m_cairo)
    {
        m_dc.SetPen(*wxTRANSPARENT_PEN);
        m_dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
        m_dc.DrawRectangle(rect);
        m_dc.SetBrush(wxNullBrush);
        m_dc.SetPen(wxNullPen);
        return;
    }
    auto* cr = static_cast<cairo_t*>(m_cairo);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    SetSource(cr, colour);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DirectDraw::StrokeLines(const wxPoint* points, int count, const wxColour& colour, int width)
{
    if (count < 2)
        return;
    if (!m_cairo)
    {
        m_dc.SetPen(ClassicPen(colour, width));
        m_dc.DrawLines(count, points);
        m_dc.SetPen(wxNullPen);
        return;
    }
    auto* cr = static_cast<cairo_t*>(m_cairo);
    cairo_save(cr);
    // With the offset on, a width-1 line at y = 10 is stroked at 10.5 and covers exactly pixel row
    // 10, not half of rows 9 and 10.
    if (m_offsetOddWidths && width % 2 == 1)
        cairo_translate(cr, 0.5, 0.5);
    cairo_new_path(cr);
    cairo_move_to(cr, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i)
        cairo_line_to(cr, points[i].x, points[i].y);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    // Clears any dash pattern left on the shared context, so the stroke stays solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    SetSource(cr, colour);
    cairo_stroke(cr);
    cairo_restore(cr);
}
