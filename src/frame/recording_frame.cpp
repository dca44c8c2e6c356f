/*
 * Shows a saved recording for review. RecordingChartPanel turns mouse input into chart clicks, a
 * dragged span (onSelect) and wheel turns (onWheel). RecordingFrame answers these, and its buttons
 * and mark list, by choosing a window length and start and calling ShowWindow, which sets the x
 * axis, fills the chart from m_records and rebuilds it. Marks are the desaturation and probe-off
 * spans found once at construction plus any alarm spans from the stored log; UpdateMarks merges
 * them into the list and onto the chart. Print, EDF+ export and report go through helpers, and the
 * export folder is a file-scope value shared by every frame of the run.
 */
#include "frame/recording_frame.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <optional>

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "display/oximetry_chart.h"
#include "display/recording_trend.h"
#include "display/time_labels.h"
#include "display/trend_chart.h"
#include "frame/figures_summary.h"
#include "frame/recording_report.h"
#include "frame/session_summary.h"
#include "print/print_trend.h"
#include "print/session_lines.h"
#include "session/alarm_annotations.h"
#include "session/edf_export.h"
#include "session/session_companion.h"
#include "session/session_files.h"
#include "session/session_reader.h"
#include "settings/ui_texts.h"

namespace
{
// Language text id put after each mark's length in the list.
constexpr int TEXT_SECONDS = 10112;
// The list's words for a desaturation, the probe off and an alarm.
constexpr int TEXT_SPAN_KIND[3] = {10294, 10295, 10296};
// Shorter stretches without a reading stay grey in the curve but are no mark.
constexpr int PROBE_OFF_MIN_SECONDS = 10;
// The shortest window a zoom shows.
constexpr int MIN_ZOOM_SECONDS = 20;
// A drag shorter than this is a click.
constexpr int MIN_DRAG_PIXELS = 5;
// The window a mark is shown in when the whole recording was shown.
constexpr int MARK_WINDOW_SECONDS = 600;

// Desaturations of 3 points (the deeper ones among them) and stretches of
// the probe off, in record numbers.
std::vector<ChartSpan> FindReviewSpans(const std::vector<OxiPacket>& records)
{
    std::vector<ChartSpan> spans;
    // The 3 is passed as the desaturation depth; event first and end are record indices and become
    // the span's first and exclusive end.
    for (const DesaturationEvent& e : FindDesaturationEvents(records.data(), records.size(), 3))
        spans.push_back({static_cast<int>(e.first), static_cast<int>(e.end), SPAN_DESATURATION});
    // Indices are ints, so the scan is capped at 2^30 records; records past that are never checked
    // for probe-off.
    const int count = static_cast<int>(std::min<std::size_t>(records.size(), 1u << 30));
    // Each run of invalid readings is found once: i jumps to the run's exclusive end, so runs
    // never overlap or repeat.
    for (int i = 0; i < count;)
    {
        if (IsValidReading(&records[i]))
        {
            ++i;
            continue;
        }
        int end = i;
        while (end < count && !IsValidReading(&records[end]))
            ++end;
        // Runs of at least 10 records count. Example: records 5..14 invalid gives end 15, 15 - 5 =
        // 10, so the span is {5, 15}; a run of 9 is dropped.
        if (end - i >= PROBE_OFF_MIN_SECONDS)
            spans.push_back({i, end, SPAN_PROBE_OFF});
        i = end;
    }
    return spans;
}

// Lowest valid SpO2 in a span; 0 when there is none.
int SpanNadir(const std::vector<OxiPacket>& records, const ChartSpan& span)
{
    // 0 doubles as "no reading yet", so the first valid value is always taken. The loop clamps the
    // span to 0 .. records.size().
    int nadir = 0;
    for (int i = std::max(0, span.first); i < span.end && i < static_cast<int>(records.size()); ++i)
        if (IsValidReading(&records[i]) && (nadir == 0 || records[i].Spo2() < nadir))
            nadir = records[i].Spo2();
    return nadir;
}
// The alarms of a stored log as spans of record numbers, placed by the
// recording's start; an alarm still running at the end of the log runs to
// the end of the recording.
std::vector<ChartSpan> StoredAlarmSpans(const AlarmLog& log, const wxString& startText, std::size_t records)
{
    std::vector<ChartSpan> spans;
    wxDateTime start;
    // Without a parseable start no alarm can be placed, so the list gets no alarm marks; the
    // caller's limit lines still show.
    if (!ParseSessionStartText(startText, &start))
        return spans;
    const double count = static_cast<double>(std::min<std::size_t>(records, 1u << 30));
    // Annotation onsets and durations, in seconds from the recording's start, are used directly as
    // record numbers.
    for (const EdfAnnotation& a : AlarmLogAnnotations(log, -1, std::chrono::system_clock::from_time_t(start.GetTicks())))
    {
        // An alarm starting at or after the last record is left out.
        if (a.onsetSeconds >= count)
            continue;
        // A negative duration means still running, so the span runs to the end. Example: onset
        // 100.4, duration 3.2 gives end 103.6, ceil 104, span {100, 104}.
        const double end = a.durationSeconds < 0 ? count : std::min(count, a.onsetSeconds + a.durationSeconds);
        const int first = static_cast<int>(a.onsetSeconds);
        // The max keeps every alarm at least one record long: onset 100.0 with duration 0 gives
        // {100, 101}.
        spans.push_back({first, std::max(first + 1, static_cast<int>(std::ceil(end))), SPAN_ALARM});
    }
    return spans;
}

constexpr int TEXT_PRINT_WHOLE = 10297;
constexpr int TEXT_EXPORT_WRITTEN = 10298;
constexpr int TEXT_REPORT = 10460;

// The folder of the last EDF+ export of this run: the next export's file
// dialog opens there.
wxString g_exportDirectory;

// One fixed window button: its id, window length in seconds, label and tooltip text id.
struct WindowButton
{
    int id;
    int seconds;
    const char* label;
    int tipId;
};
// Used to build the buttons in this order, to set their tooltips and to map a pressed id to its
// seconds in OnWindowButton.
const WindowButton WINDOW_BUTTONS[] = {
    {RecordingFrame::ID_WINDOW_1, 60, "1", 10141},
    {RecordingFrame::ID_WINDOW_10, 600, "10", 10142},
    {RecordingFrame::ID_WINDOW_30, 1800, "30", 10161},
    {RecordingFrame::ID_WINDOW_60, 3600, "60", 10144},
};

// A language text inside a file dialog's filter must not add filters.
wxString FilterLabel(int id)
{
    wxString label = LangText(id);
    // In a wx filter string "|" separates description from pattern, so a bar in a translation
    // would shift every later field.
    label.Replace("|", " ");
    return label;
}
} // namespace

