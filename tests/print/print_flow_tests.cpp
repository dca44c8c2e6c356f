/*
 * Tests the print flow from PrintTrendChart through the native print dialog, and how dialog
 * choices merge into the kept settings. The fixture tests queue expectations with wxTEST_DIALOG in
 * the order the dialogs appear. The native dialog comes first and is answered Print or Cancel. For
 * a cancelled or failed print, the message box checked by ExpectPrintMessage follows. The
 * TakeDialogChoices table builds GtkPrintSettings by hand and checks what reaches fresh default
 * settings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <gtk/gtk.h>

#include <wx/cmndata.h>
#include <wx/gtk/print.h>

#include "chart_print_source.h"
#include "print/print_native.h"
#include "print_fixture.h"
#include "settings/ui_texts.h"

namespace
{
// The message box of a failed or cancelled print.
class ExpectPrintMessage : public wxExpectModalBase<wxMessageDialog, ExpectPrintMessage>
{
public:
    explicit ExpectPrintMessage(int textId) : m_textId(textId) {}

protected:
    // Checks that the box shows the LangText string for the id under the title "Printing", then
    // closes it as OK.
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetMessage(), wxString(LangText(m_textId)));
        EXPECT_EQ(dlg->GetTitle(), "Printing");
        return wxID_OK;
    }

private:
    int m_textId;
};

// The page the defaults set up: A4, landscape, black and white. Tests use it to show that a dialog
// or a failure left the page format alone.
void ExpectDefaultPage(const wxPrintData& data)
{
    EXPECT_EQ(data.GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(data.GetOrientation(), wxLANDSCAPE);
    EXPECT_FALSE(data.GetColour());
}

// The GTK native data behind data, through which a test hands in GtkPrintSettings; dynamic_cast
// yields null for any other native data type.
wxGtkPrintNativeData* GtkNative(const wxPrintData& data)
{
    return dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
}
} // namespace

TEST_F(PrintTest, CancellingTheDialogSaysSoAndPrintsNothing)
{
    ChartPrintSource source(wxSize(600, 300));
    PrintToPdfFile(print.Settings(), File("cancelled.pdf"));
    wxTEST_DIALOG(PrintTrendChart(parent, source, &print),
                  ExpectNativePrintDialog(DialogAnswer::Cancel),
                  ExpectPrintMessage(10031).Describe("You canceled printing"));

    // No chart draw and no file: the cancel stopped the print before the printout drew.
    EXPECT_EQ(source.chartDraws, 0);
    EXPECT_FALSE(std::filesystem::exists(File("cancelled.pdf")));
    ExpectDefaultPage(print.Settings());
    // The printer chosen by PrintToPdfFile stays after a cancel.
    EXPECT_EQ(print.Settings().GetPrinterName(), "Print to File");
}

TEST_F(PrintTest, AFailedPrintSaysThereWasAProblem)
{
    ChartPrintSource source(wxSize(600, 300));
    // The file printer cannot create its file in a directory that is not there.
    PrintToPdfFile(print.Settings(), File("missing/page.pdf"));
    // The dialog is answered Print, the file printer then fails, and the failure message follows
    // the dialog.
    wxTEST_DIALOG(PrintTrendChart(parent, source, &print),
                  ExpectNativePrintDialog(DialogAnswer::Print),
                  ExpectPrintMessage(10029).Describe("problem printing"));

    ExpectDefaultPage(print.Settings());
}

TEST_F(PrintTest, TheDialogsChoicesHoldForTheNextPrintWithoutChangingThePage)
{
    ChartPrintSource source(wxSize(600, 300));
    const std::string pdf = File("first.pdf");
    PrintThroughDialog(source, pdf);
    // With the first file removed, the check below passes only if the second print wrote it again.
    ASSERT_TRUE(std::filesystem::remove(pdf));

    // The dialog reports the printer and its file but not the page format
    // or colour, which it does not offer: those stay as they were.
    ExpectDefaultPage(print.Settings());
    EXPECT_EQ(print.Settings().GetPrinterName(), "Print to File");

    // The next dialog opens on the same printer and file.
    wxTEST_DIALOG(PrintTrendChart(parent, source, &print), ExpectNativePrintDialog(DialogAnswer::Print));
    // No PrintToPdfFile before the second print: its file comes from the settings the first dialog
    // left.
    wxImage page = OnePageOf(pdf);
    ASSERT_TRUE(page.IsOk());
    // Colour stayed off through both prints, so no pixel is coloured.
    EXPECT_EQ(CountPixels(page, wxRect(page.GetSize()), IsColoured), 0);
    // One chart draw per print.
    EXPECT_EQ(source.chartDraws, 2);
}

TEST(TakeDialogChoices, TakesWhatTheDialogReportedAndKeepsTheRest)
{
    struct Case
    {
        const char* what;
        std::function<void(GtkPrintSettings*)> report;
        std::function<void(const wxPrintData&)> check;
    };
    const Case cases[] = {
        {"nothing reported", [](GtkPrintSettings*) {},
         [](const wxPrintData& d) {
             ExpectDefaultPage(d);
             // With nothing reported, the printer name and copy count keep their default values.
             EXPECT_EQ(d.GetPrinterName(), "");
             EXPECT_EQ(d.GetNoCopies(), 1);
         }},
        {"printer and copies",
         [](GtkPrintSettings* s) {
             gtk_print_settings_set_printer(s, "Ward printer");
             gtk_print_settings_set_n_copies(s, 2);
         },
         [](const wxPrintData& d) {
             ExpectDefaultPage(d);
             EXPECT_EQ(d.GetPrinterName(), "Ward printer");
             EXPECT_EQ(d.GetNoCopies(), 2);
         }},
        {"colour", [](GtkPrintSettings* s) { gtk_print_settings_set_use_color(s, TRUE); },
         [](const wxPrintData& d) {
             EXPECT_TRUE(d.GetColour());
             EXPECT_EQ(d.GetOrientation(), wxLANDSCAPE);
         }},
        {"portrait",
         [](GtkPrintSettings* s) {
             gtk_print_settings_set_orientation(s, GTK_PAGE_ORIENTATION_PORTRAIT);
         },
         [](const wxPrintData& d) {
             EXPECT_EQ(d.GetOrientation(), wxPORTRAIT);
             EXPECT_FALSE(d.GetColour());
         }},
        {"paper",
         [](GtkPrintSettings* s) {
             GtkPaperSize* a5 = gtk_paper_size_new(GTK_PAPER_NAME_A5);
             gtk_print_settings_set_paper_size(s, a5);
             gtk_paper_size_free(a5);
         },
         [](const wxPrintData& d) {
             EXPECT_EQ(d.GetPaperId(), wxPAPER_A5);
             EXPECT_EQ(d.GetOrientation(), wxLANDSCAPE);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Fresh default settings for each case, so no case sees another's choices.
        wxPrintData settings(PrintDefaults().Settings());

        // A separate print data whose native settings hold only the case's
        // keys, as the native dialog leaves them.
        wxPrintData chosen;
        GtkPrintSettings* reported = gtk_print_settings_new();
        c.report(reported);
        GtkNative(chosen)->SetPrintConfig(reported);
        // Releases the reference gtk_print_settings_new gave the test once the settings are handed
        // to chosen.
        g_object_unref(reported);

        // Merges chosen into settings; check then sees which keys came across and which kept their
        // defaults, such as landscape when only colour was reported.
        TakeDialogChoices(settings, chosen);
        c.check(settings);
    }
}
