#pragma once

#include <wx/debug.h>

// Makes a wx assertion (from any thread) a failure of the running test
// instead of a dialog or an abort.
void InstallTestAssertHandler();
