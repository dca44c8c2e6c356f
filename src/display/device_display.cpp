#include "display/device_display.h"

#include <algorithm>
#include <cstdlib>

#include "device/packet_ring.h"
#include "display/chart_axis.h"
#include "display/classic_dc.h"
#include "display/oximetry_chart.h"
#include "display/trend_load.h"
#include "settings/ui_texts.h"

namespace
{
constexpr int WARNING_TEXT_ID = 10115;
constexpr int SPO2_LABEL_ID = 10380;
constexpr int PULSE_LABEL_ID = 10381;
// How near a marker line a click picks it, in pixels.
constexpr int MARKER_PICK_DISTANCE = 4;

// The limits written under the numbers: the SpO2 alarms below "< 88"; the
// pulse is kept within "40–140", or below "> 140" without a low limit.
wxString Spo2LimitText(const AlarmLimits& limits)
{
    return wxString::Format("< %d", limits.spo2Low);
}

wxString PulseLimitText(const AlarmLimits& limits)
{
    if (!limits.HasPulseLow())
        return wxString::Format("> %d", limits.pulseHigh);
    return wxString::Format("%d", limits.pulseLow) + wxString(L"\u2013") + wxString::Format("%d", limits.pulseHigh);
}

const wxColour NOTE_COLOUR(200, 200, 200);

// The wave: 300 samples between -3 (bottom edge) and 130 (top edge), so a
// pleth value of 0..127 keeps clear of both edges.
constexpr int WAVE_SAMPLES = 300;
constexpr int WAVE_MIN = -3;
constexpr int WAVE_MAX = 130;

// The chart: a 10-minute window of minutes; SpO2 50..100 on the left, pulse
// 30..255 on the right.
constexpr int DEFAULT_TREND_SECONDS = 600;
constexpr int DEFAULT_TREND_GRID = 60;
} // namespace

CDeviceDisplay::CDeviceDisplay(const wxRect& rect, const wxString& caption,
                               const wxColour& spo2Colour, const wxColour& pulseColour)
    : CDisplayInRect(rect, DISPLAY_BACKGROUND),
      caption(caption),
      alarmLines(wxString(LangText(WARNING_TEXT_ID)) + "  " + caption)
{
    MakeCanvas(rect.GetSize());

    OximetryChartOptions chartOptions;
    chartOptions.spo2Colour = spo2Colour;
    chartOptions.pulseColour = pulseColour;
    // Desaturations below the lowest limit are drawn where they are.
    chartOptions.spo2AxisMin = LIVE_SPO2_AXIS_MIN;
    trendChart = MakeOximetryChart(wxSize(1, 1), chartOptions);
    trendChart->SetXAxis(FormatMinutesLabel, 0, DEFAULT_TREND_SECONDS, DEFAULT_TREND_GRID);

    spo2Display = std::make_unique<CParamDisplay>(elementRects[VIEW_SPO2], LangText(SPO2_LABEL_ID), "--",
                                                  spo2Colour);
    pulseDisplay = std::make_unique<CParamDisplay>(elementRects[VIEW_PULSE], LangText(PULSE_LABEL_ID), "---",
                                                   pulseColour);
    // The marker lines and the texts under the numbers show the limits the
    // alarms use.
    SetAlarmLimits(limits);
    pulsePanel = std::make_unique<CRestDisplay>(elementRects[VIEW_PANEL], caption);
    waveDisplay = std::make_unique<CWaveDisplay>(elementRects[VIEW_WAVE], WAVE_SAMPLES, WAVE_MIN,
                                                 WAVE_MAX, pulseColour);
    elements[VIEW_SPO2] = spo2Display.get();
    elements[VIEW_PULSE] = pulseDisplay.get();
    elements[VIEW_PANEL] = pulsePanel.get();
    elements[VIEW_WAVE] = waveDisplay.get();

    SetRect(rect);
}

CDeviceDisplay::~CDeviceDisplay()
{
    canvasDC->SelectObject(wxNullBitmap);
}

void CDeviceDisplay::MakeCanvas(const wxSize& size)
{
    if (canvasDC)
        canvasDC->SelectObject(wxNullBitmap);
    // A view laid out to nothing still gets a canvas: a bitmap needs a pixel.
    canvas = std::make_unique<wxBitmap>(std::max(1, size.x), std::max(1, size.y));
    canvasDC = std::make_unique<wxMemoryDC>(*canvas);
    UseClassicDrawing(*canvasDC);
    canvasDC->SetFont(*wxNORMAL_FONT);
    canvasDC->SetBackground(wxBrush(DISPLAY_BACKGROUND));
    canvasDC->Clear();
    canvasStale = true;
    if (waveDisplay)
        waveDisplay->Invalidate();
}

