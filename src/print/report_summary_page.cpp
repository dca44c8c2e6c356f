/*
 * Draws the single summary page of the report: title, patient and recording details, an optional
 * line of alarm limits and comments, a table of figures computed from the records, two histograms
 * and a signature line at the foot. Text blocks are placed one after another with a running y that
 * each block advances, wrapping long values to the space left of their label. The signature line
 * is fixed from the bottom of the area, and the histograms get whatever height remains between the
 * last text and that line, capped at 240 pt and left out when 60 pt or less remain.
 */
#include <algorithm>
#include <cmath>

#include "print/report_content.h"
#include "print/report_layout.h"
#include "session/figures_text.h"
#include "session/recording_figures.h"
#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_TITLE = 10435;
constexpr int TEXT_PATIENT = 10438;
constexpr int TEXT_RECORDING_TIME = 10439;
constexpr int TEXT_FIGURES = 10440;
constexpr int TEXT_SPO2_MEANING = 10441;
constexpr int TEXT_PULSE_MEANING = 10442;
constexpr int TEXT_T90_MEANING = 10443;
constexpr int TEXT_T80_MEANING = 10444;
constexpr int TEXT_DOSE_MEANING = 10445;
constexpr int TEXT_ODI3_MEANING = 10446;
constexpr int TEXT_ODI4_MEANING = 10447;
constexpr int TEXT_EXTRAPOLATED = 10448;
constexpr int TEXT_SPO2_HISTOGRAM = 10449;
constexpr int TEXT_PULSE_HISTOGRAM = 10450;
constexpr int TEXT_SIGNATURE = 10451;
constexpr int TEXT_ALARM_LIMITS = 10464;
constexpr int TEXT_AGE = 10052;
constexpr int TEXT_SEX = 10053;
constexpr int TEXT_MALE = 10054;
constexpr int TEXT_FEMALE = 10055;
constexpr int TEXT_COMMENTS = 10060;
constexpr int TEXT_DATE = 10095;
constexpr int TEXT_HEIGHT = 10108;
constexpr int TEXT_WEIGHT = 10109;
constexpr int TEXT_START = 10110;
constexpr int TEXT_VALID_TIME = 10200;
constexpr int TEXT_NO_FIGURES = 10201;
constexpr int TEXT_MEAN = 10202;
constexpr int TEXT_EVENTS = 10203;
constexpr int TEXT_PULSE = 10204;
constexpr int TEXT_HYPOXIC_DOSE = 10205;
constexpr int TEXT_SPO2_LOW = 10315;
constexpr int TEXT_PULSE_HIGH = 10316;
constexpr int TEXT_PULSE_LOW = 10317;

const ReportFont TITLE_FONT{16, true};
const ReportFont HEADING_FONT{11, true};
const ReportFont BODY_FONT{9, false};
const ReportFont LABEL_FONT{9, true};
const ReportFont NOTE_FONT{7.5, false};
const ReportFont AXIS_FONT{7, false};

// Short alias for the translated text of an id.
wxString Text(int id)
{
    return LangText(id);
}

// DurationText returns UTF-8, so it is converted explicitly.
wxString Duration(std::size_t seconds)
{
    return wxString::FromUTF8(DurationText(seconds));
}

// Takes a fraction, not a percentage: 0.253 becomes " (25.3 %)", with the leading space included.
wxString Share(double share)
{
    return wxString::Format(" (%.1f %%)", 100 * share);
}

// The name followed by whichever details are known, joined by ",  ". Sex is shown only for codes 1
// and 2, and age, height and weight only when positive.
wxString PatientText(const PersonInfo& p)
{
    wxString text = p.NameText();
    // The separator is added only after existing text, so an empty name does not leave a leading
    // comma.
    auto add = [&text](const wxString& part) { text += (text.empty() ? "" : ",  ") + part; };
    if (p.sex == 1 || p.sex == 2)
        add(Text(TEXT_SEX) + ": " + Text(p.sex == 1 ? TEXT_MALE : TEXT_FEMALE));
    if (p.age > 0)
        add(Text(TEXT_AGE) + wxString::Format(": %d", p.age));
    if (p.height > 0)
        add(Text(TEXT_HEIGHT) + wxString::Format(": %d cm", p.height));
    if (p.weight > 0)
        add(Text(TEXT_WEIGHT) + wxString::Format(": %d kg", p.weight));
    return text;
}

