#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "session/ended_session.h"

// The sessions that a run ended without saving, found in dataDir at
// start-up: each journal, and each complete temporary session file of a save
// that did not finish (unless a journal holds the same session). Each is
// titled with its port and start and carries the details recorded; the save
// flow asks about it like any ended session, and finishing it removes its
// file. Empty ones and left-over temporary tables are removed here.
//
// Thread rules: the thread that saves (the GUI thread); call it before this
// run's first journal is made.
std::vector<std::unique_ptr<EndedSession>> FindLeftSessions(const wxString& dataDir);
