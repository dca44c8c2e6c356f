/*
 * Places the alarm repeat window around a dialog. It tries above, then below, centred on the
 * dialog; then right, then left, level with its top; then the dialog's clear band. Finally it
 * clamps the box into the work area.
 */
#include "frame/alarm_repeat_place.h"

#include <algorithm>

namespace
{
// v moved into [low, high - size], or to low when size does not fit.
int KeepInside(int v, int size, int low, int high)
{
    // Example: v 900, size 200, range 0..1000 gives min(900, 800) = 800. When size exceeds the
    // range, high - size drops below low and low wins.
    return std::max(low, std::min(v, high - size));
}
} // namespace

LayoutBox PlaceAlarmRepeat(int width, int height, const LayoutBox& dialog, const LayoutBox& clearBand,
                           const LayoutBox& work)
{
    const int workRight = work.x + work.width;
    const int workBottom = work.y + work.height;
    int x = dialog.x + (dialog.width - width) / 2;
    int y;
    if (dialog.y - ALARM_REPEAT_GAP - height >= work.y)
        y = dialog.y - ALARM_REPEAT_GAP - height;
    else if (dialog.y + dialog.height + ALARM_REPEAT_GAP + height <= workBottom)
        y = dialog.y + dialog.height + ALARM_REPEAT_GAP;
    else
    {
        // When neither side fits either, x stays centred on the dialog and only y moves onto the
        // clear band.
        y = dialog.y;
        if (dialog.x + dialog.width + ALARM_REPEAT_GAP + width <= workRight)
            x = dialog.x + dialog.width + ALARM_REPEAT_GAP;
        else if (dialog.x - ALARM_REPEAT_GAP - width >= work.x)
            x = dialog.x - ALARM_REPEAT_GAP - width;
        else
            y = clearBand.y + clearBand.height - height;
    }
    return {KeepInside(x, width, work.x, workRight), KeepInside(y, height, work.y, workBottom), width, height};
}
