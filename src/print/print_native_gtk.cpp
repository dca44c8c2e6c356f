#include "print/print_native.h"

#include <cmath>

#include <gtk/gtk.h>

#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/gtk/print.h>

namespace
{
wxGtkPrintNativeData* GtkNative(const wxPrintData& data)
{
    return dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
}
} // namespace

void TakeDialogChoices(wxPrintData& settings, const wxPrintData& chosen)
{
    wxGtkPrintNativeData* from = GtkNative(chosen);
    if (!from || !from->GetPrintConfig())
        return;
    GtkPrintSettings* config = from->GetPrintConfig();
    auto reported = [config](const char* key) { return gtk_print_settings_has_key(config, key) != FALSE; };

    wxPrintData dialog(chosen);
    dialog.ConvertFromNative();

    if (reported(GTK_PRINT_SETTINGS_PRINTER))
        settings.SetPrinterName(dialog.GetPrinterName());
    if (reported(GTK_PRINT_SETTINGS_N_COPIES))
        settings.SetNoCopies(dialog.GetNoCopies());
    if (reported(GTK_PRINT_SETTINGS_COLLATE))
        settings.SetCollate(dialog.GetCollate());
    if (reported(GTK_PRINT_SETTINGS_USE_COLOR))
        settings.SetColour(dialog.GetColour());
    if (reported(GTK_PRINT_SETTINGS_DUPLEX))
        settings.SetDuplex(dialog.GetDuplex());
    if (reported(GTK_PRINT_SETTINGS_QUALITY) || reported(GTK_PRINT_SETTINGS_RESOLUTION))
        settings.SetQuality(dialog.GetQuality());
    if (reported(GTK_PRINT_SETTINGS_ORIENTATION))
    {
        settings.SetOrientation(dialog.GetOrientation());
        settings.SetOrientationReversed(dialog.IsOrientationReversed());
    }
    if (reported(GTK_PRINT_SETTINGS_PAPER_FORMAT))
    {
        settings.SetPaperId(dialog.GetPaperId());
        if (dialog.GetPaperId() == wxPAPER_NONE)
            settings.SetPaperSize(dialog.GetPaperSize());
    }

    // The rest of the dialog's answer (the output file of a print to file,
    // the printer's own options) is kept too, so the next dialog opens as
    // this one was left. Copies of print data may share one native object.
    wxGtkPrintNativeData* to = GtkNative(settings);
    if (to && to != from)
        to->SetPrintConfig(config);
}

bool GetPrintPageFrame(const wxDC& dc, const wxPrintData& data, PrintPageFrame* frame)
{
    *frame = PrintPageFrame();
    wxGtkPrintNativeData* native = GtkNative(data);
    GtkPrintContext* context = native ? native->GetPrintContext() : nullptr;
    if (!context || dc.GetHandle() != gtk_print_context_get_cairo_context(context))
        return false;

    // GTK moves the drawing onto the printable area by the page's margins as
    // the page is turned (in landscape the portrait's bottom margin is on the
    // left); the wx printer DC takes back the unturned left and top margins
    // and then reports the whole paper as the page. What is left over is
    // where the DC's origin really lies.
    GtkPageSetup* setup = gtk_print_context_get_page_setup(context);
    const double left = gtk_page_setup_get_left_margin(setup, GTK_UNIT_POINTS);
    const double top = gtk_page_setup_get_top_margin(setup, GTK_UNIT_POINTS);
    const double right = gtk_page_setup_get_right_margin(setup, GTK_UNIT_POINTS);
    const double bottom = gtk_page_setup_get_bottom_margin(setup, GTK_UNIT_POINTS);
    double x = left;
    double y = top;
    switch (gtk_page_setup_get_orientation(setup))
    {
    case GTK_PAGE_ORIENTATION_LANDSCAPE:
        x = bottom;
        y = left;
        break;
    case GTK_PAGE_ORIENTATION_REVERSE_PORTRAIT:
        x = right;
        y = bottom;
        break;
    case GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE:
        x = top;
        y = right;
        break;
    default:
        break;
    }

    const wxSize ppi = dc.GetPPI();
    auto device = [](double points, int ppi) { return (int)std::lround(points * ppi / 72.0); };
    frame->printableOrigin = wxPoint(device(x, ppi.x), device(y, ppi.y));
    frame->originError = wxPoint(device(x - left, ppi.x), device(y - top, ppi.y));
    return true;
}
