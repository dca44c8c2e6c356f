#include "print/session_lines.h"

#include <wx/dc.h>

namespace
{
constexpr int LINES_X = 100;
constexpr int LINES_Y = 10;
} // namespace

wxFont SessionLineFont()
{
    return wxFont(wxFontInfo(12).Family(wxFONTFAMILY_DEFAULT));
}

void DrawSessionLines(wxDC& dc, const SessionLineTexts& lines)
{
    wxDCFontChanger font(dc, SessionLineFont());
    const int step = dc.GetTextExtent("Imn").y;
    for (std::size_t i = 0; i < lines.size(); ++i)
        dc.DrawText(lines[i], LINES_X, LINES_Y + static_cast<int>(i) * step);
}
