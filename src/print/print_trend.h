#pragma once

class wxWindow;
class PrintDefaults;
class PrintSource;

// Prints the trend chart and the session information that source draws (the
// main frame: its single view) on one page. The native print dialog is shown
// with parent as its parent; cancelling it or a failed print is reported in
// a message box. What the dialog reported is taken into the settings of
// defaults for the rest of the run. Returns when the printing has ended;
// without defaults nothing is printed.
//
// Thread rules: GUI thread only.
void PrintTrendChart(wxWindow* parent, PrintSource& source, PrintDefaults* defaults);