// One table row: a short label, the value text and an explanatory note drawn in the right-hand
// column.
struct FigureRow
{
    wxString label;
    wxString value;
    wxString meaning;
};

std::vector<FigureRow> FigureRows(const RecordingFigures& f)
{
    // Without valid data the table is a single row holding the no-figures text in the value
    // column.
    if (!f.HasValidData())
        return {{"", Text(TEXT_NO_FIGURES), ""}};
    const wxString mean = Text(TEXT_MEAN);
    // Rates per hour from less than an hour are extrapolations.
    const wxString mark = f.validSeconds < REPORT_HOUR_SECONDS ? " *" : "";
    // Formats an ODI figure. For example, 4.2 per hour, 7 events and a mean of 15.3 s give "4.2 /h
    // (7 ", then the translated events word, then ", ", the translated mean word and " 15 s)".
    auto odi = [&](const DesaturationFigures& d) {
        return wxString::Format("%.1f /h%s (%d ", d.perHour, mark, d.events) + Text(TEXT_EVENTS) +
               wxString::Format(", %s %.0f s)", mean, d.meanDurationSeconds);
    };
    // Seven rows in fixed order: SpO2, pulse, T90, T80, hypoxic dose, ODI 3 % and ODI 4 %.
    return {
        {"SpO2", mean + wxString::Format(" %.1f %%,  min %d %%", f.spo2Mean, f.spo2Min),
         Text(TEXT_SPO2_MEANING)},
        {Text(TEXT_PULSE),
         mean + wxString::Format(" %.1f,  %d..%d bpm", f.pulseMean, f.pulseMin, f.pulseMax),
         Text(TEXT_PULSE_MEANING)},
        {"T90", Duration(f.t90Seconds) + Share(f.T90Share()), Text(TEXT_T90_MEANING)},
        {"T80", Duration(f.t80Seconds) + Share(f.T80Share()), Text(TEXT_T80_MEANING)},
        {Text(TEXT_HYPOXIC_DOSE), wxString::Format(L"%.2f %%\u00b7min", f.hypoxicDose),
         Text(TEXT_DOSE_MEANING)},
        {"ODI 3 %", odi(f.odi3), Text(TEXT_ODI3_MEANING)},
        {"ODI 4 %", odi(f.odi4), Text(TEXT_ODI4_MEANING)},
    };
}

