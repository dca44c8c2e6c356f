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
    // The alarm priority the device button shows.
    AlarmPriority shownPriority = AlarmPriority::None;
};

// The caption of slot index's view: " < 2 > ", or with the name the
// session was given "2 · Anna", so the people watching see whose it is.
wxString SlotCaption(int index, const wxString& name);