void CDeviceDisplay::SetRect(const wxRect& r)
{
    const bool resized = r.GetSize() != screenRect.GetSize();
    screenRect = r;
    origin = r.GetTopLeft();
    CDisplayInRect::SetRect(wxRect(0, 0, r.width, r.height));
    LayOut();

    const wxSize have = canvas->GetSize();
    if (r.width > have.x || r.height > have.y)
        MakeCanvas(wxSize(std::max(r.width, have.x), std::max(r.height, have.y)));
    // Moving the view keeps its picture; a new size lays everything out anew.
    if (resized)
        canvasStale = true;
    if (signalLook.frameWidth > 1)
        signalLook = AlarmSignalLookOf(signalPriority, signalLit, r.GetSize());
}

void CDeviceDisplay::LayOut()
{
    const int W = rect.width;
    const int H = rect.height;
    const int q = W / 4;
    if (largeNumbers)
    {
        // A short strip of trend, the numbers below it as large as the
        // rest allows, a thin wave at the foot.
        const int strip = H * 3 / 10;
        const int wave = H / 10;
        const int numbers = H - strip - wave;
        elementRects[VIEW_SPO2] = wxRect(0, strip, W / 2, numbers);
        elementRects[VIEW_PULSE] = wxRect(W / 2, strip, W - W / 2, numbers);
        elementRects[VIEW_PANEL] = wxRect(W - q, 0, q, strip);
        elementRects[VIEW_WAVE] = wxRect(0, strip + numbers, W, H - strip - numbers);
        for (int e = 0; e < VIEW_ELEMENT_COUNT; ++e)
            elements[e]->SetRect(elementRects[e]);
        trendChart->SetSize(wxSize(W - q, strip));
        return;
    }
    const int t = H / 3;
    elementRects[VIEW_SPO2] = wxRect(W - q, 0, q, t);
    elementRects[VIEW_PULSE] = wxRect(W - q, t, q, t);
    elementRects[VIEW_PANEL] = wxRect(W - q, 2 * t, q, H - 2 * t);
    elementRects[VIEW_WAVE] = wxRect(0, 2 * t, W - q, H - 2 * t);
    for (int e = 0; e < VIEW_ELEMENT_COUNT; ++e)
        elements[e]->SetRect(elementRects[e]);
    trendChart->SetSize(wxSize(W - q, 2 * t));
}

void CDeviceDisplay::SetLargeNumbers(bool on)
{
    if (on == largeNumbers)
        return;
    largeNumbers = on;
    LayOut();
    canvasStale = true;
}

void CDeviceDisplay::SetActive(bool on)
{
    // While inactive the canvas fell behind the view's state.
    if (on && !active)
        canvasStale = true;
    active = on;
}

wxRect CDeviceDisplay::ChartArea() const
{
    return wxRect(wxPoint(0, 0), trendChart->GetSize());
}

void CDeviceDisplay::DrawViewFrame()
{
    RestoreViewFrameIn(rect);
}

void CDeviceDisplay::RestoreViewFrameIn(const wxRect& area)
{
    // The outline is the border pixels of the view's rectangle, as wide as
    // the alarm's frame; whole-pixel brush fills give exactly those pixels
    // of it that lie in area.
    const int b = std::min(signalLook.frameWidth, std::max(1, std::min(rect.width, rect.height) / 2));
    const wxRect edges[] = {wxRect(rect.x, rect.y, rect.width, b),
                            wxRect(rect.x, rect.GetBottom() - b + 1, rect.width, b),
                            wxRect(rect.x, rect.y, b, rect.height),
                            wxRect(rect.GetRight() - b + 1, rect.y, b, rect.height)};
    bool started = false;
    for (const wxRect& edge : edges)
    {
        const wxRect part = edge.Intersect(area);
        if (part.IsEmpty())
            continue;
        if (!started)
        {
            UseClassicDrawing(*canvasDC);
            canvasDC->SetPen(*wxTRANSPARENT_PEN);
            canvasDC->SetBrush(wxBrush(signalLook.frame, wxBRUSHSTYLE_SOLID));
            started = true;
        }
        canvasDC->DrawRectangle(part);
    }
    if (started)
    {
        canvasDC->SetPen(wxNullPen);
        canvasDC->SetBrush(wxNullBrush);
    }
}

