/*
 * Sets up the print defaults of a run: A4, landscape, monochrome print data, then a page set-up
 * with equal margins.
 */
#include "print/print_defaults.h"

#include <wx/cmndata.h>

PrintDefaults::PrintDefaults() : m_settings(std::make_unique<wxPrintData>())
{
    m_settings->SetPaperId(wxPAPER_A4);
    m_settings->SetOrientation(wxLANDSCAPE);
    m_settings->SetColour(false);

    // The page set-up is built from a copy taken after the three settings above, so it starts as
    // A4 landscape.
    m_pageSetup = std::make_unique<wxPageSetupDialogData>(wxPrintData(*m_settings));
    m_pageSetup->SetMarginTopLeft(wxPoint(PRINT_MARGIN_MM, PRINT_MARGIN_MM));
    m_pageSetup->SetMarginBottomRight(wxPoint(PRINT_MARGIN_MM, PRINT_MARGIN_MM));
}

PrintDefaults::~PrintDefaults() = default;
