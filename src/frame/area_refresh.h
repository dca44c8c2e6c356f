#pragma once

#include <wx/gdicmn.h>

class wxWindow;

// Marks area of window's client area to be painted again, leaving the rest of
// the window and its children alone. wxGTK's RefreshRect on a top-level
// window ignores the rectangle and repaints all of it, the command bar's
// buttons included, which made every paint cycle of the live views a
// repaint of the whole window.
void RefreshArea(wxWindow& window, const wxRect& area);
