#pragma once

#include <string>

#include <wx/string.h>

#include "print/report_input.h"

// The report a sleep technician signs, as a PDF: page 1 the details, the
// figures with what each means and the histograms; then the whole night's
// trend, one hour per row; then the desaturation events and the alarms.
// Drawn with cairo and Pango alone, so it needs no display; the command
// line and the review window make it the same way.
//
// Thread rules: plain functions; any thread, one report at a time per
// thread. The texts come from LangText, which belongs to the GUI thread
// where there is one.

// Paper size in points.
void ReportPaperSize(ReportPaper paper, double* widthPt, double* heightPt);

// The whole PDF; "" when cairo could not make it. *pages: how many it has.
std::string ReportPdfBytes(const ReportInput& input, const ReportOptions& options,
                           int* pages = nullptr);

// Writes the PDF to path through a temporary file renamed into place. False
// with the reason in *error. The caller checks the target first
// (CheckExportTarget: never the recording, only new names or regular files).
bool WriteReportPdf(const wxString& path, const ReportInput& input, const ReportOptions& options,
                    wxString* error);
