#pragma once

#include <memory>

class wxPrintData;
class wxPageSetupDialogData;

constexpr int PRINT_MARGIN_MM = 15;

// Print data and page set-up shared by every print of a run; the
// application makes one and hands it to the main frame.
//
// The print data starts as A4, landscape, not in colour; the print command
// replaces it with what the print dialog reported, so a choice holds for the
// rest of the run (it is not stored across runs). The page set-up is made
// from a copy of the first print data with 15 mm margins all round and never
// changes: the program has no page set-up dialog.
//
// Thread rules: GUI thread only.
class PrintDefaults
{
public:
    PrintDefaults();
    ~PrintDefaults();
    PrintDefaults(const PrintDefaults&) = delete;
    PrintDefaults& operator=(const PrintDefaults&) = delete;

    wxPrintData& Settings() { return *m_settings; }
    const wxPrintData& Settings() const { return *m_settings; }
    const wxPageSetupDialogData& PageSetup() const { return *m_pageSetup; }

private:
    std::unique_ptr<wxPrintData> m_settings;
    std::unique_ptr<wxPageSetupDialogData> m_pageSetup;
};
