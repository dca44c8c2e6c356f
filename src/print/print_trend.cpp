#include "print/print_trend.h"

#include <wx/cmndata.h>
#include <wx/msgdlg.h>
#include <wx/print.h>

#include "print/my_printout.h"
#include "print/print_defaults.h"
#include "print/print_native.h"
#include "settings/ui_texts.h"

namespace
{
void ShowPrintFailure(wxPrinterError error)
{
    const int text = error == wxPRINTER_ERROR ? 10029 : 10031;
    wxMessageBox(LangText(text), LangText(10030), wxOK, nullptr);
}
} // namespace

void PrintTrendChart(wxWindow* parent, PrintSource& source, PrintDefaults* defaults)
{
    wxCHECK_RET(defaults, "no print defaults");

    wxPrintDialogData dialogData(defaults->Settings());
    wxPrinter printer(&dialogData);
    MyPrintout printout(LangText(10028), source, *defaults);

    // The native dialog of this toolkit belongs to the print operation
    // itself: Print shows it and prints when it is confirmed. Asking the
    // dialog for a device context first and printing without the dialog
    // afterwards does not work here: a confirmed dialog comes back as
    // cancelled, and a print without the dialog waits for a printer it
    // never finds.
    const bool printed = printer.Print(parent, &printout, true);
    const wxPrinterError error = wxPrinter::GetLastError();

    // A cancelled dialog leaves the settings as they were; a confirmed one
    // counts even when the printing failed afterwards.
    if (printed || error == wxPRINTER_ERROR)
        TakeDialogChoices(defaults->Settings(), printer.GetPrintDialogData().GetPrintData());
    if (!printed)
        ShowPrintFailure(error);
}
