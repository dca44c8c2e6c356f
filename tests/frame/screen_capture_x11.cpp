/*
 * Reads a rectangle of the root window straight from the X server, through a display connection
 * opened and closed within each call, and returns it as an RGB wxImage. An empty image comes back
 * when the display cannot be opened or XGetImage returns nothing.
 */
#include "screen_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

wxImage CaptureScreen(const wxRect& r)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxImage();
    XImage* shot = XGetImage(display, DefaultRootWindow(display), r.x, r.y, static_cast<unsigned>(r.width),
                             static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    wxImage image;
    if (shot)
    {
        image.Create(r.width, r.height, false);
        for (int y = 0; y < r.height; ++y)
        {
            for (int x = 0; x < r.width; ++x)
            {
                const unsigned long pixel = XGetPixel(shot, x, y);
                // Each channel is masked, then shifted down by a fixed amount: red by 16, green by
                // 8, blue not at all. With masks 0xff0000, 0xff00 and 0xff, pixel 0x336699 gives
                // 0x33, 0x66, 0x99.
                image.SetRGB(x, y, static_cast<unsigned char>((pixel & shot->red_mask) >> 16),
                             static_cast<unsigned char>((pixel & shot->green_mask) >> 8),
                             static_cast<unsigned char>(pixel & shot->blue_mask));
            }
        }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return image;
}
