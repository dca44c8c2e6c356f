/*
 * Works out a report's histograms, event rows and alarm spans from the records and the alarm log
 * before anything is drawn. Histogram counts only valid readings, at one second each, over a range
 * that Spo2Histogram and PulseHistogram choose. Events come from FindDesaturationEvents at
 * REPORT_EVENT_DEPTH and are given their nadir and drop. Alarms pair each start with the next end
 * of the same kind.
 */
#include "print/report_content.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "session/recording_figures.h"

namespace
{
template <typename Value>
TimeHistogram Histogram(const std::vector<OxiPacket>& records, int first, int last, int width,
                        Value value)
{
    TimeHistogram h;
    h.first = first;
    h.width = width;
    // The bands cover first through last: for first 60, last 84 and width 5 that is 24 / 5 + 1 = 5
    // bands.
    h.seconds.assign(static_cast<std::size_t>((last - first) / width + 1), 0);
    for (const OxiPacket& r : records)
    {
        if (!IsValidReading(&r))
            continue;
        // A value outside the range is counted in the first or last band rather than out of
        // bounds.
        const int v = std::clamp(value(r), first, last);
        ++h.seconds[static_cast<std::size_t>((v - first) / width)];
    }
    return h;
}
} // namespace

TimeHistogram Spo2Histogram(const std::vector<OxiPacket>& records)
{
    // Starting at 80 means the histogram always reaches down to at least 80 %; a lower valid
    // reading extends it.
    int lowest = 80;
    for (const OxiPacket& r : records)
        if (IsValidReading(&r))
            lowest = std::min(lowest, r.Spo2());
    return Histogram(records, lowest, 100, 1, [](const OxiPacket& r) { return r.Spo2(); });
}

TimeHistogram PulseHistogram(const std::vector<OxiPacket>& records)
{
    int lowest = 255, highest = 0;
    for (const OxiPacket& r : records)
    {
        if (!IsValidReading(&r))
            continue;
        lowest = std::min(lowest, r.PulseRate());
        highest = std::max(highest, r.PulseRate());
    }
    // With no valid reading, the range is built around 60.
    if (highest < lowest)
        lowest = highest = 60;
    // Bands start on multiples of 5 and span at least 25 values: lowest 63 and highest 71 give
    // first 60 and last max(74, 84) = 84.
    const int first = lowest / 5 * 5;
    const int last = std::max(highest / 5 * 5 + 4, first + 24);
    return Histogram(records, first, last, 5, [](const OxiPacket& r) { return r.PulseRate(); });
}

std::vector<ReportEvent> ReportEvents(const std::vector<OxiPacket>& records)
{
    std::vector<ReportEvent> events;
    for (const DesaturationEvent& e :
         FindDesaturationEvents(records.data(), records.size(), REPORT_EVENT_DEPTH))
    {
        ReportEvent row;
        row.first = e.first;
        row.seconds = e.end - e.first;
        // This starts above any SpO2, so the event's first record sets the nadir.
        row.nadir = 255;
        for (std::size_t i = e.first; i < e.end; ++i)
            row.nadir = std::min(row.nadir, records[i].Spo2());
        row.drop = e.baseline - row.nadir;
        events.push_back(row);
    }
    return events;
}

std::vector<ReportAlarm> ReportAlarms(const AlarmLog& log)
{
    std::vector<ReportAlarm> alarms;
    // The open alarm of each kind, as an index into alarms.
    std::array<long, ALARM_KIND_COUNT> open;
    open.fill(-1);
    for (const AlarmLogEntry& entry : log.Entries())
    {
        long& current = open[static_cast<int>(entry.kind)];
        const wxDateTime time(static_cast<time_t>(std::chrono::system_clock::to_time_t(entry.time)));
        if (entry.start)
        {
            // A second start while that kind is open is ignored, so the first start stands.
            if (current < 0)
            {
                current = static_cast<long>(alarms.size());
                alarms.push_back({entry.kind, time, wxDateTime(), entry.value});
            }
        }
        else if (current >= 0)
        {
            // An end closes the open alarm of its kind; an end with none open adds nothing.
            alarms[static_cast<std::size_t>(current)].end = time;
            current = -1;
        }
    }
    return alarms;
}

wxString ReportClockText(int clockStart, std::size_t index)
{
    if (clockStart < 0)
    {
        // With no time of day, the text shows elapsed time with unpadded hours: index 3725 gives
        // 1:02:05.
        const std::size_t s = index;
        return wxString::Format("%zu:%02zu:%02zu", s / 3600, s % 3600 / 60, s % 60);
    }
    // The clock wraps at midnight: clockStart 86000 and index 1000 give 87000 % 86400 = 600, which
    // is 00:10:00.
    const std::size_t s = (static_cast<std::size_t>(clockStart) + index) % 86400;
    return wxString::Format("%02zu:%02zu:%02zu", s / 3600, s % 3600 / 60, s % 60);
}