RecordingChartPanel::RecordingChartPanel(wxWindow* parent, const OximetryChartOptions& options)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(640, 320), wxNO_BORDER | wxWANTS_CHARS)
{
    // Needed for a paint-only background: OnPaint draws the whole panel, so no background erase is
    // wanted.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Made at the panel's initial size; OnSize keeps the two sizes equal.
    m_chart = MakeOximetryChart(wxSize(640, 320), options);
    Bind(wxEVT_PAINT, &RecordingChartPanel::OnPaint, this);
    Bind(wxEVT_SIZE, &RecordingChartPanel::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &RecordingChartPanel::OnLeftDown, this);
    // The right button only clicks the chart; it never starts a drag.
    Bind(wxEVT_RIGHT_DOWN, &RecordingChartPanel::OnClick, this);
    Bind(wxEVT_MOTION, &RecordingChartPanel::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &RecordingChartPanel::OnLeftUp, this);
    Bind(wxEVT_MOUSEWHEEL, &RecordingChartPanel::OnWheel, this);
    // Losing capture abandons the drag with no selection and repaints to erase its outline.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_dragFrom = m_dragTo = -1;
        Refresh(false);
    });
}

// Clamped to 0..1, and 0 for an empty plot. Example: left 50, right 650, x 350 gives 0.5; x 700
// gives 1.
double RecordingChartPanel::PlotFraction(int x) const
{
    const PlotArea& area = m_chart->GetData().Area();
    if (area.right <= area.left)
        return 0;
    return std::clamp(double(x - area.left) / (area.right - area.left), 0.0, 1.0);
}

int RecordingChartPanel::SecondAt(int x) const
{
    const CTrendData& data = m_chart->GetData();
    // Rounds to the nearest second: XMin 600, Span 600 and fraction 0.5 give 900.
    return data.XMin() + static_cast<int>(PlotFraction(x) * data.Span() + 0.5);
}

