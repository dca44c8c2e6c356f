#include <iostream>
#include <string>

#include <wx/init.h>

#include "app/central_app.h"
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/headless_app.h"
#include "app/spo2_app.h"

wxIMPLEMENT_APP_NO_MAIN(SPO2FrmApp);

int main(int argc, char** argv)
{
    // Script commands run before anything of the GUI: no display needed, no
    // single-instance lock taken, so they work beside a running monitor. The
    // monitor itself takes no arguments but --central: anything else is
    // answered there, with the usage and exit code 2.
    const bool central = argc == 2 && std::string(argv[1]) == "--central";
    if (argc == 2 && std::string(argv[1]) == "--headless")
    {
        // No display: the monitor as a console program of wxBase.
        argc = 1;
        wxApp::SetInstance(new HeadlessApp);
        return wxEntry(argc, argv);
    }
    if (!central && (IsScriptCommand(argc, argv) || argc > 1))
    {
        // A console application object: wxBase alone, no toolkit start-up.
        wxApp::SetInstance(new wxAppConsole);
        wxInitializer base(argc, argv);
        if (!base.IsOk())
        {
            std::cerr << "spo2: cannot initialise\n";
            return 1;
        }
        return RunScriptCommand(argc, argv, std::cout, std::cerr);
    }
    std::string reason;
    if (!OpenDisplay(&argc, &argv, &reason))
    {
        std::cerr << "spo2: " << reason << " (the script commands need none: spo2 --help)\n";
        return 1;
    }
    if (central)
    {
        argc = 1;
        wxApp::SetInstance(new CentralApp);
        return wxEntry(argc, argv);
    }
    wxApp::SetInstance(new SPO2FrmApp);
    const int rc = wxEntry(argc, argv);
    // wxEntry reports a refused OnInit as a failure; a second copy must end
    // quietly with code 0.
    return EndedAsSecondInstance() ? 0 : rc;
}
