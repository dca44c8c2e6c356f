#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

// What the display shows inside r (screen coordinates), read from the X
// server at the moment of the call. An invalid image when it cannot be read.
// (wxScreenDC keeps showing its first reading on wxGTK3, so it cannot tell
// whether a window was painted since.)
wxImage CaptureScreen(const wxRect& r);
