// The trend chart with a full hour in its window (two series of 3601
// points), as the device view has it: rebuilt (curves and axes drawn anew)
// and recomposed from its cache when the read-out cursor moves, each time
// copied onto the view's canvas.

#include <benchmark/benchmark.h>

#include <memory>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "bench_report.h"
#include "display/time_labels.h"
#include "display/trend_chart.h"
#include "display/trend_series.h"

namespace
{
constexpr int HOUR = 3600;
constexpr int HOUR_GRID = 300;

// The device view's chart: SpO2 70..100 on the left, pulse 30..255 on the
// right, filled with an hour of readings including a probe-off gap.
std::unique_ptr<CTrendChart> FullHourChart(const wxSize& size)
{
    auto chart = std::make_unique<CTrendChart>(
        wxSize(1, 1), *wxBLACK_BRUSH, wxColour(192, 192, 192), 0, 300, 60, *wxWHITE, "Spo2 (%)",
        100, 70, 5, wxColour(0, 255, 0), "Pulse (bpm)", 255, 30, 15, wxColour(255, 255, 0));
    chart->SetXAxis(FormatMinutesLabel, 0, HOUR, HOUR_GRID);
    chart->SetSize(size);
    for (int t = 0; t <= HOUR; ++t)
    {
        int values[2] = {90 + (t / 7) % 9 + (t % 3), 60 + (t / 11) % 50 + (t % 5)};
        if (t % 900 >= 880)  // twenty seconds of probe-off each quarter hour
            values[0] = values[1] = INVALID_TREND_VALUE;
        chart->AddPoint(nullptr, wxPoint(0, 0), values);
    }
    return chart;
}

struct Canvas
{
    explicit Canvas(const wxSize& size) : bitmap(size), dc(bitmap) {}
    wxBitmap bitmap;
    wxMemoryDC dc;
};

void BM_TrendChartRebuild(benchmark::State& state)
{
    const wxSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto chart = FullHourChart(size);
    if (chart->GetData().Series(0).ShownCount() != HOUR + 1)
        state.SkipWithError("the window is not full");
    Canvas canvas(size);
    for (auto _ : state)
        chart->Draw(canvas.dc, wxPoint(0, 0), true, true);
}

void BM_TrendChartCursorMove(benchmark::State& state)
{
    const wxSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto chart = FullHourChart(size);
    Canvas canvas(size);
    chart->Draw(canvas.dc, wxPoint(0, 0), true, true);
    const PlotArea& area = chart->GetData().Area();
    const int y = (area.top + area.bottom) / 2;
    int x = area.left + 1;
    for (auto _ : state)
    {
        // The cursor steps across the plot, as a drag moves it.
        if (++x >= area.right)
            x = area.left + 1;
        chart->HitTest(wxPoint(x, y));
        chart->Draw(canvas.dc, wxPoint(0, 0), true, false);
    }
    if (!chart->GetData().CursorOn())
        state.SkipWithError("the cursor is off");
}

// 300 x 200: the chart of a 400 x 300 view (four views in the first
// window); 960 x 680: one view filling a 1280 x 1024 screen.
BENCHMARK(BM_TrendChartRebuild)->Args({300, 200})->Args({960, 680})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrendChartCursorMove)->Args({300, 200})->Args({960, 680})->Unit(benchmark::kMillisecond);

const bool registered = [] {
    AddTimeTarget("BM_TrendChartRebuild/300/200", "trend chart 300x200, 1 h window: rebuild", 1, 5,
                  "ms");
    AddTimeTarget("BM_TrendChartRebuild/960/680", "trend chart 960x680, 1 h window: rebuild", 1, 5,
                  "ms");
    AddTimeTarget("BM_TrendChartCursorMove/300/200",
                  "trend chart 300x200, 1 h window: cursor move from cache", 1, 1, "ms");
    AddTimeTarget("BM_TrendChartCursorMove/960/680",
                  "trend chart 960x680, 1 h window: cursor move from cache", 1, 1, "ms");
    return true;
}();
} // namespace