void RecordingChartPanel::OnLeftDown(wxMouseEvent& event)
{
    // The press first acts as a click, so a drag also moves the cursor at its start.
    OnClick(event);
    // A drag starts only where AxisZone reports 0; elsewhere m_dragFrom stays -1 and motion and
    // release are ignored.
    m_dragFrom = m_chart->AxisZone(event.GetPosition()) == 0 ? event.GetX() : -1;
    m_dragTo = m_dragFrom;
    // A drag may end outside the panel; its release still ends it here.
    if (m_dragFrom >= 0 && !HasCapture())
        CaptureMouse();
}

void RecordingChartPanel::OnMotion(wxMouseEvent& event)
{
    // Motion without a drag, or after the button was let go elsewhere, changes nothing.
    if (m_dragFrom < 0 || !event.LeftIsDown())
        return;
    m_dragTo = event.GetX();
    Refresh(false);
}

void RecordingChartPanel::OnLeftUp(wxMouseEvent& event)
{
    // The start is saved and the state cleared before repainting, so the repaint has no outline.
    const int from = m_dragFrom;
    m_dragFrom = m_dragTo = -1;
    if (HasCapture())
        ReleaseMouse();
    if (from < 0)
        return;
    Refresh(false);
    // Under 5 pixels it was only a click, already handled at the press. Ordering the ends lets a
    // right-to-left drag select the same span.
    if (std::abs(event.GetX() - from) >= MIN_DRAG_PIXELS && onSelect)
        onSelect(SecondAt(std::min(from, event.GetX())), SecondAt(std::max(from, event.GetX())));
}

void RecordingChartPanel::OnWheel(wxMouseEvent& event)
{
    // Horizontal wheels and zero rotations are ignored; a positive rotation zooms in.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelRotation() == 0 || !onWheel)
        return;
    onWheel(SecondAt(event.GetX()), PlotFraction(event.GetX()), event.GetWheelRotation() > 0);
}

RecordingChartPanel::~RecordingChartPanel() = default;

void RecordingChartPanel::Rebuild()
{
    // Full re-render, unlike OnClick's Render(true, false), then a repaint without erasing.
    m_chart->Render(true, true);
    Refresh(false);
}

void RecordingChartPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    m_chart->Draw(dc, wxPoint(0, 0), false, false);
    // The outline appears only once the pointer has moved since the press.
    if (m_dragFrom >= 0 && m_dragTo != m_dragFrom)
    {
        // The span being dragged over, outlined across the plot.
        const PlotArea& area = m_chart->GetData().Area();
        dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SHORT_DASH));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        const int x = std::min(m_dragFrom, m_dragTo);
        // The +1 makes both edges inclusive, so a one-pixel drag still draws a line.
        dc.DrawRectangle(x, area.top, std::abs(m_dragTo - m_dragFrom) + 1, area.bottom - area.top + 1);
    }
}

void RecordingChartPanel::OnSize(wxSizeEvent& event)
{
    const wxSize size = event.GetSize();
    // Zero sizes and an unchanged size leave the chart alone; Skip lets the base class and sizers
    // handle the event too.
    if (size.x > 0 && size.y > 0 && size != m_chart->GetSize())
    {
        m_chart->SetSize(size);
        Refresh(false);
    }
    event.Skip();
}

void RecordingChartPanel::OnClick(wxMouseEvent& event)
{
    // A non-zero HitTest means the click changed the chart, so it is composed again and repainted.
    if (m_chart->HitTest(event.GetPosition()) != 0)
    {
        m_chart->Render(true, false);
        Refresh(false);
    }
}

