// Main of the drawing benchmarks: a whole wx application, as the program
// has it (run it under Xvfb without a display).

#include <cstdio>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "bench_report.h"

namespace
{
class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        return true;
    }
};
} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new BenchApp);
    // The toolkit sees only the program name: the arguments are the
    // benchmark library's.
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv))
    {
        std::fprintf(stderr, "wxWidgets could not be started (is there a display?)\n");
        return 1;
    }
    if (!wxTheApp->CallOnInit())
        return 1;
    const int rc = RunBenchmarks(argc, argv);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
