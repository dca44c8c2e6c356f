/*
 * Lays out the event and alarm tables of the report over as many pages as they need. PaginateLists
 * turns the counts into a flat run of line tokens (titles, column heads, rows, notes, one gap) and
 * cuts it into pages by a line budget taken from the area height. ListPageCount runs it only to
 * count the pages, and DrawListPages runs it again on the same data to draw them, so both must see
 * the same area and inputs for the count to match. Every token is drawn one fixed pitch below the
 * last, and each table cell is clipped to its column.
 */
#include <algorithm>

#include "print/report_content.h"
#include "print/report_layout.h"
#include "session/figures_text.h"
#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_EVENTS_TITLE = 10453;
constexpr int TEXT_LOWEST_SPO2 = 10454;
constexpr int TEXT_DROP = 10455;
constexpr int TEXT_ALARMS = 10456;
constexpr int TEXT_END = 10457;
constexpr int TEXT_NO_ALARM_LOG = 10458;
constexpr int TEXT_NONE = 10459;
constexpr int TEXT_DURATION = 10058;
constexpr int TEXT_START = 10110;
constexpr int TEXT_VALUE = 10309;
constexpr int TEXT_ALARM = 10296;
constexpr int TEXT_SPO2_LOW = 10315;
constexpr int TEXT_PULSE_HIGH = 10316;
constexpr int TEXT_PULSE_LOW = 10317;
constexpr int TEXT_NO_DATA = 10318;
constexpr int TEXT_CHECK_PROBE = 10319;

const ReportFont HEADING_FONT{11, true};
const ReportFont HEAD_FONT{8.5, true};
const ReportFont ROW_FONT{8.5, false};
constexpr double LINE_PT = 12;

// Token kinds of the list; Event and Alarm rows index into the events or alarms vector built by
// the caller.
enum class LineKind
{
    Gap,
    EventsTitle,
    EventsHead,
    Event,
    AlarmsTitle,
    AlarmsHead,
    Alarm,
    Note, // index: the text id
};

struct ListLine
{
    LineKind kind;
    // Meaning depends on kind: a row number, a text id for Note, and left at zero for titles,
    // heads and the gap.
    std::size_t index = 0;
};

// Only these kinds can carry a table over a page break, so only they need the column heads
// repeated.
bool IsRow(LineKind kind)
{
    return kind == LineKind::Event || kind == LineKind::Alarm;
}

// The lines of the lists cut into pages; a table going on to the next page
// repeats its column heads there.
std::vector<std::vector<ListLine>> PaginateLists(const ReportArea& area, std::size_t events,
                                                 const AlarmLog* log, std::size_t alarms)
{
    // The events table always appears; with no events its head is followed by a single "none"
    // note.
    std::vector<ListLine> lines{{LineKind::EventsTitle}, {LineKind::EventsHead}};
    for (std::size_t i = 0; i < events; ++i)
        lines.push_back({LineKind::Event, i});
    if (events == 0)
        lines.push_back({LineKind::Note, TEXT_NONE});
    lines.push_back({LineKind::Gap});
    lines.push_back({LineKind::AlarmsTitle});
    // Without an alarm log there are no column heads, only the title and a note; with a log but no
    // alarms the heads stay and a note follows.
    if (!log)
        lines.push_back({LineKind::Note, TEXT_NO_ALARM_LOG});
    else
    {
        lines.push_back({LineKind::AlarmsHead});
        for (std::size_t i = 0; i < alarms; ++i)
            lines.push_back({LineKind::Alarm, i});
        if (alarms == 0)
            lines.push_back({LineKind::Note, TEXT_NONE});
    }
    // A title takes two lines of height.
    const int perPage = std::max(4, static_cast<int>(area.Height() / LINE_PT));
    // The budget is the area height in 12 pt lines, rounded down and never below 4, so a two-line
    // title always fits an empty page. For example, 700 pt gives 58 lines. The list starts with
    // one empty page so the first line has somewhere to go.
    std::vector<std::vector<ListLine>> pages(1);
    int used = 0;
    for (const ListLine& line : lines)
    {
        const int height = line.kind == LineKind::EventsTitle || line.kind == LineKind::AlarmsTitle ? 2 : 1;
        // A line that would pass the budget opens a new page. For example, with 57 of 58 lines
        // used, a two-line title moves to the next page.
        if (used + height > perPage)
        {
            pages.emplace_back();
            used = 0;
            // A row that continues a table gets its table's head first, counted as one line;
            // titles and notes start the page bare.
            if (IsRow(line.kind))
            {
                pages.back().push_back(
                    {line.kind == LineKind::Event ? LineKind::EventsHead : LineKind::AlarmsHead});
                ++used;
            }
        }
        // A gap that lands at the top of a page is dropped so the page does not begin with a blank
        // line.
        if (used == 0 && line.kind == LineKind::Gap)
            continue;
        pages.back().push_back(line);
        used += height;
    }
    return pages;
}

// Translated name of an alarm kind; a value outside the listed kinds yields an empty string.
wxString AlarmName(AlarmKind kind)
{
    switch (kind)
    {
    case AlarmKind::Spo2Low: return LangText(TEXT_SPO2_LOW);
    case AlarmKind::PulseHigh: return LangText(TEXT_PULSE_HIGH);
    case AlarmKind::PulseLow: return LangText(TEXT_PULSE_LOW);
    case AlarmKind::NoData: return LangText(TEXT_NO_DATA);
    case AlarmKind::CheckProbe: return LangText(TEXT_CHECK_PROBE);
    }
    return "";
}

