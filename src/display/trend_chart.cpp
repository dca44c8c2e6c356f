/*
 * Renders a two-series trend chart into offscreen bitmaps and copies it onto a caller's DC. m_data
 * supplies the values, axes and layout. This class draws the layers. m_blank holds the background
 * and frame for the current size. Render builds m_image on m_surfaceDC: from the blank, either a
 * full rebuild of spans, curves and axes, which is copied into m_cache, or just that cache copied
 * back, and then the cursor and markers on top. This lets cursor and markers change without
 * drawing the curves again. SetSize makes the bitmaps, so the constructor calls it before anything
 * is drawn. DrawForPrint draws the same layers, without the cursor, onto a bitmap of its own.
 */
#include "display/trend_chart.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/bitmap.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include "display/classic_dc.h"
#include "settings/ui_texts.h"

namespace
{
const wxColour GAP_COLOUR(128, 128, 128);
const wxColour CURSOR_COLOUR(192, 192, 192);
constexpr int TIME_TEXT_ID = 10057;
// A line of a curve's pattern beside its axis title, where the curves differ
// by pattern alone.
constexpr int LEGEND_SAMPLE = 24;
constexpr int LEGEND_SPACE = 4;

// A line that leaves out its end point whichever way it runs. Cairo covers
// the pixels between the two ends from the lower one up, so an axis-parallel
// line drawn towards smaller coordinates would lose its first pixel and gain
// its last one.
void DrawClassicLine(wxDC& dc, int x1, int y1, int x2, int y2)
{
    // Example: from (10, 5) to (6, 5) draws 7 .. 11 with 11 left out, so pixels 7 to 10 are
    // covered, the same as the line run rightwards without its end point 6.
    if (y1 == y2 && x2 < x1)
        dc.DrawLine(x2 + 1, y1, x1 + 1, y1);
    else if (x1 == x2 && y2 < y1)
        dc.DrawLine(x1, y2 + 1, x1, y1 + 1);
    else
        dc.DrawLine(x1, y1, x2, y2);
}

int TextWidth(wxDC& dc, const wxString& text)
{
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetTextExtent(text, &w, &h);
    return w;
}

wxColour AverageColour(const wxColour& a, const wxColour& b)
{
    // The average is taken channel by channel with integer division.
    return wxColour((a.Red() + b.Red()) / 2, (a.Green() + b.Green()) / 2,
                    (a.Blue() + b.Blue()) / 2);
}
} // namespace

TrendChartStyle PrintChartStyle(const TrendChartStyle& screen, bool colour)
{
    // A colour printout keeps the screen style unchanged.
    if (colour)
        return screen;
    // Black on white without a frame. Both curves are black, and the second is dashed so they can
    // be told apart. Spans are shades of grey.
    TrendChartStyle style;
    style.background = *wxWHITE_BRUSH;
    style.frame = *wxWHITE;
    style.frameShown = false;
    style.text = *wxBLACK;
    style.line[0] = style.line[1] = *wxBLACK;
    style.dashed[1] = true;
    style.span[SPAN_DESATURATION] = wxColour(200, 200, 200);
    style.span[SPAN_PROBE_OFF] = wxColour(232, 232, 232);
    style.span[SPAN_ALARM] = wxColour(170, 170, 170);
    return style;
}

