#pragma once

#include <wx/debug.h>

// Makes a wx assertion (from any thread) a failure of the running test
// instead of a dialog or an abort.
void InstallTestAssertHandler();

// While one lives, a modal dialog that no wxTEST_DIALOG expects is shown for
// real instead of failing the test: the test drives it from inside the
// dialog's own event loop (a timer) and ends it itself.
class RealModalDialogs
{
public:
    RealModalDialogs() { ++depth; }
    ~RealModalDialogs() { --depth; }
    RealModalDialogs(const RealModalDialogs&) = delete;
    RealModalDialogs& operator=(const RealModalDialogs&) = delete;
    static bool Active() { return depth > 0; }

private:
    static inline int depth = 0;
};
