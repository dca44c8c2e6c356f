#pragma once

#include <cstddef>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "alarm/alarm_log.h"
#include "device/oxi_packet.h"

// The numbers of a report that are worked out before anything is drawn:
// histograms, the list of desaturation events and the list of alarms.
//
// Thread rules: pure functions; safe on any thread.

// Depth (points) of the desaturations a report marks and lists.
constexpr int REPORT_EVENT_DEPTH = 3;
// Valid time below which a rate per hour is an extrapolation.
constexpr std::size_t REPORT_HOUR_SECONDS = 3600;

// Valid seconds per band of `width` units: band i holds values
// first + i * width .. first + (i + 1) * width - 1.
struct TimeHistogram
{
    int first = 0;
    int width = 1;
    std::vector<std::size_t> seconds;
};
// SpO2 in 1 % bands from the lowest valid reading (at most 80) to 100.
TimeHistogram Spo2Histogram(const std::vector<OxiPacket>& records);
// Pulse rate in 5 bpm bands over the range of the valid readings.
TimeHistogram PulseHistogram(const std::vector<OxiPacket>& records);

struct ReportEvent
{
    std::size_t first = 0;   // record index of the start
    std::size_t seconds = 0;
    int nadir = 0;           // lowest SpO2 in the event
    double drop = 0;         // baseline - nadir, in points
};
std::vector<ReportEvent> ReportEvents(const std::vector<OxiPacket>& records);

// One alarm from its start to its end, oldest first; an end whose start the
// log no longer holds (a full log drops its oldest entries) is left out.
struct ReportAlarm
{
    AlarmKind kind = AlarmKind::Spo2Low;
    wxDateTime start;
    wxDateTime end;          // invalid: still on when the log ends
    int value = ALARM_NO_VALUE;
};
std::vector<ReportAlarm> ReportAlarms(const AlarmLog& log);

// "hh:mm:ss" of record index at clockStart seconds after midnight (wrapping
// at midnight); the elapsed "h:mm:ss" when clockStart < 0.
wxString ReportClockText(int clockStart, std::size_t index);
