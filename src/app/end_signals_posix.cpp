/*
 * The handler only sets a sig_atomic_t flag. TakeEndRequest reads and clears it, so signals that
 * arrive before one take count as one request.
 */
#include "app/end_signals.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t g_endRequested = 0;

extern "C" void NoteEndRequest(int)
{
    g_endRequested = 1;
}
} // namespace

void WatchEndSignals(bool withInterrupt)
{
    struct sigaction action = {};
    action.sa_handler = NoteEndRequest;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes interrupted system calls.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    if (withInterrupt)
        sigaction(SIGINT, &action, nullptr);
}

bool TakeEndRequest()
{
    if (!g_endRequested)
        return false;
    g_endRequested = 0;
    return true;
}