// A step of 1, 2 or 5 times a power of ten giving at most `count` steps up to top.
double NiceStep(double top, int count)
{
    // The floor of 1e-9 keeps log10 finite when top is zero. For example, top 13 and count 4 give
    // raw 3.25 and power 1; 1 and 2 are too small, so 5 is returned.
    const double raw = std::max(top / count, 1e-9);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

// Bars of minutes per band, labelled below every labelEvery-th band.
void DrawHistogram(ReportCanvas& c, const ReportStyle& style, double x, double y, double w, double h,
                   const wxString& title, const TimeHistogram& hist, const ReportColour& bars,
                   int labelEvery)
{
    c.SetColour(style.ink);
    c.Text(x, y, title, LABEL_FONT);
    const double axisText = c.LineHeight(AXIS_FONT);
    const double plotTop = y + c.LineHeight(LABEL_FONT) + 6;
    const double plotLeft = x + c.TextWidth("0000", AXIS_FONT) + 4;
    const double plotBottom = y + h - axisText - 2;
    const double plotWidth = x + w - plotLeft;
    // Starting at one second keeps the axis height above zero when every band is empty.
    std::size_t most = 1;
    for (std::size_t s : hist.seconds)
        most = std::max(most, s);
    const double topMinutes = most / 60.0;
    const double step = NiceStep(topMinutes, 4);
    // Rounds the axis up to a whole step; for example, 13 minutes with step 5 gives an axis of 15.
    const double axisTop = std::ceil(topMinutes / step) * step;
    // Points per minute of bar height.
    const double scale = (plotBottom - plotTop) / axisTop;
    c.SetLine(0.4);
    // Running to half a step past the top keeps the top gridline when repeated addition of step
    // lands slightly above axisTop.
    for (double m = 0; m <= axisTop + step / 2; m += step)
    {
        const double yy = plotBottom - m * scale;
        c.SetColour(style.grid);
        c.Line(plotLeft, yy, plotLeft + plotWidth, yy);
        c.SetColour(style.ink);
        // Steps below one minute need one decimal to tell the labels apart.
        const wxString label = wxString::Format(step < 1 ? "%.1f" : "%.0f", m);
        c.Text(plotLeft - 3 - c.TextWidth(label, AXIS_FONT), yy - axisText / 2, label, AXIS_FONT);
    }
    // Each histogram bin gets an equal share of the plot width; bars fill the middle 80 % of it.
    const double band = plotWidth / static_cast<double>(hist.seconds.size());
    for (std::size_t i = 0; i < hist.seconds.size(); ++i)
    {
        const double bx = plotLeft + i * band;
        const double bh = hist.seconds[i] / 60.0 * scale;
        c.SetColour(bars);
        if (bh > 0)
            c.FillRect(bx + band * 0.1, plotBottom - bh, band * 0.8, bh);
        // The value at the bin's start is labelled when it is a multiple of labelEvery bins. For
        // example, first 50, width 1 and every 5 label 50, 55, 60 and so on.
        const int value = hist.first + static_cast<int>(i) * hist.width;
        if (value % (labelEvery * hist.width) == 0)
        {
            c.SetColour(style.ink);
            const wxString label = wxString::Format("%d", value);
            c.Text(bx + band / 2 - c.TextWidth(label, AXIS_FONT) / 2, plotBottom + 2, label, AXIS_FONT);
        }
    }
    c.SetColour(style.ink);
    c.SetLine(0.6);
    c.Line(plotLeft, plotBottom, plotLeft + plotWidth, plotBottom);
    c.Line(plotLeft, plotTop, plotLeft, plotBottom);
}
} // namespace

