#pragma once

#include <memory>

#include "display/device_display.h"

// What the main frame shows of one device slot: its view. The session itself
// is a DeviceSession; the bar's label and the chosen trend window are kept by
// the SlotPresenter.
//
// Thread rules: GUI thread only.
struct DeviceSlot
{
    explicit DeviceSlot(int index);

    std::unique_ptr<CDeviceDisplay> view;
    // The alarm priority the device button shows.
    AlarmPriority shownPriority = AlarmPriority::None;
};

// The caption of slot index's view: " < 2 > ", or with the name the
// session was given "2 · Anna", so the people watching see whose it is.
wxString SlotCaption(int index, const wxString& name);
