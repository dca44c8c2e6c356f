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
    return wxColour((a.Red() + b.Red()) / 2, (a.Green() + b.Green()) / 2,
                    (a.Blue() + b.Blue()) / 2);
}
} // namespace

CTrendChart::CTrendChart(const wxSize& size, const wxBrush& background,
                         const wxColour& frameColour, int xMin, int xMax, int gridStep,
                         const wxColour& textColour, const wxString& leftLabel, int leftMax,
                         int leftMin, int leftStep, const wxColour& leftColour,
                         const wxString& rightLabel, int rightMax, int rightMin, int rightStep,
                         const wxColour& rightColour)
    : m_background(background),
      m_frameColour(frameColour),
      m_seriesLabel{leftLabel, rightLabel},
      m_lineColour{leftColour, rightColour},
      m_labelColour{leftColour, rightColour},
      m_textColour(textColour),
      m_data(xMin, xMax, gridStep, {leftMin, leftMax, leftStep}, {rightMin, rightMax, rightStep}),
      m_axisFont(wxFontInfo(wxNORMAL_FONT->GetPointSize()).Family(wxFONTFAMILY_SWISS).Bold()),
      m_readoutFont(wxFontInfo(12).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New").Bold())
{
    m_surfaceDC = new wxMemoryDC;
    // The margins follow the default font of a fresh drawing surface.
    m_plotLeft = PlotMarginFor(TextWidth(*m_surfaceDC, "123"));
    m_cacheDC = new wxMemoryDC;
    SetSize(size);
}

CTrendChart::~CTrendChart()
{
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
    m_data.SetPlotArea(MakePlotArea(m_plotLeft, size.x, size.y));
    MakeImages();
    Render(true, true);
}

void CTrendChart::MakeImages()
{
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
        blankDC.SetPen(ClassicPen(m_frameColour, 1));
        blankDC.SetBrush(m_background);
        blankDC.DrawRectangle(0, 0, m_size.x, m_size.y);
    }

    m_surfaceDC->SelectObject(*m_image);
    UseClassicDrawing(*m_surfaceDC);
    m_surfaceDC->SetFont(*wxNORMAL_FONT);
    m_cacheDC->SelectObject(*m_cache);
    UseClassicDrawing(*m_cacheDC);
}

void CTrendChart::AddPoint(wxDC* dc, const wxPoint& point, const int* values)
{
    if (values)
        m_data.AddPair(values[0], values[1]);
    if (dc)
        Draw(*dc, point, true, true);
}

void CTrendChart::Draw(wxDC& dc, const wxPoint& point, bool drawAgain, bool rebuild)
{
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
        DrawCurves();
        DrawTimeAxis();
        DrawValueAxes();
        m_cacheDC->Blit(0, 0, m_size.x, m_size.y, m_surfaceDC, 0, 0, wxCOPY);
    }
    else
    {
        m_surfaceDC->Blit(0, 0, m_size.x, m_size.y, m_cacheDC, 0, 0, wxCOPY);
    }
    if (m_data.CursorOn() && !m_printing)
        DrawCursor();
    DrawMarkers();
}

void CTrendChart::Shift(int n)
{
    m_data.Shift(n);
}

