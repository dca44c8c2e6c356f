#pragma once

#include "frame/view_geometry.h"

// Where the alarm repeat goes while a dialog covers the views: a window of
// width x height, in screen coordinates.
//
// Beside the dialog so that it hides none of it: above the dialog when it
// fits there, else below it, centred on the dialog; else right of it, else
// left of it, level with its top. When none fits, over the dialog's clear
// band (the strip of it that holds no control), the repeat's bottom edge on
// the band's bottom edge. Always moved inside work, the display's usable
// area, as far as its size allows.
// A plain function of its arguments: callable from any thread.
LayoutBox PlaceAlarmRepeat(int width, int height, const LayoutBox& dialog, const LayoutBox& clearBand,
                           const LayoutBox& work);

// The space between the dialog and a repeat beside it.
constexpr int ALARM_REPEAT_GAP = 4;
