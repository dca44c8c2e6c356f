#pragma once

#include <wx/string.h>

#include "display/time_labels.h"

// What the command bar shows for the state of the slots: the names of the
// button images and the steps of each trend window length. Plain functions
// of their arguments: callable from any thread.

constexpr int TREND_LENGTH_COUNT = 4;
// The trend window lengths of the four trend buttons, in button order.
constexpr int TREND_LENGTHS[TREND_LENGTH_COUNT] = {60, 600, 1800, 3600};

struct ButtonImageNames
{
    wxString normal;
    wxString hover;
};

// What a device button shows of its device.
enum class DeviceButtonLook
{
    Idle,  // no session
    Live,  // a session runs
    Alarm, // a session runs and its device is in alarm
};

// The images of the button of slot n (0..3): "IDEVICE0<n+1>_" followed by
// SEL / NOSEL, CONNECTEDSEL / CONNECTEDNOSEL while a session runs, or
// ALARMSEL / ALARMNOSEL while its device is in alarm. The hover image is
// always the selected form.
ButtonImageNames DeviceButtonImageNames(int n, DeviceButtonLook look, bool selected);

// Index (0..3) of a trend window length among TREND_LENGTHS, or -1.
int TrendLengthIndex(int seconds);

// Image names of the trend button with that index: "I1", "I10", "I30",
// "I60", with "Sel" for the active length; "" for an index outside 0..3.
wxString TrendImageName(int index, bool selected);
wxString TrendDisabledImageName(int index);

// How a trend window of a given length is drawn. Any length other than
// the four of the buttons is taken as 600 seconds.
struct TrendSetting
{
    int seconds;
    int gridStep;
    TrendLabelFormatter formatter;
};
TrendSetting ChooseTrendSetting(int seconds);
