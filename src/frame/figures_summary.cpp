/*
 * Builds the single line of a recording's figures. It starts with the valid time. When the
 * recording has valid data, it adds SpO2 mean and minimum, pulse mean and range, T90 and T80 in
 * seconds and as shares, the hypoxic dose, and ODI at 3 and 4 %. Seconds and Odi are the two
 * helpers that shape the duration and each ODI part.
 */
#include "frame/figures_summary.h"

#include "frame/session_summary.h"
#include "settings/ui_texts.h"

namespace
{
wxString Seconds(std::size_t seconds)
{
    // SessionDurationText ends a time below a minute with a full stop, which
    // a list of figures does not want.
    wxString text = SessionDurationText(static_cast<uint32_t>(seconds));
    if (text.EndsWith("."))
        text.RemoveLast();
    return text;
}

wxString Odi(int depth, const DesaturationFigures& d)
{
    // "%%" prints a literal percent sign. For example, depth 3 with perHour 12.4 and events 57
    // gives "ODI 3 %: 12.4/h (57 ", then language text 10203 and ")".
    return wxString::Format("ODI %d %%: %.1f/h (%d ", depth, d.perHour, d.events) +
           LangText(10203) + ")";
}
} // namespace

wxString FiguresSummaryLine(const RecordingFigures& f)
{
    wxString line = wxString(LangText(10200)) + ": " + Seconds(f.validSeconds);
    // Without valid data the line stops after the duration and text 10201, so no mean or minimum
    // of an empty set is printed.
    if (!f.HasValidData())
        return line + ",  " + LangText(10201);
    const wxString mean = LangText(10202);
    line += ",  SpO2: " + mean + wxString::Format(" %.1f %%, min %d %%", f.spo2Mean, f.spo2Min);
    line += ",  " + wxString(LangText(10204)) + ": " + mean +
            wxString::Format(" %.1f, %d..%d bpm", f.pulseMean, f.pulseMin, f.pulseMax);
    // The shares are fractions scaled by 100: a T90Share of 0.125 prints as 12.5 %.
    line += wxString::Format(",  T90: %zu s (%.1f %%),  T80: %zu s (%.1f %%)", f.t90Seconds,
                             100 * f.T90Share(), f.t80Seconds, 100 * f.T80Share());
    line += ",  " + wxString(LangText(10205)) + wxString::Format(": %.2f %%min", f.hypoxicDose);
    line += ",  " + Odi(3, f.odi3) + ",  " + Odi(4, f.odi4);
    return line;
}
