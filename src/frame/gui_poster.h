#pragma once

#include "device/device_monitor.h"

class wxWindow;

// The program's way to the GUI thread: each call goes through
// wxApp::CallAfter and runs only if window still exists then, so a call
// posted by a worker thread never reaches a destroyed window.
//
// Thread rules: make it on the GUI thread, while window exists; call the
// result from any thread.
PostToUi MakeGuiPoster(wxWindow* window);
