#pragma once

class wxWindow;
class PrintSource;

// Prints the trend chart of the view shown alone in the main frame, with
// its session information, on one page. The native print dialog is shown
// with parent as its parent; cancelling it or a failed print is reported in
// a message box. What the dialog reported is taken into g_printSettings for
// the rest of the run. Returns when the printing has ended.
//
// Thread rules: GUI thread only; the print defaults must exist.
void PrintTrendChart(wxWindow* parent);

// The same with the chart and the session lines drawn by source.
void PrintTrendChart(wxWindow* parent, PrintSource& source);
