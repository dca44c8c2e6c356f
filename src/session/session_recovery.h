#pragma once

#include <wx/string.h>

class wxWindow;

// At start-up, before any device is looked for: each session that a run
// ended without saving (its journal, or the temporary session file of a save
// that did not finish) is offered with the save dialog, titled with its port
// and start and filled with the details recorded. Saved or declined, it is
// removed; a failed write is reported and the dialog comes back as typed.
// Files there that hold no session to offer (not regular files, unreadable,
// or longer than any session) are neither offered nor removed: one message
// names them with the reason.
//
// Thread rules: GUI thread; shows modal dialogs.
void OfferLeftSessions(wxWindow* parent, const wxString& dataDir);