// All five window buttons share one handler, as do both print buttons; each handler tells them
// apart by id.
wxBEGIN_EVENT_TABLE(RecordingFrame, wxFrame)
    EVT_BUTTON(RecordingFrame::ID_WINDOW_1, RecordingFrame::OnWindowButton)
    EVT_BUTTON(RecordingFrame::ID_WINDOW_10, RecordingFrame::OnWindowButton)
    EVT_BUTTON(RecordingFrame::ID_WINDOW_30, RecordingFrame::OnWindowButton)
    EVT_BUTTON(RecordingFrame::ID_WINDOW_60, RecordingFrame::OnWindowButton)
    EVT_BUTTON(RecordingFrame::ID_WINDOW_WHOLE, RecordingFrame::OnWindowButton)
    EVT_BUTTON(RecordingFrame::ID_EARLIER, RecordingFrame::OnScrollButton)
    EVT_BUTTON(RecordingFrame::ID_LATER, RecordingFrame::OnScrollButton)
    EVT_BUTTON(RecordingFrame::ID_PRINT, RecordingFrame::OnPrint)
    EVT_BUTTON(RecordingFrame::ID_PRINT_WHOLE, RecordingFrame::OnPrint)
    EVT_BUTTON(RecordingFrame::ID_EXPORT, RecordingFrame::OnExport)
    EVT_BUTTON(RecordingFrame::ID_REPORT, RecordingFrame::OnReport)
    EVT_LISTBOX(RecordingFrame::ID_MARKS, RecordingFrame::OnMarkChosen)
wxEND_EVENT_TABLE()

