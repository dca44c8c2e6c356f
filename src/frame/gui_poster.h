#pragma once

#include "device/device_monitor.h"

class wxWindow;

// The program's way to the GUI thread: each call runs there, in the order
// posted, and only while window exists, so a call posted by a worker thread
// never reaches a destroyed window. The first call waiting wakes the GUI
// thread's main loop through an eventfd, and the calls run from a source of
// that loop below the toolkit's redraw and input (in modal loops too); the
// per-frame hand-over thus costs one write and one read, not wx's pending
// event and idle machinery. Where no eventfd can be made, wxApp::CallAfter.
//
// Thread rules: make it on the GUI thread, while window exists; call the
// result from any thread.
PostToUi MakeGuiPoster(wxWindow* window);