void CDeviceDisplay::Show(const wxRect& area, wxDC* screen, ViewAreas* areas, bool restoreOutline)
{
    if (area.IsEmpty())
        return;
    if (restoreOutline)
        RestoreViewFrameIn(area);
    if (screen)
        screen->Blit(origin.x + area.x, origin.y + area.y, area.width, area.height,
                     canvasDC.get(), area.x, area.y, wxCOPY);
    if (areas)
        areas->Add(wxRect(origin + area.GetTopLeft(), area.GetSize()));
}

void CDeviceDisplay::DrawAlarmBox()
{
    if (!alarmLines.HasAlarm())
        return;
    alarmBox.Draw(*canvasDC, trendChart->GetSize(), rect, alarmLines, largeNumbers);
    // On a small view the box reaches over the wave, which the wave's next
    // sample must then repaint whole, as it would without the box.
    if (CAlarmBox::BoxRect(trendChart->GetSize(), largeNumbers).Intersects(elementRects[VIEW_WAVE]))
        waveDisplay->Invalidate();
}

void CDeviceDisplay::DrawNote()
{
    if (note.empty())
        return;
    const wxRect chart = ChartArea();
    wxFont font(wxFontInfo(std::max(8, chart.height / 12)).Family(wxFONTFAMILY_SWISS).Bold());
    canvasDC->SetFont(font);
    wxSize size = canvasDC->GetTextExtent(note);
    // A long translation on a small view still fits across the chart.
    if (size.x > chart.width - 8 && size.x > 0)
    {
        font.SetPointSize(std::max(6, font.GetPointSize() * (chart.width - 8) / size.x));
        canvasDC->SetFont(font);
        size = canvasDC->GetTextExtent(note);
    }
    canvasDC->SetTextForeground(NOTE_COLOUR);
    canvasDC->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    canvasDC->DrawText(note, chart.x + (chart.width - size.x) / 2, chart.y + (chart.height - size.y) / 2);
    canvasDC->SetFont(wxNullFont);
}

void CDeviceDisplay::Update(wxDC* dc, const CPacketRing& ring, bool recordStored)
{
    Advance(ring, recordStored, dc, nullptr);
}

void CDeviceDisplay::AdvanceOnCanvas(const CPacketRing& ring, bool recordStored, ViewAreas& areas)
{
    Advance(ring, recordStored, nullptr, &areas);
}

std::vector<wxRect> CDeviceDisplay::UpdateOnCanvas(const CPacketRing& ring, bool recordStored)
{
    ViewAreas areas;
    Advance(ring, recordStored, nullptr, &areas);
    return std::vector<wxRect>(areas.begin(), areas.end());
}

void CDeviceDisplay::Advance(const CPacketRing& ring, bool recordStored, wxDC* screen, ViewAreas* areas)
{
    const bool draw = active && (screen || areas);
    const OxiPacket& current = ring.Current();

    const int sample = current.Wave();
    if (active)
        waveDisplay->Update(canvasDC.get(), &sample);
    else
        waveDisplay->AddWithoutDrawing(sample);
    if (draw)
    {
        const PulsePanelData panel{current.BarLevel(), current.Beat() ? 1 : 0};
        pulsePanel->Update(canvasDC.get(), &panel);
        // Only the pixels that changed: the wave's band, the bar and the
        // heart when they were drawn. Beside the band the wave's trace went
        // over the outline again, which is restored there.
        RestoreViewFrameIn(waveDisplay->GetTraceArea());
        Show(waveDisplay->GetChangedArea(), screen, areas, false);
        Show(pulsePanel->GetChangedBar(), screen, areas);
        Show(pulsePanel->GetChangedHeart(), screen, areas);
    }

    // Most frames of a batch are not drawn. A record stored on such a frame
    // changes the numbers and the chart in memory only, and an unchanged
    // number never draws again: without this the boxes could keep showing
    // "--" or an old value for as long as the reading stays the same.
    if (draw && numbersPending)
    {
        spo2Display->Redraw(canvasDC.get());
        Show(elementRects[VIEW_SPO2], screen, areas);
        pulseDisplay->Redraw(canvasDC.get());
        Show(elementRects[VIEW_PULSE], screen, areas);
        numbersPending = false;
    }
    if (draw && chartPending)
    {
        trendChart->Draw(*canvasDC, wxPoint(0, 0), true, true);
        DrawAlarmBox();
        Show(ChartArea(), screen, areas);
        chartPending = false;
    }

    // The rest follows the stored records: once a second.
    if (!recordStored)
        return;
    const bool valid = ring.IsCurrentValid();

    const wxString spo2Text = valid ? wxString::Format("%d", current.Spo2()) : wxString("--");
    spo2Display->Update(draw ? canvasDC.get() : nullptr, &spo2Text);
    if (draw)
        Show(elementRects[VIEW_SPO2], screen, areas);

    const wxString pulseText = valid ? wxString::Format("%d", current.PulseRate()) : wxString("---");
    pulseDisplay->Update(draw ? canvasDC.get() : nullptr, &pulseText);
    if (draw)
        Show(elementRects[VIEW_PULSE], screen, areas);
    else
        numbersPending = true;

    // A limit changed since the last record is named from this record on,
    // as the alarms judge against it from this record on.
    alarmLines.Show(conditions, limits);

    ++trendFed;
    const OxiPacket* latest = ring.Latest();
    int pair[2] = {INVALID_TREND_VALUE, INVALID_TREND_VALUE};
    if (ring.IsLatestValid())
    {
        pair[0] = latest->Spo2();
        pair[1] = latest->PulseRate();
    }
    trendChart->AddPoint(draw ? canvasDC.get() : nullptr, wxPoint(0, 0), pair);
    if (draw)
    {
        DrawAlarmBox();
        Show(ChartArea(), screen, areas);
    }
    else
        chartPending = true;
}