RecordingFrame::RecordingFrame(wxWindow* parent, const wxString& path, const PersonInfo& person,
                               std::vector<OxiPacket> records, PrintDefaults* printDefaults)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(900, 560)),
      m_path(path), m_person(person), m_records(std::move(records)),
      m_figures(ComputeRecordingFigures(m_records)),
      m_clockStart(ClockSecondsInText(m_person.StartTimeText())),
      m_foundSpans(FindReviewSpans(m_records))
{
    // The initialiser list reads m_records and m_person after they are set; this holds only
    // because the header declares them before m_figures, m_clockStart and m_foundSpans.
    m_print = printDefaults;
    auto* panel = new wxPanel(this);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const WindowButton& b : WINDOW_BUTTONS)
        buttons->Add(new wxButton(panel, b.id, b.label, wxDefaultPosition, wxSize(48, -1)), 0, wxRIGHT, 4);
    // Buttons made with empty labels are labelled by RefreshTexts.
    buttons->Add(new wxButton(panel, ID_WINDOW_WHOLE, wxString()), 0, wxRIGHT, 16);
    buttons->Add(new wxButton(panel, ID_EARLIER, "<", wxDefaultPosition, wxSize(40, -1)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(panel, ID_LATER, ">", wxDefaultPosition, wxSize(40, -1)), 0, wxRIGHT, 16);
    buttons->Add(new wxButton(panel, ID_PRINT, wxString()), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(panel, ID_PRINT_WHOLE, wxString()), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(panel, ID_EXPORT, wxString()), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(panel, ID_REPORT, wxString()), 0);

    OximetryChartOptions chartOptions;
    // The SpO2 axis's lower bound is fixed once from this recording's records.
    chartOptions.spo2AxisMin = ReviewSpo2AxisMin(m_records);
    chartOptions.separatePlots = true;
    m_chartPanel = new RecordingChartPanel(panel, chartOptions);
    // Both callbacks only pick a new window; the panel never changes the view itself.
    m_chartPanel->onWheel = [this](int second, double fraction, bool in) {
        ZoomAround(second, fraction, in);
    };
    m_chartPanel->onSelect = [this](int first, int end) { ZoomTo(first, end); };
    m_markList = new wxListBox(panel, ID_MARKS, wxDefaultPosition, wxSize(290, -1));
    m_details = new wxStaticText(panel, wxID_ANY, wxString());

    auto* chartRow = new wxBoxSizer(wxHORIZONTAL);
    chartRow->Add(m_chartPanel, 1, wxEXPAND | wxRIGHT, 4);
    chartRow->Add(m_markList, 0, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(buttons, 0, wxALL, 4);
    column->Add(chartRow, 1, wxEXPAND | wxLEFT | wxRIGHT, 4);
    column->Add(m_details, 0, wxEXPAND | wxALL, 6);
    panel->SetSizer(column);
    // Must come after every control exists: it finds the buttons by id and rebuilds the marks and
    // list.
    RefreshTexts();

    // A new frame opens on the whole recording.
    ShowWindow(WHOLE_RECORDING, 0);
}

void RecordingFrame::RefreshTexts()
{
    SetTitle(wxString(LangText(10195)) + ": " + wxFileName(m_path).GetName() + "  " + m_person.NameText());
    // FindWindow looks the child up by the id given at creation.
    const auto label = [this](int id, int textId) { FindWindow(id)->SetLabel(LangText(textId)); };
    const auto tip = [this](int id, int textId) { FindWindow(id)->SetToolTip(LangText(textId)); };
    for (const WindowButton& b : WINDOW_BUTTONS)
        tip(b.id, b.tipId);
    label(ID_WINDOW_WHOLE, 10192);
    tip(ID_EARLIER, 10193);
    tip(ID_LATER, 10194);
    label(ID_PRINT, 10206);
    tip(ID_PRINT, 10149);
    label(ID_PRINT_WHOLE, TEXT_PRINT_WHOLE);
    label(ID_EXPORT, 10191);
    label(ID_REPORT, TEXT_REPORT);
    m_details->SetLabel(DetailsText());
    // Wraps the details at 880 pixels, a little under the frame's initial 900 width.
    m_details->Wrap(880);
    // The chart's axis titles come with the rebuild of the marks.
    SetOximetryChartTitles(m_chartPanel->Chart());
    // The list's words and the chart's spans are rebuilt in the new language.
    UpdateMarks();
    Layout();
}

void RecordingFrame::UpdateMarks()
{
    // Found spans go first, so after the stable sort a found span sorts before an alarm with the
    // same start.
    std::vector<ChartSpan> spans = m_foundSpans;
    spans.insert(spans.end(), m_alarmSpans.begin(), m_alarmSpans.end());
    std::stable_sort(spans.begin(), spans.end(),
                     [](const ChartSpan& a, const ChartSpan& b) { return a.first < b.first; });
    // m_marks gets one entry per list row in the same order, which JumpToMark relies on when given
    // a row.
    m_marks.clear();
    wxArrayString texts;
    for (const ChartSpan& span : spans)
    {
        // Wraps past midnight: start 86340 (23:59:00) plus 120 gives 86460 % 86400 = 60, shown as
        // 00:01:00. Without a known start, elapsed seconds are shown.
        const int at = m_clockStart >= 0 ? (m_clockStart + span.first) % 86400 : span.first % 86400;
        wxString text = FormatClockSecondsLabel(at) + "  " + LangText(TEXT_SPAN_KIND[span.kind]) +
                        wxString::Format(", %d ", span.end - span.first) + LangText(TEXT_SECONDS);
        if (span.kind == SPAN_DESATURATION)
            text += wxString::Format(", %d %%", SpanNadir(m_records, span));
        m_marks.push_back({span, text});
        texts.Add(text);
    }
    m_markList->Set(texts);
    // The same sorted spans are handed to the chart, then it is rebuilt.
    m_chartPanel->Chart().SetSpans(std::move(spans));
    m_chartPanel->Rebuild();
}

void RecordingFrame::SetAlarmSpans(const std::vector<ChartSpan>& alarms)
{
    m_alarmSpans.clear();
    for (ChartSpan span : alarms)
    {
        // Every given span is stored as an alarm, whatever kind it had.
        span.kind = SPAN_ALARM;
        m_alarmSpans.push_back(span);
    }
    UpdateMarks();
}

void RecordingFrame::ShowStoredAlarms(const SessionCompanion& stored)
{
    CTrendChart& chart = m_chartPanel->Chart();
    // Marker 0 takes the stored low SpO2 limit and marker 1 the high pulse limit.
    chart.SetMarker(0, stored.limits.spo2Low);
    chart.SetMarker(1, stored.limits.pulseHigh);
    SetAlarmSpans(StoredAlarmSpans(stored.alarms, m_person.StartTimeText(), m_records.size()));
}

void RecordingFrame::ZoomAround(int second, double fraction, bool in)
{
    // In halves the window but never below 20 s (30 gives 20); out doubles it.
    const int length = in ? std::max(MIN_ZOOM_SECONDS, m_length / 2) : m_length * 2;
    // A window as long as the recording shows the whole recording.
    if (length >= static_cast<long>(m_records.size()))
    {
        ShowWindow(WHOLE_RECORDING, 0);
        return;
    }
    // Keeps the second under the pointer at the same fraction: second 900, fraction 0.25, length
    // 300 gives start 825. ShowWindow clamps the start.
    ShowWindow(length, second - static_cast<int>(fraction * length + 0.5));
}

void RecordingFrame::ZoomTo(int first, int end)
{
    const int length = std::max(MIN_ZOOM_SECONDS, end - first);
    // A selection shorter than 20 s is centred in 20 s: 100..110 gives length 20 and start 95.
    ShowWindow(length, first - (length - (end - first)) / 2);
}

void RecordingFrame::JumpToMark(int i)
{
    // An out-of-range row, such as -1 for no selection, does nothing.
    if (i < 0 || i >= static_cast<int>(m_marks.size()))
        return;
    const ChartSpan& span = m_marks[static_cast<std::size_t>(i)].span;
    // From the whole-recording view a mark opens in a 600 s window; otherwise the current length
    // is kept.
    int length = m_choice == WHOLE_RECORDING ? MARK_WINDOW_SECONDS : m_length;
    // The whole mark in view, with room before it.
    length = std::max(length, (span.end - span.first) * 2);
    // The mark begins a quarter into the window: span 1000..1030 with length 600 gives start 850.
    ShowWindow(length, span.first - length / 4);
    m_chartPanel->Chart().SetCursorAt(span.first);
    // A second rebuild, after ShowWindow's, shows the moved cursor.
    m_chartPanel->Rebuild();
}

void RecordingFrame::OnMarkChosen(wxCommandEvent& event)
{
    JumpToMark(event.GetSelection());
}

RecordingFrame::~RecordingFrame() = default;

void RecordingFrame::ShowWindow(int length, int start)
{
    // m_choice keeps what was asked for (WHOLE_RECORDING or seconds); m_length is the length
    // actually shown.
    m_choice = length;
    m_length = RecordingWindowLength(length, m_records.size());
    m_start = ClampRecordingStart(start, m_length, m_records.size());
    CTrendChart& chart = m_chartPanel->Chart();
    // Labels: seconds up to 60 s, minutes up to an hour, no formatter above that; a known clock
    // start switches to clock labels at any length.
    TrendLabelFormatter formatter = m_length <= 60 ? FormatSecondsLabel : FormatMinutesLabel;
    if (m_length > 3600)
        formatter = nullptr;
    if (m_clockStart >= 0)
        formatter = m_length <= 60 ? FormatClockSecondsLabel : FormatClockLabel;
    chart.SetClockStart(m_clockStart);
    chart.SetXAxis(formatter, m_start, m_start + m_length, RecordingGridStep(m_length));
    // Readings that IsValidReading rejects reach the chart as nullptr.
    FillOximetryChart(chart, m_start, m_length, static_cast<long>(m_records.size()),
                      [this](long i) {
                          const OxiPacket* r = &m_records[static_cast<std::size_t>(i)];
                          return IsValidReading(r) ? r : nullptr;
                      });
    m_chartPanel->Rebuild();
}

void RecordingFrame::Scroll(int direction)
{
    // The whole recording cannot scroll.
    if (m_choice == WHOLE_RECORDING)
        return;
    // Half-window steps: length 600 at start 1200 moves on to 1500; ShowWindow stops the move at
    // either end.
    ShowWindow(m_choice, m_start + direction * (m_length / 2));
}

wxString RecordingFrame::DetailsText() const
{
    const SessionLineTexts lines = SessionSummaryLines(m_person, m_figures);
    return lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3];
}