void DrawSummaryPage(ReportPages& pages, const ReportInput& input)
{
    // Takes exactly one page.
    const ReportArea a = pages.Begin();
    ReportCanvas& c = pages.Canvas();
    const ReportStyle& style = pages.Style();
    const RecordingFigures f = ComputeRecordingFigures(input.records);
    c.SetColour(style.ink);
    double y = a.top;
    c.Text(a.left, y, Text(TEXT_TITLE), TITLE_FONT);
    y += c.LineHeight(TITLE_FONT) + 6;

    const double body = c.LineHeight(BODY_FONT);
    // Draws the bold label once, then the value wrapped into the width left of it, each wrapped
    // line indented past the label and advancing y by one body line.
    auto detail = [&](const wxString& label, const wxString& value) {
        const wxString head = label + ": ";
        const double indent = c.TextWidth(head, LABEL_FONT);
        c.Text(a.left, y, head, LABEL_FONT);
        for (const wxString& line : WrapText(c, value, BODY_FONT, a.Width() - indent))
        {
            c.Text(a.left + indent, y, line, BODY_FONT);
            y += body;
        }
    };
    detail(Text(TEXT_PATIENT), PatientText(input.person));
    detail(Text(TEXT_START), input.person.StartTimeText());
    detail(Text(TEXT_RECORDING_TIME), Duration(f.recordSeconds));
    // The share is added only for a nonzero recording time, so nothing is divided by zero.
    detail(Text(TEXT_VALID_TIME),
           Duration(f.validSeconds) +
               (f.recordSeconds ? Share(double(f.validSeconds) / f.recordSeconds) : wxString()));
    // Shown only when limits are given; the low pulse limit joins the line only when HasPulseLow
    // holds.
    if (input.limits)
        detail(Text(TEXT_ALARM_LIMITS),
               Text(TEXT_SPO2_LOW) + wxString::Format(" < %d %%,  ", input.limits->spo2Low) +
                   Text(TEXT_PULSE_HIGH) + wxString::Format(" > %d bpm", input.limits->pulseHigh) +
                   (input.limits->HasPulseLow()
                        ? ",  " + Text(TEXT_PULSE_LOW) + wxString::Format(" < %d bpm", input.limits->pulseLow)
                        : wxString()));
    if (!input.person.CommentsText().empty())
        detail(Text(TEXT_COMMENTS), input.person.CommentsText());

    y += 8;
    c.Text(a.left, y, Text(TEXT_FIGURES), HEADING_FONT);
    y += c.LineHeight(HEADING_FONT) + 2;
    // Fixed columns 80 pt and 270 pt from the left edge for value and meaning.
    const double valueX = a.left + 80;
    const double meaningX = a.left + 270;
    const double note = c.LineHeight(NOTE_FONT);
    for (const FigureRow& row : FigureRows(f))
    {
        c.SetLine(0.3);
        c.SetColour(style.grid);
        c.Line(a.left, y, a.right, y);
        c.SetColour(style.ink);
        y += 2;
        // The label is fitted into the space before the value column, less 4 pt.
        c.Text(a.left, y, row.label, FitFont(c, row.label, LABEL_FONT, valueX - a.left - 4));
        c.Text(valueX, y, row.value, BODY_FONT);
        double rowBottom = y + body;
        double ny = y + 1;
        for (const wxString& line : WrapText(c, row.meaning, NOTE_FONT, a.right - meaningX))
        {
            c.Text(meaningX, ny, line, NOTE_FONT);
            ny += note;
        }
        // The row ends below whichever is taller: the single value line or the wrapped meaning.
        y = std::max(rowBottom, ny) + 2;
    }
    // Same condition as the " *" mark on the rates, so the footnote appears exactly when a mark
    // does.
    if (f.HasValidData() && f.validSeconds < REPORT_HOUR_SECONDS)
    {
        y += 2;
        for (const wxString& line : WrapText(c, Text(TEXT_EXTRAPOLATED), NOTE_FONT, a.Width()))
        {
            c.Text(a.left, y, line, NOTE_FONT);
            y += note;
        }
    }

    // The signature block keeps the page's foot; the histograms share what
    // is left between.
    const double signatureTop = a.bottom - body - 4;
    y += 12;
    // Leaves 20 pt above the signature. For example, y at 500 and the signature at 760 give
    // min(240, 240), so 240 pt.
    const double histHeight = std::min(240.0, signatureTop - 20 - y);
    if (histHeight > 60)
    {
        // Two histograms side by side with a 24 pt gap between them.
        const double w = (a.Width() - 24) / 2;
        DrawHistogram(c, style, a.left, y, w, histHeight, Text(TEXT_SPO2_HISTOGRAM),
                      Spo2Histogram(input.records), style.spo2, 5);
        DrawHistogram(c, style, a.left + w + 24, y, w, histHeight, Text(TEXT_PULSE_HISTOGRAM),
                      PulseHistogram(input.records), style.pulse, 4);
    }
    c.SetColour(style.ink);
    c.SetLine(0.5);
    const wxString sign = Text(TEXT_SIGNATURE) + ":";
    const wxString date = Text(TEXT_DATE) + ":";
    const double dateX = a.left + a.Width() * 0.62;
    c.Text(a.left, signatureTop, sign, LABEL_FONT);
    // The signature underline runs from after its label to 20 pt before the date column at 62 % of
    // the width; the date line runs to the right margin.
    c.Line(a.left + c.TextWidth(sign, LABEL_FONT) + 6, signatureTop + body, dateX - 20, signatureTop + body);
    c.Text(dateX, signatureTop, date, LABEL_FONT);
    c.Line(dateX + c.TextWidth(date, LABEL_FONT) + 6, signatureTop + body, a.right, signatureTop + body);
}
