#include "frame/area_refresh.h"

#include <gtk/gtk.h>
#include <wx/window.h>

void RefreshArea(wxWindow& window, const wxRect& area)
{
    if (area.IsEmpty())
        return;
    GtkWidget* widget = window.GetHandle();
    GdkWindow* drawing = window.GTKGetDrawingWindow();
    // Not shown yet: its first paint draws everything anyway. The layout is
    // always left to right here, so client x is the window's x.
    if (!widget || !gtk_widget_get_mapped(widget) || !drawing)
    {
        window.RefreshRect(area, false);
        return;
    }
    const GdkRectangle rect = {area.x, area.y, area.width, area.height};
    gdk_window_invalidate_rect(drawing, &rect, TRUE);
}