bool RecordingFrame::ExportEdf(const wxString& path, wxString* error) const
{
    // The target is checked first, so the EDF+ bytes are built only for an allowed path.
    return IsWritableExportTarget(m_path, path, error) &&
           WriteWholeFile(path, SavedSessionEdfBytes(m_path, m_person, m_records), error);
}

wxSize RecordingFrame::GetPrintChartSize()
{
    return m_chartPanel->Chart().GetSize();
}

void RecordingFrame::DrawPrintChart(wxDC& dc, bool colour)
{
    CTrendChart& chart = m_chartPanel->Chart();
    // Prints whatever window the chart shows now, which PrintRecording uses for the
    // whole-recording print.
    chart.DrawForPrint(dc, wxPoint(0, 0), PrintChartStyle(chart.ScreenStyle(), colour));
}

void RecordingFrame::DrawSessionInfo(wxDC& dc, int width)
{
    DrawSessionLines(dc, SessionSummaryLines(m_person, m_figures), width);
}

void RecordingFrame::OnWindowButton(wxCommandEvent& event)
{
    // An id not in the table, here ID_WINDOW_WHOLE, keeps WHOLE_RECORDING.
    int length = WHOLE_RECORDING;
    for (const WindowButton& b : WINDOW_BUTTONS)
        if (b.id == event.GetId())
            length = b.seconds;
    // A shorter window starts where the shown one starts.
    ShowWindow(length, m_start);
}

