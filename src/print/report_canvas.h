#pragma once

#include <string>

#include <wx/string.h>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// The few drawing calls a report needs, onto the pages of a PDF held in
// memory: cairo's PDF surface with text laid out by Pango. No window system
// is involved, so a report is made the same with or without a display.
// Units are points (1/72 inch) from the page's top-left corner.
//
// Thread rules: one canvas belongs to one thread.

struct ReportColour
{
    double r = 0, g = 0, b = 0;
};

struct ReportFont
{
    double size = 9; // points
    bool bold = false;
};

class ReportCanvas
{
public:
    ReportCanvas(double widthPt, double heightPt);
    ~ReportCanvas();
    ReportCanvas(const ReportCanvas&) = delete;
    ReportCanvas& operator=(const ReportCanvas&) = delete;

    double Width() const { return m_width; }
    double Height() const { return m_height; }

    // Ends the page drawn so far and starts the next.
    void NextPage();
    // Ends the last page and hands back the whole PDF; "" when cairo failed.
    std::string Finish();

    void SetColour(const ReportColour& colour);
    // Lines drawn from now on: width in points, solid or dashed.
    void SetLine(double width, bool dashed = false);

    void Line(double x1, double y1, double x2, double y2);
    void StrokeRect(double x, double y, double w, double h);
    void FillRect(double x, double y, double w, double h);
    // A path of points joined by lines, stroked at once.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Stroke();

    // Text with its top-left corner at (x, y), on one line.
    void Text(double x, double y, const wxString& text, const ReportFont& font);
    double TextWidth(const wxString& text, const ReportFont& font);
    double LineHeight(const ReportFont& font);

    // Clips drawing to the rectangle until ResetClip.
    void Clip(double x, double y, double w, double h);
    void ResetClip();

private:
    double m_width;
    double m_height;
    std::string m_pdf;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cairo = nullptr;
};
