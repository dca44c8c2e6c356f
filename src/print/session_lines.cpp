/*
 * Wraps and draws the session text lines of a printout. WrapToWidth breaks a text first after each
 * ",  " list separator, then at spaces, then between characters, filling lines greedily. Only a
 * piece too wide on its own is split at the next finer separator. DrawSessionLines draws each
 * text's wrapped lines at a fixed x, one under the other, spaced by the height of a sample string.
 */
#include "print/session_lines.h"

#include <algorithm>

#include <wx/dc.h>

namespace
{
constexpr int LINES_X = 100;
constexpr int LINES_Y = 10;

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
        // Measures the current line with the piece added, so a piece joins the line only if the
        // whole still fits.
        if (dc.GetTextExtent(line + piece).x <= width)
        {
            line += piece;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        line.clear();
        // A piece that fits alone, or that has no finer separator left, becomes its own line, even
        // if still too wide.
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
        // All but the last sub-line are finished; the last stays open so following pieces can join
        // it.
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
    // A width of zero or less, or a text that already fits, is returned whole as one line.
    if (width <= 0 || dc.GetTextExtent(text).x <= width)
        return {text};
    std::vector<wxString> lines;
    Fill(dc, SplitAfter(text, ",  "), width, {" ", ""}, lines);
    // Trim removes the trailing spaces left at line ends by the separators.
    for (wxString& line : lines)
        line.Trim();
    return lines;
}

wxFont SessionLineFont()
{
    return wxFont(wxFontInfo(12).Family(wxFONTFAMILY_DEFAULT));
}

void DrawSessionLines(wxDC& dc, const SessionLineTexts& lines, int width)
{
    wxDCFontChanger font(dc, SessionLineFont());
    // Line pitch is the height of a sample string in the session font.
    const int step = dc.GetTextExtent("Imn").y;
    // The room is what lies right of the fixed x, at least 1; a width of 0 stays 0, which
    // WrapToWidth treats as no limit.
    const int room = width > 0 ? std::max(1, width - LINES_X) : 0;
    int y = LINES_Y;
    for (const wxString& text : lines)
        for (const wxString& line : WrapToWidth(dc, text, room))
        {
            dc.DrawText(line, LINES_X, y);
            y += step;
        }
}