void RecordingFrame::OnScrollButton(wxCommandEvent& event)
{
    Scroll(event.GetId() == ID_EARLIER ? -1 : 1);
}

void RecordingFrame::PrintRecording(bool whole)
{
    // Without print defaults printing does nothing.
    if (!m_print)
        return;
    if (!whole || m_choice == WHOLE_RECORDING)
    {
        PrintTrendChart(this, *this, m_print);
        return;
    }
    // The whole recording is shown just for the print; the saved choice and start bring back the
    // same view afterwards.
    const int choice = m_choice;
    const int start = m_start;
    ShowWindow(WHOLE_RECORDING, 0);
    PrintTrendChart(this, *this, m_print);
    ShowWindow(choice, start);
}

void RecordingFrame::OnPrint(wxCommandEvent& event)
{
    PrintRecording(event.GetId() == ID_PRINT_WHOLE);
}

void RecordingFrame::OnExport(wxCommandEvent&)
{
    ExportWithDialog();
}

void RecordingFrame::ExportWithDialog()
{
    const wxFileName source(m_path);
    // Until an export succeeds this run, the dialog opens in the recording's own folder.
    const wxString folder = g_exportDirectory.empty() ? source.GetPath() : g_exportDirectory;
    wxFileDialog dlg(this, LangText(10191), folder, source.GetName() + ".edf",
                     FilterLabel(10199) + " (*.edf)|*.edf", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() == wxID_OK)
        ExportAndTell(dlg.GetPath());
}

bool RecordingFrame::ExportAndTell(const wxString& path)
{
    wxString error;
    if (!ExportEdf(path, &error))
    {
        wxMessageBox(wxString(LangText(10197)) + "\n" + path + ": " + error, "Message", wxOK | wxCENTRE);
        return false;
    }
    // The folder is remembered only after a successful write.
    g_exportDirectory = wxFileName(path).GetPath();
    wxMessageBox(wxString(LangText(TEXT_EXPORT_WRITTEN)) + "\n" + path, "Message", wxOK | wxCENTRE);
    return true;
}

void RecordingFrame::OnReport(wxCommandEvent&)
{
    SaveReportWithDialog(this, m_path, ReportContent(), ReportOptionsFromPrint(m_print));
}

ReportInput RecordingFrame::ReportContent() const
{
    ReportInput input;
    input.person = m_person;
    // The report gets a copy of all records, not just the shown window.
    input.records = m_records;
    TakeStoredAlarms(input, m_path);
    return input;
}

wxString RecordingFrame::ExportDirectory()
{
    return g_exportDirectory;
}

RecordingFrame* OpenRecordingWindow(wxWindow* parent, const wxString& path, PrintDefaults* print)
{
    SessionReadResult r = ReadSessionFile(path);
    // The message gives the path and the reader's reason.
    if (!r.Ok())
    {
        wxMessageBox(wxString(LangText(10196)) + "\n" + path + ": " + SessionReadMessage(r),
                     "Message", wxOK | wxCENTRE);
        return nullptr;
    }
    // The records are moved into the frame.
    auto* frame = new RecordingFrame(parent, path, r.person, std::move(r.records), print);
    // Without a companion file the frame shows no limit lines or alarm marks.
    if (const std::optional<SessionCompanion> stored = ReadSessionCompanion(path))
        frame->ShowStoredAlarms(*stored);
    // Shown only after the stored alarms are applied.
    frame->Show();
    return frame;
}

void OpenRecordingDialog(wxWindow* parent, PrintDefaults* print)
{
    // Opens in the session data folder and accepts only existing files.
    wxFileDialog dlg(parent, LangText(10190), SessionDataDirectory(), "",
                     FilterLabel(10198) + " (*.spo)|*.spo", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() == wxID_OK)
        OpenRecordingWindow(parent, dlg.GetPath(), print);
}
