#pragma once

#include <array>

#include <wx/font.h>
#include <wx/string.h>

class wxDC;

// The session lines of a printout (person, start and length, comments,
// figures), drawn the same way for the main window and the review window:
// one under the other at (100, 10) in screen units, in SessionLineFont.
// GUI thread only.
using SessionLineTexts = std::array<wxString, 4>;

wxFont SessionLineFont();

void DrawSessionLines(wxDC& dc, const SessionLineTexts& lines);
