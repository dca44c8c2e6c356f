#pragma once

#include <string>

// Whether the monitor's window can be shown, asked before wxWidgets starts
// the toolkit: a missing or unreachable display is then one line on stderr
// and an exit code instead of the toolkit's abort. A Wayland display is
// taken as it is.
//
// Thread rules: main thread, before wxEntry.
bool OpenDisplay(int* argc, char*** argv, std::string* reason);
