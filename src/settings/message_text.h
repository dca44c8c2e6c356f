#pragma once

#include <wx/string.h>

// The longest run of characters without a break opportunity that a message
// box shows on one line.
constexpr size_t MESSAGE_MAX_RUN = 60;

// Text for a message box with every run longer than maxRun characters (a
// long file name, a path) broken into lines, preferably after a '/', so the
// toolkit can wrap the box to a width that fits on the screen. Spaces and
// line ends are break opportunities already and are kept as they are.
// Window-free; any thread.
wxString BreakLongRuns(const wxString& text, size_t maxRun = MESSAGE_MAX_RUN);
