// synthetic-night DIR NAME [HOURS]: writes DIR/NAME.spo and DIR/NAME.csv, a
// made-up night with known desaturations (see synthetic_night.h).

#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/init.h>

#include "synthetic_night/synthetic_night.h"

int main(int argc, char** argv)
{
    const int hours = argc == 4 ? std::atoi(argv[3]) : 8;
    if ((argc != 3 && argc != 4) || hours < 1 || hours > 48)
    {
        std::fprintf(stderr, "usage: synthetic-night DIR NAME [HOURS (1..48, default 8)]\n");
        return 2;
    }
    wxInitializer base;
    std::string error;
    if (!WriteSyntheticNight(MakeSyntheticNight(hours), argv[1], argv[2], &error))
    {
        std::fprintf(stderr, "synthetic-night: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
