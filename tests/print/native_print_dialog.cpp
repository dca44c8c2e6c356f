/*
 * Test helpers that answer the GTK native print dialog with no person at the screen.
 * PrintToPdfFile points print data at GTK's file printer, writing a PDF.
 * ExpectNativePrintDialog::OnInvoked stands in for the wx GTK print dialog's modal run: it
 * prepares the print operation as that dialog does, then runs it while a 20 ms timeout,
 * PlayDialog, finds the shown dialog, records its page setup and answers it. DialogPlayer is the
 * state the two share, kept on OnInvoked's stack through the nested loop of
 * gtk_print_operation_run.
 */
#include "native_print_dialog.h"

#include <chrono>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <wx/cmndata.h>

namespace
{
// The printer name set by PrintToPdfFile and compared with the printer selected in the dialog.
const char FILE_PRINTER[] = "Print to File";

struct DialogPlayer
{
    DialogAnswer answer;
    NativeDialogSeen* seen;
    std::chrono::steady_clock::time_point deadline;
    bool timedOut = false;
    // Set whenever PlayDialog answers, which is also when it removes its timeout source.
    bool answered = false;
};

// Only a mapped print dialog counts, so one created but not yet on screen is skipped; only the
// list is freed, not the windows in it.
GtkPrintUnixDialog* ShownPrintDialog()
{
    GtkPrintUnixDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !found; w = w->next)
    {
        if (GTK_IS_PRINT_UNIX_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            found = GTK_PRINT_UNIX_DIALOG(w->data);
    }
    g_list_free(windows);
    return found;
}

// Polled from the dialog's own loop until it has been answered.
gboolean PlayDialog(gpointer data)
{
    auto* player = static_cast<DialogPlayer*>(data);
    GtkPrintUnixDialog* dialog = ShownPrintDialog();
    // Keeps polling until the dialog is on screen.
    if (!dialog)
        return G_SOURCE_CONTINUE;

    // The page setup is read on every tick until the answer, so the values kept are those at the
    // moment of answering.
    if (player->seen)
    {
        player->seen->shown = true;
        GtkPageSetup* setup = gtk_print_unix_dialog_get_page_setup(dialog);
        GtkPageOrientation o = gtk_page_setup_get_orientation(setup);
        player->seen->landscape =
            o == GTK_PAGE_ORIENTATION_LANDSCAPE || o == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
        player->seen->paper = gtk_paper_size_get_name(gtk_page_setup_get_paper_size(setup));
        player->seen->top = gtk_page_setup_get_top_margin(setup, GTK_UNIT_MM);
        player->seen->bottom = gtk_page_setup_get_bottom_margin(setup, GTK_UNIT_MM);
        player->seen->left = gtk_page_setup_get_left_margin(setup, GTK_UNIT_MM);
        player->seen->right = gtk_page_setup_get_right_margin(setup, GTK_UNIT_MM);
    }

    // After 20 seconds without the file printer selected, the dialog is cancelled and the timeout
    // is reported.
    if (std::chrono::steady_clock::now() > player->deadline)
    {
        player->timedOut = true;
        player->answered = true;
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        return G_SOURCE_REMOVE;
    }
    if (player->answer == DialogAnswer::Cancel)
    {
        player->answered = true;
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        return G_SOURCE_REMOVE;
    }
    // The printer list fills in the background; print once the file
    // printer the settings name is the chosen one.
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
    if (!printer || g_strcmp0(gtk_printer_get_name(printer), FILE_PRINTER) != 0)
        return G_SOURCE_CONTINUE;
    player->answered = true;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    return G_SOURCE_REMOVE;
}

GtkPageSetup* PageSetupOf(GtkPrintSettings* settings)
{
    // Orientation and paper come from the settings and the margins are the paper's defaults; the
    // caller owns the returned setup.
    GtkPageSetup* setup = gtk_page_setup_new();
    gtk_page_setup_set_orientation(setup, gtk_print_settings_get_orientation(settings));
    if (GtkPaperSize* paper = gtk_print_settings_get_paper_size(settings))
    {
        gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
        gtk_paper_size_free(paper);
    }
    return setup;
}
} // namespace

void PrintToPdfFile(wxPrintData& data, const std::string& path)
{
    // g_filename_to_uri needs an absolute path; a relative one gives null and fails the assertion.
    data.SetPrinterName(FILE_PRINTER);
    data.ConvertToNative();
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    ASSERT_NE(native, nullptr);
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    ASSERT_NE(uri, nullptr) << path;
    gtk_print_settings_set(native->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    gtk_print_settings_set(native->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    g_free(uri);
}

int ExpectNativePrintDialog::OnInvoked(wxGtkPrintDialog* dlg) const
{
    // What wxGtkPrintDialog::ShowModal does before and after the toolkit's
    // dialog: the print data into the operation Print made, then the run.
    wxPrintDialogData& dialogData = dlg->GetPrintDialogData();
    wxPrintData data = dialogData.GetPrintData();
    data.ConvertToNative();
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    // Without a print operation, the dialog was not reached through wxPrinter::Print and there is
    // nothing to run.
    if (!native || !native->GetPrintJob())
    {
        ADD_FAILURE() << "the print dialog was not opened by wxPrinter::Print";
        return wxID_CANCEL;
    }
    GtkPrintSettings* settings = native->GetPrintConfig();
    GtkPrintOperation* operation = native->GetPrintJob();
    gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_ALL);
    gtk_print_operation_set_print_settings(operation, settings);
    GtkPageSetup* setup = PageSetupOf(settings);
    gtk_print_operation_set_default_page_setup(operation, setup);
    // The operation keeps its own reference, so this one is dropped.
    g_object_unref(setup);

    DialogPlayer player{m_answer, m_seen.get(),
                        std::chrono::steady_clock::now() + std::chrono::seconds(20)};
    // The source holds a pointer to player, so it must be gone before OnInvoked returns:
    // PlayDialog removes it when it answers, and otherwise it is removed after the run.
    const guint source = g_timeout_add(20, PlayDialog, &player);
    GError* error = nullptr;
    const GtkPrintOperationResult result = gtk_print_operation_run(
        operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, nullptr, &error);
    // Still installed when the operation ended without the dialog showing.
    if (!player.answered)
        g_source_remove(source);

    EXPECT_FALSE(player.timedOut) << "the native dialog never offered the file printer";
    // Cancel maps to wxID_CANCEL, and an error to wxID_NO once the GError is freed. Any other
    // result stores the settings the dialog ended with in the native data and returns wxID_OK.
    switch (result)
    {
    case GTK_PRINT_OPERATION_RESULT_CANCEL:
        return wxID_CANCEL;
    case GTK_PRINT_OPERATION_RESULT_ERROR:
        if (error)
            g_error_free(error);
        return wxID_NO;
    default:
        native->SetPrintConfig(gtk_print_operation_get_print_settings(operation));
        return wxID_OK;
    }
}
