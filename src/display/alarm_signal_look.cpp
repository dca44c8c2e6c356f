/*
 * Turns an alarm priority and the flash phase into the colours and frame width a device view
 * draws. AlarmSignalLookOf starts from the struct's defaults and takes the colour from
 * AlarmSignalColour. It returns early for no alarm and for low priority, so only high and medium
 * depend on lit.
 */
#include "display/alarm_signal_look.h"

#include <algorithm>

#include "display/display_in_rect.h"

namespace
{
const wxColour QUIET_FRAME(255, 255, 255);
const wxColour DARK_FRAME(64, 64, 64);
const wxColour LIT_NUMBERS_TEXT(0, 0, 0);
} // namespace

wxColour AlarmSignalColour(AlarmPriority priority)
{
    switch (priority)
    {
    case AlarmPriority::High: return wxColour(255, 0, 0);
    case AlarmPriority::Medium: return wxColour(255, 255, 0);
    case AlarmPriority::Low: return wxColour(0, 255, 255);
    case AlarmPriority::None: break;
    }
    return QUIET_FRAME;
}

AlarmSignalLook AlarmSignalLookOf(AlarmPriority priority, bool lit, const wxSize& viewSize)
{
    AlarmSignalLook look;
    if (priority == AlarmPriority::None)
    {
        look.frame = QUIET_FRAME;
        return look;
    }
    // About a fortieth of the view: 9 pixels on a quarter of a 1024 x 768
    // screen, 26 on a whole 1920 x 1080 one.
    look.frameWidth = std::max(4, std::min(viewSize.x, viewSize.y) / 40);
    const wxColour colour = AlarmSignalColour(priority);
    if (priority == AlarmPriority::Low)
    {
        look.frame = colour;
        look.numbersBackground = DISPLAY_BACKGROUND;
        look.numbersText = colour;
        return look;
    }
    // In the dark half of high and medium, the numbers' background and text stay invalid, which
    // keeps the numbers in their own colours.
    look.frame = lit ? colour : DARK_FRAME;
    if (lit)
    {
        look.numbersBackground = colour;
        look.numbersText = LIT_NUMBERS_TEXT;
    }
    return look;
}
