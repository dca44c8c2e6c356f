#include "print/print_defaults.h"

#include <wx/cmndata.h>

wxPrintData* g_printSettings = nullptr;
wxPageSetupDialogData* g_pageSetup = nullptr;

void CreatePrintDefaults()
{
    ReleasePrintDefaults();

    g_printSettings = new wxPrintData;
    g_printSettings->SetPaperId(wxPAPER_A4);
    g_printSettings->SetOrientation(wxLANDSCAPE);
    g_printSettings->SetColour(false);

    g_pageSetup = new wxPageSetupDialogData(wxPrintData(*g_printSettings));
    g_pageSetup->SetMarginTopLeft(wxPoint(PRINT_MARGIN_MM, PRINT_MARGIN_MM));
    g_pageSetup->SetMarginBottomRight(wxPoint(PRINT_MARGIN_MM, PRINT_MARGIN_MM));
}

void ReleasePrintDefaults()
{
    delete g_printSettings;
    g_printSettings = nullptr;
    delete g_pageSetup;
    g_pageSetup = nullptr;
}
