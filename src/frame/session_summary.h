#pragma once

#include <array>
#include <cstdint>

#include <wx/string.h>

#include "session/person_info.h"
#include "session/recording_figures.h"

// Texts the main frame shows about a slot's session: the command bar's
// label and the three lines of session information printed with a trend.
// Built from the current language's texts by joining, never by using a
// language text as a format. GUI thread (LangText is not locked).

// The label of slot n (0..3): " <n+1> : " and text 10098 ("Not Active.")
// without a session; " <n+1> : COM<port>.", CR LF and " <name>" with one.
wxString SlotInfoLabel(int n, bool live, int port, const wxString& name);

// The length of a session of recordCount once-per-second records, each
// standing for its second as in the valid time: "58 sec.", "1 min 0 sec",
// "1 hour 1 min 0 sec" with the default texts.
wxString SessionDurationText(uint32_t recordCount);

// Person, sex, age, height and weight; start time and duration; comments
// on one line.
std::array<wxString, 3> SessionInfoLines(const PersonInfo& person);

// The session lines of a printout and of the review window's details: the
// three lines above and the figures line.
std::array<wxString, 4> SessionSummaryLines(const PersonInfo& person,
                                            const RecordingFigures& figures);
