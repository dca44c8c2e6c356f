#pragma once

class wxWindow;
class PrintSource;

// Prints the trend chart and the session information that source draws (the
// main frame: its single view) on one page. The native print dialog is shown
// with parent as its parent; cancelling it or a failed print is reported in
// a message box. What the dialog reported is taken into g_printSettings for
// the rest of the run. Returns when the printing has ended.
//
// Thread rules: GUI thread only; the print defaults must exist.
void PrintTrendChart(wxWindow* parent, PrintSource& source);
