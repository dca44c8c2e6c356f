#pragma once

#include <wx/string.h>

#include "print/report_input.h"

class PrintDefaults;
class wxWindow;

// The review window's "Report…": the same PDF as `spo2 --report`, on the
// paper and in the colour of the run's print settings (A4, black and white
// until a print chose otherwise).
//
// Thread rules: GUI thread only.

// Whether a file the review window writes from the recording at source
// (a report, an EDF+ file) may go to path: a new name or a regular file
// other than the recording. False with the reason in the user's language.
bool IsWritableExportTarget(const wxString& source, const wxString& path, wxString* error);

// The report's paper and colour from the print settings; the defaults
// without them.
ReportOptions ReportOptionsFromPrint(const PrintDefaults* print);

// Writes the report of the recording at recordingPath to path and says
// where, or why not (never onto the recording, a directory or anything but
// a regular file). True when written.
bool SaveReportAndTell(wxWindow* parent, const wxString& recordingPath, const wxString& path,
                       const ReportInput& input, const ReportOptions& options);

// Asks for the PDF's name beside the recording, then SaveReportAndTell.
void SaveReportWithDialog(wxWindow* parent, const wxString& recordingPath, const ReportInput& input,
                          const ReportOptions& options);
