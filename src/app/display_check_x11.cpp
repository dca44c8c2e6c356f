#include "app/display_check.h"

#include <cstdlib>

#include <X11/Xlib.h>

bool OpenDisplay(int*, char***, std::string* reason)
{
    // The toolkit itself is not started here: it would set the process's
    // locale from the environment before wxWidgets can keep it as it wants.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        return true;
    const char* x11 = std::getenv("DISPLAY");
    if (!x11 || !*x11)
    {
        *reason = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    Display* display = XOpenDisplay(x11);
    if (!display)
    {
        *reason = std::string("cannot open the display ") + x11;
        return false;
    }
    XCloseDisplay(display);
    return true;
}
