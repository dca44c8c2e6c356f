/*
 * Maps slot state and trend lengths to image names and trend drawing settings. The trend image
 * bases are indexed by position in TREND_LENGTHS, so the two arrays must keep the same order.
 */
#include "frame/bar_state.h"

namespace
{
const char* const TREND_IMAGE_BASES[TREND_LENGTH_COUNT] = {"I1", "I10", "I30", "I60"};
} // namespace

ButtonImageNames DeviceButtonImageNames(int n, DeviceButtonLook look, bool selected)
{
    // Example: slot 0, Live, not selected gives normal "IDEVICE01_CONNECTEDNOSEL" and hover
    // "IDEVICE01_CONNECTEDSEL". Idle adds nothing between the base and SEL/NOSEL.
    const wxString base = wxString::Format("IDEVICE%02d_", n + 1);
    const char* state = look == DeviceButtonLook::Alarm  ? "ALARM"
                        : look == DeviceButtonLook::Live ? "CONNECTED"
                                                          : "";
    const wxString selectedName = base + state + "SEL";
    const wxString normalName = selected ? selectedName : base + state + "NOSEL";
    return ButtonImageNames{normalName, selectedName};
}

int TrendLengthIndex(int seconds)
{
    for (int i = 0; i < TREND_LENGTH_COUNT; ++i)
    {
        if (TREND_LENGTHS[i] == seconds)
            return i;
    }
    return -1;
}

wxString TrendImageName(int index, bool selected)
{
    if (index < 0 || index >= TREND_LENGTH_COUNT)
        return wxString();
    return wxString(TREND_IMAGE_BASES[index]) + (selected ? "Sel" : "");
}

wxString TrendDisabledImageName(int index)
{
    if (index < 0 || index >= TREND_LENGTH_COUNT)
        return wxString();
    return wxString(TREND_IMAGE_BASES[index]) + "Disabled";
}

TrendSetting ChooseTrendSetting(int seconds)
{
    switch (seconds)
    {
    case 60:
        return TrendSetting{60, 10, FormatSecondsLabel};
    case 1800:
        return TrendSetting{1800, 300, FormatMinutesLabel};
    case 3600:
        return TrendSetting{3600, 300, FormatMinutesLabel};
    // Every other length, 600 included, lands here and is drawn as 600 s with a 60 s grid step.
    default:
        return TrendSetting{600, 60, FormatMinutesLabel};
    }
}
