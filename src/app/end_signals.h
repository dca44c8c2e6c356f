#pragma once

// Requests from outside to end the program (SIGTERM at shutdown, SIGHUP at
// logout). The signal only marks the request; the GUI thread asks for it
// with TakeEndRequest (a timer of the application does), so that the
// program ends in its own time and order.
//
// Thread rules: WatchEndSignals once at start-up; TakeEndRequest on the
// GUI thread. withInterrupt: SIGINT (Ctrl-C) asks too, for a program
// without a window.
void WatchEndSignals(bool withInterrupt = false);
bool TakeEndRequest();
