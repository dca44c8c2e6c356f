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
};
