#pragma once

#include <array>
#include <vector>

#include <wx/string.h>

#include "session/recording_figures.h"

class wxDC;

// The figures of a recording as one line in the current language, for the
// session information and the printout's fourth line. Built by joining the
// language's texts with numbers, never by using a text as a format. GUI
// thread (LangText is not locked).
wxString FiguresSummaryLine(const RecordingFigures& figures);

// text broken into lines no wider than width on dc: between the items of a
// list (after ",  "), else between words, else anywhere. width <= 0: one line.
std::vector<wxString> WrapToWidth(wxDC& dc, const wxString& text, int width);

// The session block of a printout: the three session lines and the figures
// at x = 100 from y = 10 in 12 points, every line kept within width (in dc's
// logical units from its origin; 0: no limit). dc's font is left as it was.
void DrawSessionBlock(wxDC& dc, const std::array<wxString, 3>& lines, const wxString& figures, int width);
