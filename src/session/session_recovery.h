#pragma once

#include <wx/string.h>

class wxWindow;

// At start-up, before any device is looked for: each session that a run
// ended without saving (its journal, or the temporary session file of a save
// that did not finish) is offered with the save dialog, titled with its port
// and start and filled with the details recorded. Saved or declined, it is
// removed; a failed write is reported and the dialog comes back as typed.
//
// Thread rules: GUI thread; shows modal dialogs.
void OfferLeftSessions(wxWindow* parent, const wxString& dataDir);
