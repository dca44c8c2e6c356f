#pragma once

#include <memory>
#include <string>

#include <wx/gtk/print.h>

#include "test_modal_hook.h"

class wxPrintData;

// Points a print at the native dialog's "Print to File" printer, writing a
// PDF to path. The dialog opens with that printer chosen.
void PrintToPdfFile(wxPrintData& data, const std::string& path);

// How the user leaves the native print dialog.
enum class DialogAnswer
{
    Print,
    Cancel
};

// What the user saw in the dialog.
struct NativeDialogSeen
{
    bool shown = false;
    bool landscape = false;
    std::string paper;
    // The page's margins as the printer gives them, in millimetres, for the
    // page upright (portrait).
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
};

// Plays the user at the native print dialog that wxPrinter::Print opens.
//
// The modal hook catches the dialog before the toolkit shows it, so this
// expectation runs the same print operation with its dialog itself: the real
// dialog appears and is answered, and on Print the toolkit renders the page
// through the printout as for a user (README, "Printing").
class ExpectNativePrintDialog
    : public wxExpectModalBase<wxGtkPrintDialog, ExpectNativePrintDialog>
{
public:
    explicit ExpectNativePrintDialog(DialogAnswer answer,
                                     std::shared_ptr<NativeDialogSeen> seen = nullptr)
        : m_answer(answer), m_seen(std::move(seen))
    {
    }

protected:
    int OnInvoked(wxGtkPrintDialog* dlg) const override;

private:
    DialogAnswer m_answer;
    std::shared_ptr<NativeDialogSeen> m_seen;
};
