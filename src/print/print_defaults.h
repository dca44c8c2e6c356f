#pragma once

class wxPrintData;
class wxPageSetupDialogData;

// Print data and page set-up shared by every print of a run.
//
// g_printSettings starts as A4, landscape, not in colour; the print command
// replaces it with what the print dialog reported, so a choice holds for the
// rest of the run (it is not stored across runs). g_pageSetup is made from a
// copy of the first print data with 15 mm margins all round and never
// changes: the program has no page set-up dialog.
//
// Thread rules: GUI thread only. Both exist from CreatePrintDefaults to
// ReleasePrintDefaults.
extern wxPrintData* g_printSettings;
extern wxPageSetupDialogData* g_pageSetup;

constexpr int PRINT_MARGIN_MM = 15;

void CreatePrintDefaults();
// Deletes both, each if it exists.
void ReleasePrintDefaults();
