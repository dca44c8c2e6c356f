/*
 * Entry point for the window-free tests: it sets up GoogleTest, the private lock directory and
 * wxBase, sends wx log output to stderr and turns wx assertions into test failures before running
 * every test.
 */
#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/log.h>

#include "test_hooks.h"
#include "test_support.h"

void InstallTestAssertHandler()
{
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
        ADD_FAILURE_AT(file.utf8_str().data(), line)
            << "wx assertion failed in " << func << ": " << cond << " " << msg;
    });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    UsePrivateLockDirectory();
    wxInitializer init(argc, argv);
    if (!init.IsOk())
    {
        fprintf(stderr, "wxBase could not be initialised\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    InstallTestAssertHandler();
    return RUN_ALL_TESTS();
}