void CTrendChart::Reset()
{
    m_data.Reset();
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

void CTrendChart::DrawForPrint(wxDC& dc, const wxPoint& point, bool colour)
{
    // The read-out cursor belongs to the screen: it would print over the
    // axis titles.
    m_printing = true;
    if (colour)
    {
        Draw(dc, point, true, true);
        m_printing = false;
        Render(true, false);
        return;
    }

    wxColour lineColour[2] = {m_lineColour[0], m_lineColour[1]};
    wxColour textColour = m_textColour;
    for (int k = 0; k < 2; ++k)
        m_lineColour[k] = m_labelColour[k] = *wxBLACK;
    m_textColour = *wxBLACK;

    wxBrush background = m_surfaceDC->GetBackground();
    m_surfaceDC->SetBackground(*wxWHITE_BRUSH);
    m_surfaceDC->Clear();
    // In black the curves differ by their pattern: the pulse is dashed.
    m_dashedSeries[1] = true;
    Render(false, true);
    m_dashedSeries[1] = false;
    if (background.IsOk())
        m_surfaceDC->SetBackground(background);
    m_textColour = textColour;
    for (int k = 0; k < 2; ++k)
        m_lineColour[k] = m_labelColour[k] = lineColour[k];

    dc.Blit(point.x, point.y, m_size.x, m_size.y, m_surfaceDC, 0, 0, wxCOPY);
    // Back to the screen picture, and the cache with it.
    m_printing = false;
    Render(true, true);
}

wxString CTrendChart::TimeLabel(int label) const
{
    return m_formatter ? m_formatter(label) : FormatElapsedLabel(label);
}

void CTrendChart::DrawCurves()
{
    const PlotArea& area = m_data.Area();
    int width = std::max(2, (area.bottom - area.top) / 200);
    for (int k = 0; k < 2; ++k)
    {
        if (m_dashedSeries[k])
            DrawDashedCurve(k, width);
        else
            DrawSolidCurve(k, width);
    }
}

void CTrendChart::DrawSolidCurve(int k, int width)
{
    wxDC& dc = *m_surfaceDC;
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
    for (int i = 1; i < count; ++i)
    {
        const int x1 = m_data.CurveX(i - 1);
        const int y1 = series.CurveY(i - 1);
        const int x2 = m_data.CurveX(i);
        const int y2 = series.CurveY(i);
        int isGap = series.Shown(i) < 0 ? 1 : 0;
        if (!isGap && y1 == y2 && series.BeyondAxis(i - 1) && series.BeyondAxis(i))
        {
            if (!beyondRuns.empty() && beyondRuns.back().second == i - 1)
                beyondRuns.back().second = i;
            else
                beyondRuns.emplace_back(i - 1, i);
            continue;
        }
        if (isGap != penIsGap)
        {
            strokePieces();
            dc.SetPen(ClassicPen(isGap ? GAP_COLOUR : m_lineColour[k], width));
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
    dc.SetPen(ClassicPen(m_lineColour[k], width, wxPENSTYLE_SHORT_DASH));
    for (const auto& run : beyondRuns)
    {
        const int y = series.CurveY(run.first);
        dc.DrawLine(m_data.CurveX(run.first), y, m_data.CurveX(run.second), y);
    }
}

void CTrendChart::DrawDashedCurve(int k, int width)
{
    wxDC& dc = *m_surfaceDC;
    const CTrendSeries& series = m_data.Series(k);
    const int count = series.ShownCount();
    // Each stretch of one pen is one polyline, so the dashes run on across
    // the seconds instead of starting again in every one.
    std::vector<wxPoint> stretch;
    int stretchIsGap = -1;
    const auto drawStretch = [&] {
        if (stretch.size() > 1)
        {
            dc.SetPen(ClassicPen(stretchIsGap ? GAP_COLOUR : m_lineColour[k], width,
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

void CTrendChart::DrawTimeAxis()
{
    wxDC& dc = *m_surfaceDC;
    const PlotArea& area = m_data.Area();
    dc.SetFont(m_axisFont);
    dc.SetTextForeground(m_textColour);
    dc.SetPen(ClassicPen(m_textColour, 1));
    dc.DrawLine(area.left, area.bottom, area.right, area.bottom);

    std::vector<TimeTick> ticks =
        LayoutTimeTicks(area, m_data.XMin(), m_data.XMax(), m_data.GridStep(),
                        [&](int label) { return TextWidth(dc, TimeLabel(label)); });
    for (const TimeTick& tick : ticks)
    {
        if (tick.labelled)
        {
            wxString label = TimeLabel(tick.label);
            dc.DrawText(label, tick.x - TextWidth(dc, label) / 2, area.bottom + 3);
            DrawClassicLine(dc, tick.x, area.bottom, tick.x, area.bottom - 4);
        }
        else
        {
            DrawClassicLine(dc, tick.x, area.bottom, tick.x, area.bottom - 3);
        }
    }

    dc.SetPen(DefaultOutlinePen());
    dc.SetFont(*wxNORMAL_FONT);
    dc.DrawLine(area.left, area.top, area.right, area.top);
}

void CTrendChart::DrawValueAxes()
{
    wxDC& dc = *m_surfaceDC;
    const PlotArea& area = m_data.Area();
    dc.SetFont(m_axisFont);
    wxCoord w123 = 0;
    wxCoord h123 = 0;
    dc.GetTextExtent("123", &w123, &h123);
    int h = h123 / 2;
    int c = (m_plotLeft - w123) / 2;

    for (int k = 0; k < 2; ++k)
    {
        const CTrendSeries& series = m_data.Series(k);
        int axisX = k == 0 ? area.left : area.right;
        int labelX = k == 0 ? c : area.right + c;
        int outwards = k == 0 ? -1 : 1;

        dc.SetTextForeground(m_labelColour[k]);
        dc.SetPen(ClassicPen(m_labelColour[k], 1,
                             m_dashedSeries[k] ? wxPENSTYLE_LONG_DASH : wxPENSTYLE_SOLID));
        dc.DrawLine(axisX, area.top, axisX, area.bottom);
        dc.SetPen(ClassicPen(m_labelColour[k], 1));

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

        dc.DrawText(wxString::Format("%d", series.AxisMax()), labelX, area.top - h);
        DrawClassicLine(dc, axisX, area.top, axisX + 4 * outwards, area.top);

        int titleWidth = TextWidth(dc, m_seriesLabel[k]);
        int titleX = AxisTitleX(labelX, titleWidth, c, m_size.x);
        dc.DrawText(m_seriesLabel[k], titleX, h / 2);
        if (m_dashedSeries[0] || m_dashedSeries[1])
            DrawLegendSample(k, k == 0 ? titleX + titleWidth + LEGEND_SPACE
                                       : titleX - LEGEND_SPACE - LEGEND_SAMPLE,
                             h / 2 + h);
    }

    dc.SetPen(DefaultOutlinePen());
    dc.SetFont(*wxNORMAL_FONT);
}

void CTrendChart::DrawLegendSample(int k, int x, int y)
{
    wxDC& dc = *m_surfaceDC;
    dc.SetPen(ClassicPen(m_lineColour[k], 2,
                         m_dashedSeries[k] ? wxPENSTYLE_SHORT_DASH : wxPENSTYLE_SOLID));
    dc.DrawLine(x, y, x + LEGEND_SAMPLE, y);
    dc.SetPen(ClassicPen(m_labelColour[k], 1));
}

void CTrendChart::DrawCursor()
{
    wxDC& dc = *m_surfaceDC;
    const PlotArea& area = m_data.Area();
    int x = CurvePointX(area, m_data.CursorIndex(), m_data.Span());
    dc.SetPen(ClassicPen(CURSOR_COLOUR, 1));
    dc.DrawLine(x, area.top, x, area.bottom);

    int seconds = (m_data.CursorIndex() + m_data.XMin()) % 86400;
    if (seconds < 0)
        seconds += 86400;
    ReadoutTexts texts = MakeReadoutTexts(
        m_data.CursorValue(0), m_data.CursorValue(1), seconds, LangText(TIME_TEXT_ID), area,
        [&](const wxString& text) { return TextWidth(dc, text); });

    int startX = TextWidth(dc, m_seriesLabel[0]) + 3 * texts.gap;
    int y = texts.gap / 2;
    wxFont font = dc.GetFont();
    wxColour textColour = dc.GetTextForeground();
    dc.SetFont(m_readoutFont);
    int widths[3];
    int xs[3];
    for (int i = 0; i < 3; ++i)
        widths[i] = TextWidth(dc, texts.text[i]);
    PlaceReadoutTexts(startX, area.right, texts.gap, widths, xs);
    const wxColour colours[3] = {m_lineColour[0], m_lineColour[1], m_textColour};
    for (int i = 0; i < 3; ++i)
    {
        dc.SetTextForeground(colours[i]);
        dc.DrawText(texts.text[i], xs[i], y);
    }
    dc.SetFont(font);
    dc.SetTextForeground(textColour);
    dc.SetPen(DefaultOutlinePen());
}

void CTrendChart::DrawMarkers()
{
    wxDC& dc = *m_surfaceDC;
    const PlotArea& area = m_data.Area();
    int firstY = 0;
    bool firstDrawn = false;
    for (int k = 0; k < 2; ++k)
    {
        const CTrendSeries& series = m_data.Series(k);
        int y = AxisY(area, m_data.Marker(k), series.AxisMin(), series.AxisMax());
        if (y < area.top || y > area.bottom)
            continue;
        // Both markers on one line: neither colour hides the other.
        wxColour colour = m_lineColour[k];
        if (k == 1 && firstDrawn && y == firstY)
            colour = AverageColour(m_lineColour[0], m_lineColour[1]);
        dc.SetPen(ClassicPen(colour, 1, wxPENSTYLE_DOT_DASH));
        dc.DrawLine(area.left + 1, y, area.right, y);
        dc.SetTextForeground(m_lineColour[k]);
        dc.DrawText(wxString::Format("%d", m_data.Marker(k)),
                    k == 0 ? area.left + 10 : area.right - 30, y - 12);
        if (k == 0)
        {
            firstY = y;
            firstDrawn = true;
        }
    }
    dc.SetPen(DefaultOutlinePen());
}
