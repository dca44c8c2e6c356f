/*
 * Decides whether an export or report may be written to a chosen path and saves PDF reports.
 * IsWritableExportTarget turns CheckExportTarget's verdict into yes or a reason.
 * SaveReportWithDialog proposes a PDF beside the recording, and SaveReportAndTell checks the path,
 * writes the PDF and tells the outcome in a message box. ReportOptionsFromPrint takes colour and
 * paper from the print defaults.
 */
#include "frame/recording_report.h"

#include <cerrno>

#include <wx/cmndata.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "print/print_defaults.h"
#include "print/report_document.h"
#include "session/edf_export.h"
#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_NOT_REGULAR_FILE = 10272;
constexpr int TEXT_IS_THE_RECORDING = 10274;
constexpr int TEXT_REPORT = 10460;
constexpr int TEXT_REPORT_WRITTEN = 10461;
constexpr int TEXT_REPORT_FAILED = 10462;
constexpr int TEXT_PDF_FILES = 10463;

} // namespace

// error must be non-null; it is set only when false is returned.
bool IsWritableExportTarget(const wxString& source, const wxString& path, wxString* error)
{
    switch (CheckExportTarget(source, path))
    {
    case ExportTarget::NewFile:
    case ExportTarget::ExistingFile:
        return true;
    // Writing over the recording itself is refused.
    case ExportTarget::SourceFile:
        *error = LangText(TEXT_IS_THE_RECORDING);
        return false;
    case ExportTarget::Directory:
        *error = wxSysErrorMsgStr(EISDIR);
        return false;
    // Other kinds of file, and any verdict not listed, get the not-a-regular-file text.
    case ExportTarget::NotRegular:
        break;
    }
    *error = LangText(TEXT_NOT_REGULAR_FILE);
    return false;
}

ReportOptions ReportOptionsFromPrint(const PrintDefaults* print)
{
    ReportOptions options;
    // Without print defaults the report uses ReportOptions' defaults.
    if (!print)
        return options;
    options.colour = print->Settings().GetColour();
    // Only Letter paper changes the paper; any other paper id keeps the default.
    if (print->Settings().GetPaperId() == wxPAPER_LETTER)
        options.paper = ReportPaper::Letter;
    return options;
}

bool SaveReportAndTell(wxWindow* parent, const wxString& recordingPath, const wxString& path,
                       const ReportInput& input, const ReportOptions& options)
{
    wxString error;
    // The target is checked first, so an unsafe path is never written; either failure gives one
    // message with its reason.
    if (!IsWritableExportTarget(recordingPath, path, &error) ||
        !WriteReportPdf(path, input, options, &error))
    {
        wxMessageBox(wxString(LangText(TEXT_REPORT_FAILED)) + "\n" + path + ": " + error, "Message",
                     wxOK | wxCENTRE, parent);
        return false;
    }
    wxMessageBox(wxString(LangText(TEXT_REPORT_WRITTEN)) + "\n" + path, "Message", wxOK | wxCENTRE, parent);
    return true;
}

void SaveReportWithDialog(wxWindow* parent, const wxString& recordingPath, const ReportInput& input,
                          const ReportOptions& options)
{
    const wxFileName source(recordingPath);
    wxString filter = LangText(TEXT_PDF_FILES);
    // Bars would break the filter string into extra fields, so they become spaces.
    filter.Replace("|", " ");
    wxFileDialog dlg(parent, LangText(TEXT_REPORT), source.GetPath(), source.GetName() + ".pdf",
                     filter + " (*.pdf)|*.pdf", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() == wxID_OK)
        SaveReportAndTell(parent, recordingPath, dlg.GetPath(), input, options);
}
