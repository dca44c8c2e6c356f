#include "frame/alarm_repeat_place.h"

#include <algorithm>

namespace
{
// v moved into [low, high - size], or to low when size does not fit.
int KeepInside(int v, int size, int low, int high)
{
    return std::max(low, std::min(v, high - size));
}
} // namespace

LayoutBox PlaceAlarmRepeat(int width, int height, const LayoutBox& dialog, const LayoutBox& clearBand,
                           const LayoutBox& work)
{
    const int workBottom = work.y + work.height;
    int y;
    if (dialog.y - ALARM_REPEAT_GAP - height >= work.y)
        y = dialog.y - ALARM_REPEAT_GAP - height;
    else if (dialog.y + dialog.height + ALARM_REPEAT_GAP + height <= workBottom)
        y = dialog.y + dialog.height + ALARM_REPEAT_GAP;
    else
        y = clearBand.y + clearBand.height - height;
    const int x = dialog.x + (dialog.width - width) / 2;
    return {KeepInside(x, width, work.x, work.x + work.width), KeepInside(y, height, work.y, workBottom), width,
            height};
}
