#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "session/ended_session.h"

// What start-up finds of the sessions that a run ended without saving.
struct LeftSessions
{
    // Each journal, and each complete temporary session file of a save that
    // did not finish (unless a journal holds the same session), oldest
    // first. Each is titled with its port and start and carries the details
    // recorded; the save flow asks about it like any ended session, and
    // finishing it removes its file.
    std::vector<std::unique_ptr<EndedSession>> sessions;
    // Files there that hold no session to offer (not regular files,
    // unreadable, or longer than any session), named with the reason; they
    // are neither offered nor removed. Empty when there are none.
    wxString notOffered;
};

// Looks in dataDir. Empty sessions and left-over temporary tables are
// removed here; nothing is opened that is not a regular file, and nothing
// waits.
//
// Thread rules: the thread that saves (the GUI thread); call it before this
// run's first journal is made.
LeftSessions FindLeftSessions(const wxString& dataDir);