// Texts of the cells at the columns' x offsets (fractions of the width).
void DrawCells(ReportCanvas& c, const ReportArea& a, double y, const std::vector<double>& columns,
               const std::vector<wxString>& cells, const ReportFont& font)
{
    // Stops at the shorter of the two lists, so cells beyond the last column are not drawn.
    for (std::size_t i = 0; i < cells.size() && i < columns.size(); ++i)
    {
        const double x = a.left + columns[i] * a.Width();
        // A cell ends 4 pt before the next column starts, and the last one runs to the right
        // margin. For example, width 500 and columns 0.08 and 0.30 give x = left + 40 and end =
        // left + 146.
        const double end = i + 1 < columns.size() ? a.left + columns[i + 1] * a.Width() - 4 : a.right;
        // The clip is one line tall plus 1 pt above and below, and has zero width if columns
        // overlap. It is reset after each cell so it never carries over to other drawing.
        c.Clip(x, y - 1, std::max(0.0, end - x), LINE_PT + 2);
        c.Text(x, y, cells[i], font);
        c.ResetClip();
    }
}
} // namespace

// Passes a null log and zero alarms when there is no log, exactly as DrawListPages does, so the
// count agrees with the pages drawn.
int ListPageCount(const ReportArea& area, const ReportInput& input)
{
    const std::size_t alarms = input.alarms ? ReportAlarms(*input.alarms).size() : 0;
    return static_cast<int>(
        PaginateLists(area, ReportEvents(input.records).size(), input.alarms ? &*input.alarms : nullptr, alarms).size());
}

void DrawListPages(ReportPages& pages, const ReportInput& input)
{
    ReportCanvas& c = pages.Canvas();
    const ReportStyle& style = pages.Style();
    // Start of the clock that event start times are formatted from.
    const int clockStart = ReportClockStart(input);
    const std::vector<ReportEvent> events = ReportEvents(input.records);
    const std::vector<ReportAlarm> alarms =
        input.alarms ? ReportAlarms(*input.alarms) : std::vector<ReportAlarm>();
    // Column starts as fractions of the area width; the alarm table gives its name column more
    // room (0.52 to 0.80) than the event table gives its fourth column.
    const std::vector<double> eventColumns{0, 0.08, 0.30, 0.52, 0.74};
    const std::vector<double> alarmColumns{0, 0.08, 0.30, 0.52, 0.80};
    for (const std::vector<ListLine>& page : PaginateLists(pages.Area(), events.size(), input.alarms ? &*input.alarms : nullptr, alarms.size()))
    {
        // Each page of the pagination starts a fresh report page, and y restarts at its top.
        const ReportArea a = pages.Begin();
        double y = a.top;
        for (const ListLine& line : page)
        {
            c.SetColour(style.ink);
            switch (line.kind)
            {
            case LineKind::Gap: break;
            // A title is drawn 4 pt lower and advances one extra line here; with the shared
            // advance below, that adds up to the two lines the paginator reserved.
            case LineKind::EventsTitle:
            {
                const wxString title = LangText(TEXT_EVENTS_TITLE);
                c.Text(a.left, y + 4, title, FitFont(c, title, HEADING_FONT, a.Width()));
                y += LINE_PT;
                break;
            }
            case LineKind::AlarmsTitle:
            {
                const wxString title = LangText(TEXT_ALARMS);
                c.Text(a.left, y + 4, title, FitFont(c, title, HEADING_FONT, a.Width()));
                y += LINE_PT;
                break;
            }
            case LineKind::EventsHead:
                DrawCells(c, a, y, eventColumns,
                          {"#", LangText(TEXT_START), LangText(TEXT_DURATION), LangText(TEXT_LOWEST_SPO2),
                           LangText(TEXT_DROP)},
                          HEAD_FONT);
                break;
            case LineKind::AlarmsHead:
                DrawCells(c, a, y, alarmColumns,
                          {"#", LangText(TEXT_START), LangText(TEXT_END), LangText(TEXT_ALARM),
                           LangText(TEXT_VALUE)},
                          HEAD_FONT);
                break;
            case LineKind::Event:
            {
                const ReportEvent& e = events[line.index];
                DrawCells(c, a, y, eventColumns,
                          {wxString::Format("%zu", line.index + 1), ReportClockText(clockStart, e.first),
                           wxString::Format("%zu s", e.seconds), wxString::Format("%d %%", e.nadir),
                           wxString::Format("%.1f", e.drop)},
                          ROW_FONT);
                break;
            }
            case LineKind::Alarm:
            {
                const ReportAlarm& al = alarms[line.index];
                // A missing value prints as a dash; otherwise the unit depends on the kind, with
                // bpm for PulseHigh.
                const wxString value =
                    al.value == ALARM_NO_VALUE
                        ? wxString("-")
                        : wxString::Format(al.kind == AlarmKind::PulseHigh ? "%d bpm" : "%d %%", al.value);
                DrawCells(c, a, y, alarmColumns,
                          {wxString::Format("%zu", line.index + 1), al.start.Format("%H:%M:%S"),
                           al.end.IsValid() ? al.end.Format("%H:%M:%S") : wxString("-"), AlarmName(al.kind),
                           value},
                          ROW_FONT);
                break;
            }
            // The text id was stored in index by PaginateLists and is cast back here.
            case LineKind::Note: c.Text(a.left, y, LangText(static_cast<int>(line.index)), ROW_FONT); break;
            }
            // Every token, including the gap, moves down exactly one line.
            y += LINE_PT;
        }
    }
}
