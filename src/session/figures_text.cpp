/*
 * Formats recording figures as English text for scripts: a one-line JSON object and a multi-line
 * report. Both are built by plain string concatenation, with snprintf for the numbers.
 * DurationText splits seconds into hours, minutes and seconds, and the report uses it for both
 * times.
 */
#include "session/figures_text.h"

#include <cstdio>

namespace
{
std::string Fixed(double v, int decimals)
{
    char buf[48];
    // The precision comes from the argument: Fixed(97.456, 1) gives "97.5".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string Percent(double share)
{
    // A share from 0 to 1 becomes a percentage with one decimal: 0.123 gives "12.3 %".
    return Fixed(100.0 * share, 1) + " %";
}
} // namespace

std::string DurationText(std::size_t seconds)
{
    char buf[64];
    // 125 seconds gives h 0, m 2 and s 5, printed "2 min 05 s"; leading units that are zero are
    // dropped.
    const unsigned long h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    if (h > 0)
        std::snprintf(buf, sizeof buf, "%lu h %02lu min %02lu s", h, m, s);
    else if (m > 0)
        std::snprintf(buf, sizeof buf, "%lu min %02lu s", m, s);
    else
        std::snprintf(buf, sizeof buf, "%lu s", s);
    return buf;
}

std::string FiguresJson(const RecordingFigures& f)
{
    const bool v = f.HasValidData();
    // Figures that need valid data become null when there is none; the record and valid-second
    // counts are always numbers.
    auto num = [v](const std::string& text) { return v ? text : std::string("null"); };
    std::string j = "{";
    j += "\"records\":" + std::to_string(f.recordSeconds);
    j += ",\"valid_seconds\":" + std::to_string(f.validSeconds);
    j += ",\"spo2_mean\":" + num(Fixed(f.spo2Mean, 2));
    j += ",\"spo2_min\":" + num(std::to_string(f.spo2Min));
    j += ",\"pulse_mean\":" + num(Fixed(f.pulseMean, 2));
    j += ",\"pulse_min\":" + num(std::to_string(f.pulseMin));
    j += ",\"pulse_max\":" + num(std::to_string(f.pulseMax));
    j += ",\"t90_seconds\":" + num(std::to_string(f.t90Seconds));
    j += ",\"t80_seconds\":" + num(std::to_string(f.t80Seconds));
    j += ",\"hypoxic_dose\":" + num(Fixed(f.hypoxicDose, 3));
    j += ",\"odi3\":" + num(Fixed(f.odi3.perHour, 2));
    j += ",\"odi4\":" + num(Fixed(f.odi4.perHour, 2));
    j += ",\"events3\":" + num(std::to_string(f.odi3.events));
    j += ",\"events4\":" + num(std::to_string(f.odi4.events));
    j += ",\"event3_mean_seconds\":" + num(Fixed(f.odi3.meanDurationSeconds, 1));
    j += ",\"event4_mean_seconds\":" + num(Fixed(f.odi4.meanDurationSeconds, 1));
    j += "}";
    return j;
}

std::string FiguresReport(const PersonInfo& person, const RecordingFigures& f)
{
    std::string t;
    // The name and the start text go in as UTF-8, unchanged.
    t += "Name: " + person.NameText().utf8_string() + "\n";
    t += "Start: " + person.StartTimeText().utf8_string() + "\n";
    t += "Recording time: " + DurationText(f.recordSeconds) + " (" +
         std::to_string(f.recordSeconds) + " records)\n";
    t += "Valid time: " + DurationText(f.validSeconds) + " (" + std::to_string(f.validSeconds) +
         " s)\n";
    // Without valid data the report stops after the two times.
    if (!f.HasValidData())
    {
        t += "No valid reading: no figures.\n";
        return t;
    }
    t += "SpO2: mean " + Fixed(f.spo2Mean, 1) + " %, minimum " + std::to_string(f.spo2Min) +
         " %\n";
    t += "Pulse: mean " + Fixed(f.pulseMean, 1) + " bpm, minimum " + std::to_string(f.pulseMin) +
         ", maximum " + std::to_string(f.pulseMax) + " bpm\n";
    t += "T90: " + std::to_string(f.t90Seconds) + " s (" + Percent(f.T90Share()) + ")\n";
    t += "T80: " + std::to_string(f.t80Seconds) + " s (" + Percent(f.T80Share()) + ")\n";
    t += "Hypoxic dose: " + Fixed(f.hypoxicDose, 2) + " %min\n";
    // The two ODI depths, 3 and 4, share one line format through pairs of depth and figures
    // pointer.
    for (auto [depth, d] : {std::pair{3, &f.odi3}, std::pair{4, &f.odi4}})
        t += "ODI " + std::to_string(depth) + " %: " + Fixed(d->perHour, 1) + " /h (" +
             std::to_string(d->events) + " events, mean duration " +
             Fixed(d->meanDurationSeconds, 1) + " s)\n";
    return t;
}