void CDeviceDisplay::DrawAll(bool drawChart, bool rebuild)
{
    for (CDisplayInRect* element : elements)
        element->Redraw(canvasDC.get());
    trendChart->Draw(*canvasDC, wxPoint(0, 0), drawChart, rebuild);
    DrawAlarmBox();
    DrawNote();
    DrawViewFrame();
    canvasStale = false;
    numbersPending = false;
    if (drawChart)
        chartPending = false;
}

void CDeviceDisplay::Paint(wxDC& dc, bool drawChart, bool rebuild)
{
    if (!active)
        return;
    DrawAll(drawChart, rebuild);
    dc.Blit(origin.x, origin.y, screenRect.width, screenRect.height, canvasDC.get(), 0, 0, wxCOPY);
}

wxRect CDeviceDisplay::PaintOnCanvas(bool drawChart, bool rebuild)
{
    if (!active)
        return wxRect();
    DrawAll(drawChart, rebuild);
    return screenRect;
}

void CDeviceDisplay::PaintArea(wxDC& dc, const wxRect& area)
{
    if (!active)
        return;
    const wxRect part = area.Intersect(screenRect);
    if (part.IsEmpty())
        return;
    if (canvasStale)
        DrawAll(false, false);
    dc.Blit(part.x, part.y, part.width, part.height, canvasDC.get(), part.x - origin.x,
            part.y - origin.y, wxCOPY);
}

bool CDeviceDisplay::SetAlarmConditions(const AlarmConditions& now)
{
    if (now == conditions)
        return false;
    const bool technical = now.Has(AlarmKind::NoData) != conditions.Has(AlarmKind::NoData) ||
                           now.Has(AlarmKind::CheckProbe) != conditions.Has(AlarmKind::CheckProbe);
    conditions = now;
    alarmLines.Show(conditions, limits);
    if (!technical)
        return false;
    if (conditions.Has(AlarmKind::NoData))
    {
        const wxString noSpo2 = "--";
        const wxString noPulse = "---";
        spo2Display->Update(nullptr, &noSpo2);
        pulseDisplay->Update(nullptr, &noPulse);
    }
    canvasStale = true;
    return true;
}

bool CDeviceDisplay::SetAlarmSignal(AlarmPriority priority, bool lit)
{
    signalPriority = priority;
    signalLit = lit;
    const AlarmSignalLook look = AlarmSignalLookOf(priority, lit, rect.GetSize());
    if (look == signalLook)
        return false;
    signalLook = look;
    spo2Display->SetSignalColours(look.numbersBackground, look.numbersText);
    pulseDisplay->SetSignalColours(look.numbersBackground, look.numbersText);
    canvasStale = true;
    return active;
}

void CDeviceDisplay::SetCaption(const wxString& text)
{
    if (text == caption)
        return;
    caption = text;
    pulsePanel->SetCaption(text);
    alarmLines.SetHeader(wxString(LangText(WARNING_TEXT_ID)) + "  " + text);
    canvasStale = true;
}

