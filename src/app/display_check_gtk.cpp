/*
 * Tries to start GTK with the program's arguments; on failure, explains why from the display
 * variables, naming DISPLAY's value before WAYLAND_DISPLAY's.
 */
#include "app/display_check.h"

#include <cstdlib>

#include <gtk/gtk.h>

bool OpenDisplay(int* argc, char*** argv, std::string* reason)
{
    if (gtk_init_check(argc, argv))
        return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        *reason = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    else
        *reason = std::string("cannot open the display ") + (x11 && *x11 ? x11 : wayland);
    return false;
}
