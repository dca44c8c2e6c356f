#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include "session/session_files.h"
#include "test_hooks.h"
#include "test_support.h"
#include "test_modal_hook.h"
#include "test_support.h"

void InstallTestAssertHandler()
{
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
        ADD_FAILURE_AT(file.utf8_str().data(), line)
            << "wx assertion failed in " << func << ": " << cond << " " << msg;
    });
}

namespace
{
class TestApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        return true;
    }
};

// Installed for the whole run: a dialog that no wxTEST_DIALOG expects is a
// failure, and it is cancelled instead of blocking the headless run; unless a
// test asked for real dialogs (RealModalDialogs).
class UnexpectedDialogHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dlg) override
    {
        if (RealModalDialogs::Active())
            return wxID_NONE;
        ADD_FAILURE() << "unexpected modal dialog: " << DescribeDialog(dlg);
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    UsePrivateLockDirectory();
    // Listing needs no display, so test discovery works without Xvfb.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv))
    {
        fprintf(stderr, "wxWidgets could not be started (is there a display?)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    InstallTestAssertHandler();
    if (!wxTheApp->CallOnInit())
        return 1;

    // Sessions recorded by the tests' frames keep their journals and files
    // in a directory of this run, never beside the test program.
    TempDir data;
    SetSessionDataDirectory(data.File("Data"));

    int rc = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        UnexpectedDialogHook fallback;
        fallback.Register();
        rc = RUN_ALL_TESTS();
        fallback.Unregister();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
