/*
 * Draws report pages into a PDF held in memory. Cairo's PDF surface writes its bytes through
 * AppendToString into m_pdf, and each drawing call becomes cairo path calls or a Pango layout on
 * the canvas's one cairo context. Pages end with NextPage or, for the last, Finish. Finish
 * destroys the context and the surface, so no drawing call may follow it. Text is measured and
 * drawn through a fresh layout each time, at 72 dpi, so font sizes are the page's points.
 */
#include "print/report_canvas.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

namespace
{
// Cairo's write callback. The closure is the canvas's m_pdf, and each chunk the surface emits is
// appended to it; it never reports an error.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Returns a layout the caller must unref: Sans at the font's size and weight, holding the whole
// text as UTF-8.
PangoLayout* MakeLayout(cairo_t* cr, const wxString& text, const ReportFont& font)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // Points on a PDF surface: the layout's font sizes are the page's units.
    pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72);
    pango_layout_context_changed(layout);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, "Sans");
    // Pango sizes are in Pango units: 9 points becomes 9 * PANGO_SCALE.
    pango_font_description_set_size(desc, static_cast<gint>(font.size * PANGO_SCALE));
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));
    return layout;
}
} // namespace

ReportCanvas::ReportCanvas(double widthPt, double heightPt) : m_width(widthPt), m_height(heightPt)
{
    // The stream keeps a pointer to m_pdf, which is one reason the canvas cannot be copied.
    m_surface = cairo_pdf_surface_create_for_stream(AppendToString, &m_pdf, widthPt, heightPt);
    m_cairo = cairo_create(m_surface);
    // Butt ends and round joins hold for every stroke on every page.
    cairo_set_line_cap(m_cairo, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(m_cairo, CAIRO_LINE_JOIN_ROUND);
}

ReportCanvas::~ReportCanvas()
{
    if (m_cairo)
        cairo_destroy(m_cairo);
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

void ReportCanvas::NextPage()
{
    cairo_show_page(m_cairo);
}

std::string ReportCanvas::Finish()
{
    // The last page is shown here, so a caller does not call NextPage after its final page.
    // Finishing the surface flushes the rest of the PDF into m_pdf before its status is read.
    cairo_show_page(m_cairo);
    cairo_destroy(m_cairo);
    m_cairo = nullptr;
    cairo_surface_finish(m_surface);
    const bool ok = cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    return ok ? std::move(m_pdf) : std::string();
}

void ReportCanvas::SetColour(const ReportColour& colour)
{
    cairo_set_source_rgb(m_cairo, colour.r, colour.g, colour.b);
}

void ReportCanvas::SetLine(double width, bool dashed)
{
    cairo_set_line_width(m_cairo, width);
    // A dash of 3w + 1 on and 2w + 1 off: at width 0.5 that is 2.5 pt on and 2 pt off. A count of
    // 0 turns dashing off.
    const double dash[2] = {3 * width + 1, 2 * width + 1};
    cairo_set_dash(m_cairo, dash, dashed ? 2 : 0, 0);
}

void ReportCanvas::Line(double x1, double y1, double x2, double y2)
{
    cairo_move_to(m_cairo, x1, y1);
    cairo_line_to(m_cairo, x2, y2);
    cairo_stroke(m_cairo);
}

void ReportCanvas::StrokeRect(double x, double y, double w, double h)
{
    cairo_rectangle(m_cairo, x, y, w, h);
    cairo_stroke(m_cairo);
}

void ReportCanvas::FillRect(double x, double y, double w, double h)
{
    cairo_rectangle(m_cairo, x, y, w, h);
    cairo_fill(m_cairo);
}

void ReportCanvas::MoveTo(double x, double y)
{
    cairo_move_to(m_cairo, x, y);
}

void ReportCanvas::LineTo(double x, double y)
{
    cairo_line_to(m_cairo, x, y);
}

void ReportCanvas::Stroke()
{
    cairo_stroke(m_cairo);
}

void ReportCanvas::Text(double x, double y, const wxString& text, const ReportFont& font)
{
    PangoLayout* layout = MakeLayout(m_cairo, text, font);
    cairo_move_to(m_cairo, x, y);
    pango_cairo_show_layout(m_cairo, layout);
    // Drops the current point left by the move, so the next path starts fresh.
    cairo_new_path(m_cairo);
    g_object_unref(layout);
}

double ReportCanvas::TextWidth(const wxString& text, const ReportFont& font)
{
    PangoLayout* layout = MakeLayout(m_cairo, text, font);
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    g_object_unref(layout);
    // The layout's logical width, turned from Pango units back into points.
    return static_cast<double>(w) / PANGO_SCALE;
}

double ReportCanvas::LineHeight(const ReportFont& font)
{
    PangoLayout* layout = MakeLayout(m_cairo, "Hg", font);
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    g_object_unref(layout);
    // The height of one line of the font, for any text on one line.
    return static_cast<double>(h) / PANGO_SCALE;
}

void ReportCanvas::Clip(double x, double y, double w, double h)
{
    // Saves the state so that ResetClip's restore undoes the clip. Calls must pair, and the
    // restore also undoes any colour or line set in between.
    cairo_save(m_cairo);
    cairo_rectangle(m_cairo, x, y, w, h);
    cairo_clip(m_cairo);
}

void ReportCanvas::ResetClip()
{
    cairo_restore(m_cairo);
}
