#pragma once

#include <memory>

#include <wx/dc.h>
#include <wx/font.h>

#include "display/oximetry_chart.h"
#include "print/my_printout.h"

// Curve colours of the test chart: plainly coloured, so a colour print
// shows them and a black-on-white print must have turned them black.
const wxColour SPO2_LINE(255, 0, 0);
const wxColour PULSE_LINE(0, 200, 0);

// Screen position of the session lines, as the main frame draws them.
constexpr int INFO_X = 100;
constexpr int INFO_Y = 10;

// A single view's trend chart with ten minutes of values, and three short
// session lines drawn the way the main frame draws its session block.
class ChartPrintSource : public PrintSource
{
public:
    explicit ChartPrintSource(const wxSize& size)
        : m_chart(MakeOximetryChart(wxSize(1, 1), OximetryChartOptions{SPO2_LINE, PULSE_LINE}))
    {
        m_chart->SetXAxis(FormatMinutesLabel, 0, 600, 60);
        m_chart->SetSize(size);
        for (int i = 0; i < 600; ++i)
        {
            const int values[2] = {90 + (i / 40) % 8, 70 + (i / 25) % 40};
            m_chart->AddPoint(nullptr, wxPoint(0, 0), values);
        }
    }

    wxSize GetPrintChartSize() override { return m_chart->GetSize(); }
    CTrendChart& Chart() { return *m_chart; }

    void DrawPrintChart(wxDC& dc, bool colour) override
    {
        ++chartDraws;
        colourAsked = colour;
        m_chart->DrawForPrint(dc, wxPoint(0, 0), PrintChartStyle(m_chart->ScreenStyle(), colour));
    }

    void DrawSessionInfo(wxDC& dc, int) override
    {
        ++infoDraws;
        wxDCFontChanger font(dc, wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                        wxFONTWEIGHT_NORMAL));
        const int step = dc.GetTextExtent("Imn").y;
        const wxString lines[3] = {"Person Test", "Start 9:00", "Comments : -"};
        for (int i = 0; i < 3; ++i)
            dc.DrawText(lines[i], INFO_X, INFO_Y + i * step);
    }

    int chartDraws = 0;
    int infoDraws = 0;
    bool colourAsked = false;

private:
    std::unique_ptr<CTrendChart> m_chart;
};
