// Main of the window-free benchmarks: wxBase started once, as the program
// has it.

#include <cstdio>

#include <wx/init.h>

#include "bench_report.h"

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk())
    {
        std::fprintf(stderr, "wxBase could not be initialised\n");
        return 1;
    }
    return RunBenchmarks(argc, argv);
}
