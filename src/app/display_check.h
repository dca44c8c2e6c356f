#pragma once

#include <string>

// Whether the monitor's window can be shown: the toolkit is started here,
// before wxWidgets, so that a missing or unreachable display is one line on
// stderr and an exit code instead of the toolkit's abort.
//
// Thread rules: main thread, before wxEntry.
bool OpenDisplay(int* argc, char*** argv, std::string* reason);
