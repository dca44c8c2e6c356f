#pragma once

#include <memory>

#include <wx/string.h>

#include "display/device_display.h"

// What the main frame shows of one device slot: the view, the command bar's
// label and the chosen trend window. The session itself is a DeviceSession.
//
// Thread rules: GUI thread only.
struct DeviceSlot
{
    explicit DeviceSlot(int index);

    std::unique_ptr<CDeviceDisplay> view;
    wxString infoLabel;
    int trendSeconds = 600;
};
