#include "frame/device_slot.h"

DeviceSlot::DeviceSlot(int index)
    : view(std::make_unique<CDeviceDisplay>(wxRect(0, 0, 100, 100),
                                            wxString::Format(" < %d > ", index + 1),
                                            wxColour(255, 0, 0), wxColour(255, 255, 0)))
{
}