CTrendChart::CTrendChart(const wxSize& size, const wxBrush& background,
                         const wxColour& frameColour, int xMin, int xMax, int gridStep,
                         const wxColour& textColour, const wxString& leftLabel, int leftMax,
                         int leftMin, int leftStep, const wxColour& leftColour,
                         const wxString& rightLabel, int rightMax, int rightMin, int rightStep,
                         const wxColour& rightColour)
    : m_seriesLabel{leftLabel, rightLabel},
      m_data(xMin, xMax, gridStep, {leftMin, leftMax, leftStep}, {rightMin, rightMax, rightStep}),
      m_axisFont(wxFontInfo(wxNORMAL_FONT->GetPointSize()).Family(wxFONTFAMILY_SWISS).Bold()),
      m_readoutFont(wxFontInfo(12).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New").Bold())
{
    m_screen.background = background;
    m_screen.frame = frameColour;
    m_screen.text = textColour;
    m_screen.line[0] = leftColour;
    m_screen.line[1] = rightColour;
    // The surface DC has no bitmap yet. It only measures "123" for the left margin, which SetSize
    // needs for the plot area.
    m_surfaceDC = new wxMemoryDC;
    // The margins follow the default font of a fresh drawing surface.
    m_plotLeft = PlotMarginFor(TextWidth(*m_surfaceDC, "123"));
    m_cacheDC = new wxMemoryDC;
    // Makes the bitmaps and renders a first full image.
    SetSize(size);
}

CTrendChart::~CTrendChart()
{
    // Bitmaps are deselected from both DCs before any of them is deleted.
    m_surfaceDC->SelectObject(wxNullBitmap);
    m_cacheDC->SelectObject(wxNullBitmap);
    delete m_surfaceDC;
    delete m_cacheDC;
    delete m_image;
    delete m_cache;
    delete m_blank;
}

void CTrendChart::SetXAxis(TrendLabelFormatter formatter, int xMin, int xMax, int gridStep)
{
    m_formatter = formatter;
    m_data.SetXAxis(xMin, xMax, gridStep);
}

void CTrendChart::SetSize(const wxSize& size)
{
    m_size = size;
    // Every size change lays out the plot area, replaces all three bitmaps and rebuilds the image,
    // so nothing drawn before is kept.
    m_data.SetPlotArea(MakePlotArea(m_plotLeft, size.x, size.y));
    MakeImages();
    Render(true, true);
}

void CTrendChart::MakeImages()
{
    // The old bitmaps are still selected into the two DCs and must be released before they are
    // deleted.
    m_surfaceDC->SelectObject(wxNullBitmap);
    m_cacheDC->SelectObject(wxNullBitmap);
    delete m_image;
    delete m_cache;
    delete m_blank;

    // A view laid out to nothing still gets images: a bitmap needs a pixel.
    int w = std::max(1, m_size.x);
    int h = std::max(1, m_size.y);
    m_image = new wxBitmap(w, h);
    m_cache = new wxBitmap(w, h);
    m_blank = new wxBitmap(w, h);

    {
        wxMemoryDC blankDC(*m_blank);
        UseClassicDrawing(blankDC);
        // The blank is drawn once per size. Each Render only copies it.
        DrawBlank(blankDC, m_screen);
    }

    m_surfaceDC->SelectObject(*m_image);
    UseClassicDrawing(*m_surfaceDC);
    // The same default font the margin was measured with.
    m_surfaceDC->SetFont(*wxNORMAL_FONT);
    m_cacheDC->SelectObject(*m_cache);
    UseClassicDrawing(*m_cacheDC);
}

void CTrendChart::DrawBlank(wxDC& dc, const TrendChartStyle& style) const
{
    // Without a frame the whole bitmap is cleared with the background. Otherwise a rectangle with
    // a one-pixel frame is drawn over the full size.
    if (!style.frameShown)
    {
        dc.SetBackground(style.background);
        dc.Clear();
        return;
    }
    dc.SetPen(ClassicPen(style.frame, 1));
    dc.SetBrush(style.background);
    dc.DrawRectangle(0, 0, m_size.x, m_size.y);
}

void CTrendChart::DrawSpans(wxDC& dc, const TrendChartStyle& style) const
{
    const PlotArea& area = m_data.SeriesArea(0);
    const int xMin = m_data.XMin();
    const int span = m_data.Span();
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (const ChartSpan& s : m_spans)
    {
        // Each span is clipped to the window xMin .. xMin + span. Example: a span of 100 .. 200 in
        // a window starting at 150 keeps 150 .. 200. A span entirely outside is skipped.
        const int first = std::max(s.first, xMin);
        const int end = std::min(s.end, xMin + span);
        if (end <= first)
            continue;
        const int x1 = CurvePointX(area, first - xMin, span);
        // At least one pixel wide, so a short span still shows.
        const int x2 = std::max(x1 + 1, CurvePointX(area, end - xMin, span));
        dc.SetBrush(wxBrush(style.span[s.kind]));
        // Starts one pixel below the area's top and ends just above its bottom.
        dc.DrawRectangle(x1, area.top + 1, x2 - x1, area.bottom - area.top - 1);
    }
    // The default pen and brush go back on the DC for the layers drawn next.
    dc.SetPen(DefaultOutlinePen());
    dc.SetBrush(DefaultFillBrush());
}

int CTrendChart::CursorSecondOfDay() const
{
    // A negative clock start counts as 0. Example: clock start 86000, xMin 300 and cursor 200 give
    // 86500, which wraps to 100. A negative sum is brought into 0 .. 86399.
    int seconds = (m_data.CursorIndex() + m_data.XMin() + std::max(0, m_clockStart)) % 86400;
    return seconds < 0 ? seconds + 86400 : seconds;
}

void CTrendChart::SetSeparatePlots(bool separate)
{
    // The gap between the plots is three quarters of the left margin. SetSize lays out and renders
    // again.
    m_data.SetSeparatePlots(separate, (3 * m_plotLeft) / 4);
    SetSize(m_size);
}

void CTrendChart::AddPoint(wxDC* dc, const wxPoint& point, const int* values)
{
    // Null values add nothing, and a null DC stores without drawing. With a DC the image is
    // rebuilt in full and copied.
    if (values)
        m_data.AddPair(values[0], values[1]);
    if (dc)
        Draw(*dc, point, true, true);
}

void CTrendChart::Draw(wxDC& dc, const wxPoint& point, bool drawAgain, bool rebuild)
{
    // With drawAgain false, the surface is copied as last rendered.
    if (drawAgain)
        Render(true, rebuild);
    dc.Blit(point.x, point.y, m_size.x, m_size.y, m_surfaceDC, 0, 0, wxCOPY);
}

void CTrendChart::Render(bool background, bool rebuild)
{
    if (background)
        m_surfaceDC->DrawBitmap(*m_blank, 0, 0);
    if (rebuild)
    {
        DrawSpans(*m_surfaceDC, m_screen);
        DrawCurves(*m_surfaceDC, m_screen);
        DrawTimeAxis(*m_surfaceDC, m_screen);
        DrawValueAxes(*m_surfaceDC, m_screen);
        // The cache gets the image before cursor and markers, so neither is ever kept in it.
        m_cacheDC->Blit(0, 0, m_size.x, m_size.y, m_surfaceDC, 0, 0, wxCOPY);
    }
    else
    {
        // Reuses the cached spans, curves and axes. Only cursor and markers are drawn fresh.
        m_surfaceDC->Blit(0, 0, m_size.x, m_size.y, m_cacheDC, 0, 0, wxCOPY);
    }
    if (m_data.CursorOn())
        DrawCursor(*m_surfaceDC, m_screen);
    DrawMarkers(*m_surfaceDC, m_screen);
}

void CTrendChart::Shift(int n)
{
    // Nothing is rendered here. The next Draw with drawAgain shows the shift.
    m_data.Shift(n);
}

void CTrendChart::Reset()
{
    m_data.Reset();
    // A reset is rendered at once, so the surface never shows the old data.
    Render(true, true);
}

int CTrendChart::HitTest(const wxPoint& point)
{
    return m_data.HitTest(point.x, point.y);
}

int CTrendChart::AxisZone(const wxPoint& point) const
{
    return m_data.AxisZone(point.x);
}

void CTrendChart::DrawForPrint(wxDC& dc, const wxPoint& point, const TrendChartStyle& style)
{
    // A bitmap of its own leaves the screen surface and the cache untouched. It is at least one
    // pixel each way.
    wxBitmap image(std::max(1, m_size.x), std::max(1, m_size.y));
    wxMemoryDC imageDC(image);
    UseClassicDrawing(imageDC);
    // The same default font as the screen surface, so the printed layout matches.
    imageDC.SetFont(*wxNORMAL_FONT);
    DrawBlank(imageDC, style);
    DrawSpans(imageDC, style);
    DrawCurves(imageDC, style);
    DrawTimeAxis(imageDC, style);
    DrawValueAxes(imageDC, style);
    // The read-out cursor belongs to the screen: on paper it would lie over
    // the axis titles.
    DrawMarkers(imageDC, style);
    dc.Blit(point.x, point.y, m_size.x, m_size.y, &imageDC, 0, 0, wxCOPY);
}

wxString CTrendChart::TimeLabel(int label) const
{
    // Without a formatter, the elapsed form is used.
    return m_formatter ? m_formatter(label) : FormatElapsedLabel(label);
}

void CTrendChart::DrawCurves(wxDC& dc, const TrendChartStyle& style) const
{
    const PlotArea& area = m_data.Area();
    // Pen width is one pixel per 200 pixels of plot height, but at least 2: 500 high gives 2, 800
    // gives 4.
    int width = std::max(2, (area.bottom - area.top) / 200);
    for (int k = 0; k < 2; ++k)
    {
        if (style.dashed[k])
            DrawDashedCurve(dc, style, k, width);
        else
            DrawSolidCurve(dc, style, k, width);
    }
}

void CTrendChart::DrawSolidCurve(wxDC& dc, const TrendChartStyle& style, int k, int width) const
{
    // A window holds thousands of segments. Those of one pen are gathered
    // into one path of separate pieces, each with its own flat ends as if
    // drawn on its own, and stroked at once: a stroke each costs several
    // times as much.
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    const CTrendSeries& series = m_data.Series(k);
    int count = series.ShownCount();
    // Without a graphics context (other toolkits) each segment is drawn
    // at once and nothing is ever pending.
    wxGraphicsPath pieces;
    bool piecesPending = false;
    const auto strokePieces = [&] {
        if (piecesPending)
            gc->StrokePath(pieces);
        piecesPending = false;
    };
    // Runs along an axis limit, of readings beyond the axis: drawn dashed
    // afterwards, each as one line so the dashes run on across its seconds.
    std::vector<std::pair<int, int>> beyondRuns;
    // Pens are switched only where a gap begins or ends.
    int penIsGap = -1;
    // Segment i runs from point i - 1 to point i. Whether it is a gap depends on point i, so the
    // segment leading into a missing second is grey.
    for (int i = 1; i < count; ++i)
    {
        const int x1 = m_data.CurveX(i - 1);
        const int y1 = series.CurveY(i - 1);
        const int x2 = m_data.CurveX(i);
        const int y2 = series.CurveY(i);
        int isGap = series.Shown(i) < 0 ? 1 : 0;
        // A flat segment between two points beyond the axis joins a run instead of being stroked.
        // A segment that starts where the last run ends extends that run: points 5 through 9 give
        // one run (5, 9).
        if (!isGap && y1 == y2 && series.BeyondAxis(i - 1) && series.BeyondAxis(i))
        {
            if (!beyondRuns.empty() && beyondRuns.back().second == i - 1)
                beyondRuns.back().second = i;
            else
                beyondRuns.emplace_back(i - 1, i);
            continue;
        }
        // penIsGap starts at -1 so the first segment sets a pen. The pieces gathered so far are
        // stroked before the pen changes, so they keep their own colour.
        if (isGap != penIsGap)
        {
            strokePieces();
            dc.SetPen(ClassicPen(isGap ? GAP_COLOUR : style.line[k], width));
            penIsGap = isGap;
        }
        if (!gc)
        {
            dc.DrawLine(x1, y1, x2, y2);
            continue;
        }
        if (!piecesPending)
            pieces = gc->CreatePath();
        pieces.MoveToPoint(x1, y1);
        pieces.AddLineToPoint(x2, y2);
        piecesPending = true;
    }
    strokePieces();

    if (beyondRuns.empty())
        return;
    // The runs beyond the axis are drawn last, short-dashed over everything else of this curve.
    dc.SetPen(ClassicPen(style.line[k], width, wxPENSTYLE_SHORT_DASH));
    for (const auto& run : beyondRuns)
    {
        // Every point of a run has the same y, so the run's first point gives it.
        const int y = series.CurveY(run.first);
        dc.DrawLine(m_data.CurveX(run.first), y, m_data.CurveX(run.second), y);
    }
}

void CTrendChart::DrawDashedCurve(wxDC& dc, const TrendChartStyle& style, int k,
                                  int width) const
{
    const CTrendSeries& series = m_data.Series(k);
    const int count = series.ShownCount();
    // Each stretch of one pen is one polyline, so the dashes run on across
    // the seconds instead of starting again in every one.
    std::vector<wxPoint> stretch;
    int stretchIsGap = -1;
    const auto drawStretch = [&] {
        // A stretch of a single point draws nothing. Each stretch starts at the previous point, so
        // consecutive stretches join.
        if (stretch.size() > 1)
        {
            dc.SetPen(ClassicPen(stretchIsGap ? GAP_COLOUR : style.line[k], width,
                                 wxPENSTYLE_LONG_DASH));
            dc.DrawLines(static_cast<int>(stretch.size()), stretch.data());
        }
        stretch.clear();
    };
    for (int i = 1; i < count; ++i)
    {
        const int isGap = series.Shown(i) < 0 ? 1 : 0;
        if (isGap != stretchIsGap)
        {
            drawStretch();
            stretchIsGap = isGap;
        }
        if (stretch.empty())
            stretch.emplace_back(m_data.CurveX(i - 1), series.CurveY(i - 1));
        stretch.emplace_back(m_data.CurveX(i), series.CurveY(i));
    }
    drawStretch();
}

void CTrendChart::DrawTimeAxis(wxDC& dc, const TrendChartStyle& style) const
{
    const PlotArea& area = m_data.Area();
    dc.SetFont(m_axisFont);
    dc.SetTextForeground(style.text);
    dc.SetPen(ClassicPen(style.text, 1));
    dc.DrawLine(area.left, area.bottom, area.right, area.bottom);

    // On the clock the ticks fall on whole multiples of the grid step of
    // the time of day, and their labels are times of day.
    const int clock = std::max(0, m_clockStart);
    std::vector<TimeTick> ticks =
        LayoutTimeTicks(area, m_data.XMin() + clock, m_data.XMax() + clock, m_data.GridStep(),
                        [&](int label) { return TextWidth(dc, TimeLabel(label)); });
    for (const TimeTick& tick : ticks)
    {
        if (tick.labelled)
        {
            wxString label = TimeLabel(tick.label);
            // The label is centred on its tick, 3 pixels below the axis. A labelled tick rises 4
            // pixels, an unlabelled one 3.
            dc.DrawText(label, tick.x - TextWidth(dc, label) / 2, area.bottom + 3);
            DrawClassicLine(dc, tick.x, area.bottom, tick.x, area.bottom - 4);
        }
        else
        {
            DrawClassicLine(dc, tick.x, area.bottom, tick.x, area.bottom - 3);
        }
    }

    if (m_data.SeparatePlots())
    {
        // Separate plots get a line under the upper plot and one above the lower.
        const int upperBottom = m_data.SeriesArea(0).bottom;
        const int lowerTop = m_data.SeriesArea(1).top;
        dc.DrawLine(area.left, upperBottom, area.right, upperBottom);
        dc.DrawLine(area.left, lowerTop, area.right, lowerTop);
    }
    dc.SetPen(DefaultOutlinePen());
    dc.SetFont(*wxNORMAL_FONT);
    // The top line is drawn after the outline pen has been restored.
    dc.DrawLine(area.left, area.top, area.right, area.top);
}

void CTrendChart::DrawValueAxes(wxDC& dc, const TrendChartStyle& style) const
{
    dc.SetFont(m_axisFont);
    wxCoord w123 = 0;
    wxCoord h123 = 0;
    // Half the height of "123" centres labels on their ticks, and c centres a three-digit label in
    // the margin. A 40-pixel margin and a 22-pixel "123" give c 9.
    dc.GetTextExtent("123", &w123, &h123);
    int h = h123 / 2;
    int c = (m_plotLeft - w123) / 2;

    for (int k = 0; k < 2; ++k)
    {
        const CTrendSeries& series = m_data.Series(k);
        const PlotArea& area = m_data.SeriesArea(k);
        // Series 0's axis lies on its area's left edge, series 1's on the right edge. Ticks point
        // outwards, away from the plot.
        int axisX = k == 0 ? area.left : area.right;
        int labelX = k == 0 ? c : area.right + c;
        int outwards = k == 0 ? -1 : 1;

        dc.SetTextForeground(style.line[k]);
        // The axis line is dashed like its curve when that curve is dashed. The ticks are always
        // solid.
        dc.SetPen(ClassicPen(style.line[k], 1,
                             style.dashed[k] ? wxPENSTYLE_LONG_DASH : wxPENSTYLE_SOLID));
        dc.DrawLine(axisX, area.top, axisX, area.bottom);
        dc.SetPen(ClassicPen(style.line[k], 1));

        for (const ValueTick& tick : LayoutValueTicks(area, series.AxisMin(), series.AxisMax(),
                                                      series.AxisStep(), h))
        {
            if (tick.labelled)
            {
                dc.DrawText(wxString::Format("%d", tick.value), labelX, tick.y - h);
                DrawClassicLine(dc, axisX, tick.y, axisX + 4 * outwards, tick.y);
            }
            else
            {
                DrawClassicLine(dc, axisX, tick.y, axisX + 3 * outwards, tick.y);
            }
        }

        // The top value is labelled apart from the ticks, always at the area's top.
        dc.DrawText(wxString::Format("%d", series.AxisMax()), labelX, area.top - h);
        DrawClassicLine(dc, axisX, area.top, axisX + 4 * outwards, area.top);

        int titleWidth = TextWidth(dc, m_seriesLabel[k]);
        int titleX = AxisTitleX(labelX, titleWidth, c, m_size.x);
        // Separate plots: the pulse title stands in the room above its own plot.
        const int titleY =
            k == 1 && m_data.SeparatePlots() ? area.top - m_data.Area().top + h / 2 : h / 2;
        dc.DrawText(m_seriesLabel[k], titleX, titleY);
        // Legend samples appear only when some curve is dashed, as in a black-on-white print. The
        // left one follows its title, the right one precedes it.
        if (style.dashed[0] || style.dashed[1])
            DrawLegendSample(dc, style, k, k == 0 ? titleX + titleWidth + LEGEND_SPACE
                                       : titleX - LEGEND_SPACE - LEGEND_SAMPLE,
                             titleY + h);
    }

    dc.SetPen(DefaultOutlinePen());
    dc.SetFont(*wxNORMAL_FONT);
}

void CTrendChart::DrawLegendSample(wxDC& dc, const TrendChartStyle& style, int k, int x,
                                   int y) const
{
    // Two pixels wide, short-dashed for a dashed curve. The pen goes back to one-pixel solid
    // afterwards.
    dc.SetPen(ClassicPen(style.line[k], 2,
                         style.dashed[k] ? wxPENSTYLE_SHORT_DASH : wxPENSTYLE_SOLID));
    dc.DrawLine(x, y, x + LEGEND_SAMPLE, y);
    dc.SetPen(ClassicPen(style.line[k], 1));
}

void CTrendChart::DrawCursor(wxDC& dc, const TrendChartStyle& style) const
{
    const PlotArea& area = m_data.Area();
    // The cursor line's x comes from its index within the window, across the full plot height.
    int x = CurvePointX(area, m_data.CursorIndex(), m_data.Span());
    dc.SetPen(ClassicPen(CURSOR_COLOUR, 1));
    dc.DrawLine(x, area.top, x, area.bottom);

    const int seconds = CursorSecondOfDay();
    ReadoutTexts texts = MakeReadoutTexts(
        m_data.CursorValue(0), m_data.CursorValue(1), seconds, LangText(TIME_TEXT_ID), area,
        [&](const wxString& text) { return TextWidth(dc, text); });

    // The read-out starts right of the left axis title, three gaps further on. PlaceReadoutTexts
    // fits the three texts between there and the plot's right edge.
    int startX = TextWidth(dc, m_seriesLabel[0]) + 3 * texts.gap;
    int y = texts.gap / 2;
    // The DC's font and colour are saved and put back after the read-out.
    wxFont font = dc.GetFont();
    wxColour textColour = dc.GetTextForeground();
    dc.SetFont(m_readoutFont);
    int widths[3];
    int xs[3];
    for (int i = 0; i < 3; ++i)
        widths[i] = TextWidth(dc, texts.text[i]);
    PlaceReadoutTexts(startX, area.right, texts.gap, widths, xs);
    // The SpO2 value is drawn in series 0's colour, the pulse in series 1's and the time in the
    // text colour.
    const wxColour colours[3] = {style.line[0], style.line[1], style.text};
    for (int i = 0; i < 3; ++i)
    {
        dc.SetTextForeground(colours[i]);
        dc.DrawText(texts.text[i], xs[i], y);
    }
    dc.SetFont(font);
    dc.SetTextForeground(textColour);
    dc.SetPen(DefaultOutlinePen());
}

void CTrendChart::DrawMarkers(wxDC& dc, const TrendChartStyle& style) const
{
    int firstY = 0;
    bool firstDrawn = false;
    for (int k = 0; k < 2; ++k)
    {
        const PlotArea& area = m_data.SeriesArea(k);
        const CTrendSeries& series = m_data.Series(k);
        // Each series' marker is drawn only when it lands inside that series' area.
        int y = AxisY(area, m_data.Marker(k), series.AxisMin(), series.AxisMax());
        if (y < area.top || y > area.bottom)
            continue;
        // Both markers on one line: neither colour hides the other.
        wxColour colour = style.line[k];
        // Example: red (255, 0, 0) and yellow (255, 255, 0) on one line give (255, 127, 0).
        if (k == 1 && firstDrawn && y == firstY)
            colour = AverageColour(style.line[0], style.line[1]);
        dc.SetPen(ClassicPen(colour, 1, wxPENSTYLE_DOT_DASH));
        dc.DrawLine(area.left + 1, y, area.right, y);
        dc.SetTextForeground(style.line[k]);
        // The left marker is labelled near the left edge, the right one near the right edge, 12
        // pixels above the line.
        dc.DrawText(wxString::Format("%d", m_data.Marker(k)),
                    k == 0 ? area.left + 10 : area.right - 30, y - 12);
        if (k == 0)
        {
            firstY = y;
            firstDrawn = true;
        }
    }
    const PlotArea& area = m_data.SeriesArea(1);
    const CTrendSeries& series = m_data.Series(1);
    const int low = m_data.LowMarker();
    const int y = AxisY(area, low, series.AxisMin(), series.AxisMax());
    // The low marker belongs to series 1. It is skipped below that axis's minimum or outside its
    // area.
    if (low >= series.AxisMin() && y >= area.top && y <= area.bottom)
    {
        dc.SetPen(ClassicPen(style.line[1], 1, wxPENSTYLE_DOT_DASH));
        dc.DrawLine(area.left + 1, y, area.right, y);
        dc.SetTextForeground(style.line[1]);
        dc.DrawText(wxString::Format("%d", low), area.right - 30, y - 12);
    }
    dc.SetPen(DefaultOutlinePen());
}
