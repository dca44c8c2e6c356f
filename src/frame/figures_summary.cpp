#include "frame/figures_summary.h"

#include <wx/dc.h>
#include <wx/font.h>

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
    return wxString::Format("ODI %d %%: %.1f/h (%d ", depth, d.perHour, d.events) +
           LangText(10203) + ")";
}
} // namespace

wxString FiguresSummaryLine(const RecordingFigures& f)
{
    wxString line = wxString(LangText(10200)) + ": " + Seconds(f.validSeconds);
    if (!f.HasValidData())
        return line + ",  " + LangText(10201);
    const wxString mean = LangText(10202);
    line += ",  SpO2: " + mean + wxString::Format(" %.1f %%, min %d %%", f.spo2Mean, f.spo2Min);
    line += ",  " + wxString(LangText(10204)) + ": " + mean +
            wxString::Format(" %.1f, %d..%d bpm", f.pulseMean, f.pulseMin, f.pulseMax);
    line += wxString::Format(",  T90: %zu s (%.1f %%),  T80: %zu s (%.1f %%)", f.t90Seconds,
                             100 * f.T90Share(), f.t80Seconds, 100 * f.T80Share());
    line += ",  " + wxString(LangText(10205)) + wxString::Format(": %.2f %%min", f.hypoxicDose);
    line += ",  " + Odi(3, f.odi3) + ",  " + Odi(4, f.odi4);
    return line;
}

namespace
{
// Splits text after every separator, the separator staying with the piece
// before it.
std::vector<wxString> SplitAfter(const wxString& text, const wxString& separator)
{
    std::vector<wxString> pieces;
    size_t from = 0;
    while (from < text.length())
    {
        const size_t at = text.find(separator, from);
        const size_t end = at == wxString::npos ? text.length() : at + separator.length();
        pieces.push_back(text.substr(from, end - from));
        from = end;
    }
    return pieces;
}

// Greedy filling of lines from pieces; a piece too wide alone is broken by
// the next finer separator ("" = by characters).
void Fill(wxDC& dc, const std::vector<wxString>& pieces, int width, const std::vector<wxString>& finer,
          std::vector<wxString>& lines)
{
    wxString line;
    for (const wxString& piece : pieces)
    {
        if (dc.GetTextExtent(line + piece).x <= width)
        {
            line += piece;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        line.clear();
        if (dc.GetTextExtent(piece).x <= width || finer.empty())
        {
            line = piece;
            continue;
        }
        const wxString& next = finer.front();
        std::vector<wxString> parts;
        if (next.empty())
            for (const wxUniChar c : piece)
                parts.push_back(wxString(c));
        else
            parts = SplitAfter(piece, next);
        std::vector<wxString> sub;
        Fill(dc, parts, width, std::vector<wxString>(finer.begin() + 1, finer.end()), sub);
        for (size_t i = 0; i + 1 < sub.size(); ++i)
            lines.push_back(sub[i]);
        if (!sub.empty())
            line = sub.back();
    }
    if (!line.empty())
        lines.push_back(line);
}
} // namespace

std::vector<wxString> WrapToWidth(wxDC& dc, const wxString& text, int width)
{
    if (width <= 0 || dc.GetTextExtent(text).x <= width)
        return {text};
    std::vector<wxString> lines;
    Fill(dc, SplitAfter(text, ",  "), width, {" ", ""}, lines);
    for (wxString& line : lines)
        line.Trim();
    return lines;
}

void DrawSessionBlock(wxDC& dc, const std::array<wxString, 3>& lines, const wxString& figures, int width)
{
    wxDCFontChanger font(dc, wxFont(wxFontInfo(12).Family(wxFONTFAMILY_DEFAULT)));
    const int x = 100;
    int y = 10;
    const int step = dc.GetTextExtent("Imn").y;
    const int room = width > 0 ? std::max(1, width - x) : 0;
    for (const wxString& text : {lines[0], lines[1], lines[2], figures})
        for (const wxString& line : WrapToWidth(dc, text, room))
        {
            dc.DrawText(line, x, y);
            y += step;
        }
}
