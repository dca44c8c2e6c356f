#pragma once

#include <array>
#include <vector>

#include <wx/font.h>
#include <wx/string.h>

class wxDC;

// The session lines of a printout (person, start and length, comments,
// figures), drawn the same way for the main window and the review window:
// one under the other at (100, 10) in screen units, in SessionLineFont, each
// kept within width (dc's logical units from its origin; 0: no limit).
// GUI thread only.
using SessionLineTexts = std::array<wxString, 4>;

wxFont SessionLineFont();

void DrawSessionLines(wxDC& dc, const SessionLineTexts& lines, int width);

// text broken into lines no wider than width on dc: between the items of a
// list (after ",  "), else between words, else anywhere. width <= 0: one line.
std::vector<wxString> WrapToWidth(wxDC& dc, const wxString& text, int width);
