#pragma once

// Installs, for the life of the process, a hook that prepares every message
// box before it is shown: long runs without spaces (file names, paths) are
// broken (see BreakLongRuns), so the box wraps to a width that fits the
// screen and is centred on it. GUI thread, once at start-up.
void InstallMessageBoxHook();

// Modal dialogs and message boxes shown now (the hook counts them). Each
// runs a loop of its own inside the handler that showed it. GUI thread.
int OpenModalDialogs();
