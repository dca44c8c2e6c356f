#pragma once

#include <wx/string.h>

#include "session/recording_figures.h"

// The figures of a recording as one line in the current language, for the
// session information and the printout's fourth line. Built by joining the
// language's texts with numbers, never by using a text as a format. GUI
// thread (LangText is not locked).
wxString FiguresSummaryLine(const RecordingFigures& figures);