ChartHit CDeviceDisplay::HandleChartPoint(const wxPoint& p)
{
    const wxPoint l = p - origin;
    const wxSize chart = trendChart->GetSize();
    // Points left of or above the view pass too: a drag that leaves the view
    // keeps setting the axis it started on.
    if (!(l.x < chart.x && l.y < chart.y))
        return ChartHit{};
    const int code = trendChart->HitTest(l);
    // The chart moves its marker line to a picked level; the lines show the
    // limits the view is told, until it is told new ones.
    ShowLimitMarkers();
    if (code > 0 && code < 10000)
        return ChartHit{ChartHitKind::Spo2Limit, code};
    if (code > 10000 && code < 20000)
        return ChartHit{ChartHitKind::PulseLimit, code - 10000};
    if (code != 0)
        return ChartHit{ChartHitKind::Plot, 0};
    return ChartHit{};
}

void CDeviceDisplay::ShowLimitMarkers()
{
    trendChart->SetMarker(0, limits.spo2Low);
    trendChart->SetMarker(1, limits.pulseHigh);
    trendChart->SetLowMarker(limits.pulseLow);
}

void CDeviceDisplay::SetAlarmLimits(const AlarmLimits& told)
{
    limits = told;
    ShowLimitMarkers();
    spo2Display->SetLimitText(Spo2LimitText(limits));
    pulseDisplay->SetLimitText(PulseLimitText(limits));
}

void CDeviceDisplay::SetMaskAdvice(bool on)
{
    alarmLines.SetMaskAdvice(on);
    alarmLines.Show(conditions, limits);
}

void CDeviceDisplay::RefreshTexts()
{
    spo2Display->SetLabel(LangText(SPO2_LABEL_ID));
    pulseDisplay->SetLabel(LangText(PULSE_LABEL_ID));
    alarmLines.SetHeader(wxString(LangText(WARNING_TEXT_ID)) + "  " + caption);
    alarmLines.Show(conditions, limits);
    SetOximetryChartTitles(*trendChart);
    canvasStale = true;
}

bool CDeviceDisplay::IsOnLimits(const wxPoint& p) const
{
    const wxPoint l = p - origin;
    if (spo2Display->GetLabelBand().Contains(l) || pulseDisplay->GetLabelBand().Contains(l))
        return true;
    const wxSize chart = trendChart->GetSize();
    if (l.x < 0 || l.y < 0 || l.x >= chart.x || l.y >= chart.y)
        return false;
    const CTrendData& data = trendChart->GetData();
    const int markers[3][2] = {{0, limits.spo2Low}, {1, limits.pulseHigh}, {1, limits.pulseLow}};
    for (const auto& [k, value] : markers)
    {
        const PlotArea& area = data.SeriesArea(k);
        const CTrendSeries& series = data.Series(k);
        if (value < series.AxisMin() || l.x <= area.left || l.x > area.right)
            continue;
        const int y = AxisY(area, value, series.AxisMin(), series.AxisMax());
        if (std::abs(l.y - y) <= MARKER_PICK_DISTANCE)
            return true;
    }
    return false;
}

void CDeviceDisplay::LoadTrend(TrendLabelFormatter formatter, int length, int gridStep,
                               const CPacketRing& ring, bool followNewest, int shift)
{
    const unsigned count = ring.Count();
    const unsigned capacity = ring.Capacity();
    trendFed = count;

    const TrendLoadPlan plan =
        PlanTrendLoad(trendChart->GetXMin(), length, count, capacity, followNewest, shift);
    trendChart->SetXAxis(formatter, plan.axisStart, plan.axisStart + length, gridStep);
    if (plan.empty)
        return;

    FillOximetryChart(*trendChart, plan.first, length, std::min(count, capacity),
                      [&ring](long i) {
                          const unsigned held = static_cast<unsigned>(i);
                          return ring.IsValidAt(held) ? ring.Get(held) : nullptr;
                      });
}

void CDeviceDisplay::Reset()
{
    conditions = AlarmConditions();
    trendFed = 0;
    numbersPending = false;
    chartPending = false;
    note.clear();
    alarmLines.Clear();
    for (CDisplayInRect* element : elements)
        element->Reset();
    trendChart->Reset();
    canvasStale = true;
}

void CDeviceDisplay::PrintChart(wxDC& dc, bool colour)
{
    trendChart->DrawForPrint(dc, wxPoint(0, 0), PrintChartStyle(trendChart->ScreenStyle(), colour));
}
